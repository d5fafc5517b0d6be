/*
 * Moves items into a trash on their own file system by rename. For each item the parent folder is
 * resolved, a trash is picked by device number, the info file is written under a free name, and
 * then the item is renamed to that same name. The info file is the reservation, so it must exist
 * before the rename and is taken back when the rename fails. One item's failure is logged and the
 * others go on.
 */
#include "desktop/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "xdg/xdg_paths.h"
#include "file_ops/file_ops.h"
#include "lib/result.h"
#include "lib/unique_fd.h"
#include "text/utf8.h"
#include "base/file_utils.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr int max_trash_names = 999;

std::string trash_error(const fs::path& path, int error) {
    return fmt::format("{}: {}", lossy_utf8(path.native()), io_error_from_errno(error).message);
}

// Every missing folder of `folder` made with mode 0700.
Result<void> make_private_folders(const fs::path& folder) {
    fs::path current;
    for (const auto& part : folder) {
        current /= part;
        // The root is there already, and a trailing slash yields an empty last part.
        if (part.empty() || part == "/") continue;
        if (::mkdir(current.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return fail(trash_error(current, errno));
    }
    // EEXIST also stands for a plain file of that name, so the last part is checked to be a
    // folder, links followed.
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0) return fail(trash_error(folder, errno));
    if (!S_ISDIR(st.st_mode)) return fail(trash_error(folder, ENOTDIR));
    return {};
}

constexpr std::string_view info_suffix = ".trashinfo";
// The info file's name must fit too.
constexpr std::size_t max_trash_name = max_name_bytes - info_suffix.size();

// The n-th name for `name` in the trash: report.pdf, report.2.pdf, report.3.pdf ...
std::string numbered_name(const std::string& name, int n) {
    if (n == 1) return name;
    // The search starts at 1 so that a leading dot does not count: .bashrc becomes .bashrc.2, and
    // archive.tar.gz becomes archive.2.tar.gz.
    const auto dot = name.find('.', 1);
    if (dot == std::string::npos) return fmt::format("{}.{}", name, n);
    return fmt::format("{}.{}{}", name.substr(0, dot), n, name.substr(dot));
}

// The n-th trash name, shortened where the name is too long for its info file; Path= keeps
// the whole original.
std::string trash_name(const std::string& name, int n) {
    // The room for the number is taken off before shortening: n = 12 adds .12, which is 3 bytes.
    const std::size_t number_bytes = n == 1 ? 0 : 1 + std::to_string(n).size();
    return numbered_name(shortened_name(name, max_trash_name - number_bytes), n);
}

std::optional<std::string> deletion_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return std::nullopt;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec);
}

// The highest folder above `start` that is still on `device`.
fs::path top_folder(const fs::path& start, dev_t device) {
    // From /mnt/stick/docs it climbs to /mnt/stick and stops there when /mnt is on another device.
    // A parent that cannot be examined ends the climb as well.
    fs::path top = start;
    while (top.has_relative_path()) {
        const fs::path up = top.parent_path();
        struct stat st{};
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
        top = up;
    }
    return top;
}

struct TrashPlace {
    fs::path folder;
    std::optional<fs::path> top;  // the volume's top folder; none for the home trash
};

Result<TrashPlace> choose_trash(const fs::path& home_trash, const fs::path& real_parent, dev_t device) {
    // The home trash may not exist yet, so the nearest existing folder above it tells which device
    // it would be created on.
    for (fs::path probe = home_trash;; probe = probe.parent_path()) {
        struct stat st{};
        if (::stat(probe.c_str(), &st) == 0) {
            if (st.st_dev == device) return TrashPlace{home_trash, std::nullopt};
            break;
        }
        if (!probe.has_relative_path()) break;
    }
    const fs::path top = top_folder(real_parent, device);
    const uid_t uid = ::geteuid();
    const fs::path shared = top / ".Trash";
    struct stat st{};
    // lstat keeps a symbolic link from passing as the shared folder, and the sticky bit is
    // required because it stops users from removing each other's entries. If this fails, or the
    // user's own folder in it is refused, the .Trash-uid folder below is used.
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const fs::path own = shared / std::to_string(uid);
        if (ensure_private_dir(own, uid)) return TrashPlace{own, top};
    }
    const fs::path own = top / (".Trash-" + std::to_string(uid));
    if (auto made = ensure_private_dir(own, uid); !made)
        return fail(made.error().os_error != 0 ? trash_error(own, made.error().os_error) : made.error().message);
    return TrashPlace{own, top};
}

