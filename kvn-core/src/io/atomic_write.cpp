#include "io/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <chrono>
#include <limits>
#include <optional>
#include <string>

#include "lib/unique_fd.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::atomic<std::uint64_t> temp_file_counter{0};

// Names are tried in turn when one is taken; a folder that others may write can hold
// planted names, but not this many.
constexpr int max_temp_name_tries = 1000;

IoResult<> write_every_byte(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return io_fail_errno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Writes, syncs when asked and closes; the descriptor is closed on every way out.
IoResult<> fill_and_close_file(UniqueFd fd, std::string_view bytes, bool sync) {
    auto result = write_every_byte(fd.get(), bytes);
    if (result && sync && ::fsync(fd.get()) != 0) result = io_fail_errno(errno);
    if (const int error = fd.close(); error != 0 && result) result = io_fail_errno(error);
    return result;
}

// The bind-mount case: the target is a mount point of its own. A link would have been
// replaced by the rename, so refusing one here costs nothing.
IoResult<> write_target_in_place(const fs::path& target, std::string_view bytes, bool sync, mode_t mode) {
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd) return io_fail_errno(errno);
    return fill_and_close_file(std::move(fd), bytes, sync);
}

bool is_normal_file_name(const fs::path& name) {
    return !name.empty() && name != "." && name != "..";
}

// A folder of a hundred thousand files must not make every save slow: leftovers lie among
// the first entries of most folders, and the rest wait for a later write.
constexpr std::size_t max_scanned_entries = 4096;

// A live writer in another PID namespace (a sandboxed copy of the program) is not seen from
// here; its temporary file is younger than this.
constexpr std::chrono::minutes leftover_min_age{10};

std::string temp_prefix(const std::string& name) {
    return (name.starts_with('.') ? name : "." + name) + ".";
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The writer's process id when `name` is exactly one of `names`.
std::optional<pid_t> leftover_writer(std::string_view name, std::span<const LeftoverName> names) {
    for (const LeftoverName& leftover : names) {
        if (name.size() <= leftover.prefix.size() + leftover.suffix.size() || !name.starts_with(leftover.prefix) ||
            !name.ends_with(leftover.suffix)) {
            continue;
        }
        const std::string_view middle =
            name.substr(leftover.prefix.size(), name.size() - leftover.prefix.size() - leftover.suffix.size());
        const std::size_t dash = middle.find('-');
        if (dash == std::string_view::npos) continue;
        const auto pid = decimal(middle.substr(0, dash));
        if (!pid || *pid == 0 || *pid > std::uint64_t{std::numeric_limits<pid_t>::max()}) continue;
        if (!decimal(middle.substr(dash + 1))) continue;
        return static_cast<pid_t>(*pid);
    }
    return std::nullopt;
}

bool written_before(const struct stat& info, std::chrono::system_clock::time_point cutoff) {
    const auto written = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return written < cutoff.time_since_epoch();
}

// Only "no such process" means gone; a process of another user answers EPERM.
bool writer_is_gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::vector<LeftoverName> atomic_write_leftovers(const fs::path& target) {
    const std::string name = target.filename().native();
    return {{temp_prefix(name), ".tmp"}, {temp_prefix(name + ".fehlerhaft"), ".tmp"}};
}

static std::size_t remove_leftovers_before(const fs::path& folder, std::span<const LeftoverName> names,
                                           std::chrono::system_clock::time_point cutoff) {
    UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return 0;
    DIR* dir = ::fdopendir(fd.get());
    if (!dir) return 0;
    fd.release();  // the listing owns it now
    const uid_t user = ::geteuid();
    std::size_t removed = 0;
    for (std::size_t scanned = 0; scanned < max_scanned_entries; ++scanned) {
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        const auto writer = leftover_writer(entry->d_name, names);
        if (!writer) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != user || !written_before(info, cutoff) || !writer_is_gone(*writer))
            continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) != 0) continue;
        log_line("Übrig gebliebene Datei entfernt: {}", (folder / entry->d_name).string());
        ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::size_t remove_write_leftovers(const fs::path& folder, std::span<const LeftoverName> names) {
    return remove_leftovers_before(folder, names, std::chrono::system_clock::now() - leftover_min_age);
}

std::size_t remove_earlier_write_leftovers(const fs::path& folder, std::span<const LeftoverName> names,
                                           std::chrono::system_clock::time_point started) {
    return remove_leftovers_before(folder, names, started);
}

fs::path atomic_temp_path(const fs::path& target, std::uint64_t counter) {
    return target.parent_path() / (temp_prefix(target.filename().native()) + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter) + ".tmp");
}

std::uint64_t next_temp_file_counter() {
    return temp_file_counter.load();
}

IoResult<> write_file_atomic(const fs::path& target, std::string_view bytes, bool sync,
                             std::span<const LeftoverName> more_leftovers, mode_t mode) {
    if (!is_normal_file_name(target.filename())) return io_fail(IoErrorKind::invalid_input, "no file name");

    // The folder may be writable by others (menu folders): the temporary file must be new,
    // never a leftover or a planted link, so its content and mode are ours alone.
    fs::path temp;
    UniqueFd fd;
    for (int tries = 0; !fd; ++tries) {
        temp = atomic_temp_path(target, temp_file_counter.fetch_add(1));
        fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd) break;
        if (errno == EINTR) continue;
        if (errno != EEXIST || tries + 1 >= max_temp_name_tries) return io_fail_errno(errno);
    }

    const auto sweep = [&] {
        std::vector<LeftoverName> names = atomic_write_leftovers(target);
        names.insert(names.end(), more_leftovers.begin(), more_leftovers.end());
        remove_write_leftovers(target.parent_path(), names);
    };
    // A file that is there keeps its mode and, where we may set them, its owner and group: a
    // private 0600 file must not come back readable by everyone.
    struct stat before {};
    if (::fstatat(AT_FDCWD, target.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(before.st_mode)) {
        struct stat made {};
        if (::fstat(fd.get(), &made) == 0 && (made.st_uid != before.st_uid || made.st_gid != before.st_gid) &&
            ::fchown(fd.get(), before.st_uid, before.st_gid) != 0) {
            // Only root may give a file away; the group may still be one of ours.
            (void)::fchown(fd.get(), static_cast<uid_t>(-1), before.st_gid);
        }
        // After the owner: a change of owner clears the set-id bits.
        if (::fchmod(fd.get(), before.st_mode & 07777) != 0)
            log_line("Dateirechte nicht übernommen ({}): {}", std::strerror(errno), target.string());
    }
    auto result = fill_and_close_file(std::move(fd), bytes, sync);
    if (result && ::rename(temp.c_str(), target.c_str()) == 0) {
        sweep();
        return {};
    }
    if (result) result = io_fail_errno(errno);
    ::unlink(temp.c_str());

    if (result.error().kind != IoErrorKind::crosses_devices) return result;
    log_line("Umbenennen nicht möglich ({}), direkt überschrieben: {}", result.error().message,
             target.string());
    result = write_target_in_place(target, bytes, sync, mode);
    if (result) sweep();
    return result;
}

}  // namespace kvn