// A volume trash stores the path relative to its top folder, so it still holds when the volume is
// mounted elsewhere: /mnt/stick/docs/a.txt with top /mnt/stick becomes docs/a.txt. The home trash
// keeps the absolute path.
std::string encoded_origin(const fs::path& item, const std::optional<fs::path>& top) {
    std::string text = item.native();
    if (top) {
        const std::string& prefix = top->native();
        // For the root the prefix is itself the slash, so the test for a slash behind the prefix
        // would not match.
        if (prefix == "/") {
            text.erase(0, 1);
        } else if (text.size() > prefix.size() && text.starts_with(prefix) && text[prefix.size()] == '/') {
            text.erase(0, prefix.size() + 1);
        }
    }
    return percent_encode_path(text, "-._~/");
}

// write may take only part of the bytes or be interrupted by a signal, so it repeats until nothing
// is left.
bool write_info_bytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// Moves one item; its place in the trash, or the error text.
Result<fs::path> trash_one(const fs::path& path, const fs::path& home_trash) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return fail("kein Dateiname");

    const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code ec;
    // Only the parent is resolved; the item's own name stays untouched, so a symbolic link is
    // trashed itself and not its target.
    const fs::path real_parent = fs::canonical(parent, ec);
    if (ec) return fail(trash_error(parent, ec.value()));
    const fs::path item = real_parent / name;

    struct stat item_stat{};
    if (::lstat(item.c_str(), &item_stat) != 0) return fail(trash_error(item, errno));
    struct stat parent_stat{};
    if (::stat(real_parent.c_str(), &parent_stat) != 0) return fail(trash_error(real_parent, errno));

    auto place = choose_trash(home_trash, real_parent, parent_stat.st_dev);
    if (!place) return fail(place.error());
    const fs::path files = place->folder / "files";
    const fs::path info = place->folder / "info";
    if (auto made = make_private_folders(files); !made) return fail(made.error());
    if (auto made = make_private_folders(info); !made) return fail(made.error());

    std::string content = "[Trash Info]\nPath=" + encoded_origin(item, place->top) + "\n";
    if (auto date = deletion_date()) content += "DeletionDate=" + *date + "\n";

    for (int n = 1; n <= max_trash_names; ++n) {
        const std::string candidate = trash_name(name.native(), n);
        const fs::path target = files / candidate;
        struct stat st{};
        // lstat also sees a dangling link, so a name in use is skipped even when it has no info
        // file.
        if (::lstat(target.c_str(), &st) == 0) continue;

        // The info file comes first and exclusively: it reserves the name against every
        // other program that follows the trash rules.
        const fs::path info_file = info / (candidate + std::string(info_suffix));
        UniqueFd fd(::open(info_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) {
            if (errno == EEXIST) continue;
            return fail(trash_error(info_file, errno));
        }
        const bool written = write_info_bytes(fd.get(), content);
        // Saved at once, since close can change errno.
        const int write_error = errno;
        const int close_error = fd.close();
        // A late write error may show only on close, so the info file counts as written only after
        // both succeed; otherwise it is removed and the name is free again.
        if (!written || close_error != 0) {
            ::unlink(info_file.c_str());
            return fail(trash_error(info_file, written ? close_error : write_error));
        }
        auto moved = rename_if_free(item, target);
        if (moved) return target;
        ::unlink(info_file.c_str());
        if (moved.error().kind == IoErrorKind::already_exists) continue;  // taken meanwhile
        return fail(fmt::format("{}: {}", lossy_utf8(item.native()), moved.error().message));
    }
    return fail("zu viele gleichnamige Einträge im Papierkorb");
}

}  // namespace

IoResult<> ensure_private_dir(const fs::path& folder, uid_t uid) {
    struct stat st{};
    // lstat looks at the link itself, so a link to a folder fails the S_ISDIR check below.
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) return io_fail_errno(errno);
        if (::mkdir(folder.c_str(), 0700) != 0) return io_fail_errno(errno);
        return {};
    }
    if (S_ISDIR(st.st_mode) && st.st_uid == uid) return {};
    return io_fail(IoErrorKind::permission_denied, lossy_utf8(folder.native()) + " ist kein eigener Ordner");
}

TrashResult move_to_trash(std::span<const fs::path> paths) {
    TrashResult result;
    const auto data_home = xdg_dir("XDG_DATA_HOME", ".local/share");
    if (!data_home) {
        log_line("Papierkorb: weder XDG_DATA_HOME noch HOME gesetzt");
        result.all_ok = false;
        return result;
    }
    const fs::path home_trash = *data_home / "Trash";
    for (const auto& path : paths) {
        // A failed item does not stop the rest, so `moved` can be shorter than the input while
        // all_ok is false.
        auto moved = trash_one(path, home_trash);
        if (!moved) {
            log_line("Papierkorb: {}", moved.error());
            result.all_ok = false;
            continue;
        }
        result.moved.emplace_back(path, std::move(*moved));
    }
    return result;
}

}  // namespace kvn
