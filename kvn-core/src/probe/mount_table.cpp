/*
 * Turns the kernel's mountinfo text into a table that marks mount points as able to hang or not,
 * and uses it to decide how much of a folder's read needs a guard. current() keeps one table for
 * the process and replaces it when the kernel signals a change, while callers hold constant
 * snapshots. folder_guard_need() tests a path's prefixes against the table before it asks the file
 * system: first with one look-up that refuses links, then, if links are in the way, through
 * walk_folder_path() and its callback.
 */
#include "probe/mount_table.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "lib/unique_fd.h"
#include "probe/probe_answer.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr int max_followed_links = 40;

// File systems whose look-ups end: local disks, memory and kernel file systems.
constexpr std::string_view steady_types[] = {
    "ext2",    "ext3",    "ext4",     "btrfs",  "xfs",        "f2fs",   "jfs",      "reiserfs", "zfs",
    "bcachefs", "nilfs2", "tmpfs",    "ramfs",  "overlay",    "squashfs", "erofs",  "devtmpfs", "proc",
    "sysfs",   "cgroup",  "cgroup2",  "devpts", "mqueue",     "hugetlbfs", "debugfs", "tracefs", "securityfs",
    "pstore",  "bpf",     "configfs", "efivarfs"};

// A mount point as mountinfo writes it: space, tab, newline and backslash as octal escapes.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound leaves room for three digits; a backslash followed by fewer, or by anything
        // but octal digits, is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const auto octal = [&](std::size_t k) { return text[k] >= '0' && text[k] <= '7'; };
            if (octal(i + 1) && octal(i + 2) && octal(i + 3)) {
                // "\040" becomes 0 * 64 + 4 * 8 + 0 = 32, a space.
                out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                                (text[i + 3] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// "/mnt/usb" gives "/mnt"; "/mnt" and "/" both give "/". The root thus counts as its own parent,
// and callers have to leave it out.
std::string parent_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

// The process's table, read again when poll() on mountinfo reports a change.
struct LiveTable {
    std::mutex mutex;
    // Stays open between calls, because poll() reports changes relative to the last poll on the
    // same open file.
    int fd = -1;
    std::shared_ptr<const MountTable> table;
};

std::string read_all(int fd) {
    std::string text;
    // The descriptor is reused, so each read has to start from the beginning again. A failed seek
    // gives empty text, which parse() turns into an empty table.
    if (::lseek(fd, 0, SEEK_SET) != 0) return text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// The absolute path without a trailing slash, when none of its components is empty, "." or
// "..": then its text names every directory the kernel walks through.
std::optional<std::string> plain_path(const std::string& text) {
    if (text.empty() || text.front() != '/') return std::nullopt;
    std::string_view view(text);
    while (view.size() > 1 && view.back() == '/') view.remove_suffix(1);
    // "/a/b/" passes as "/a/b" and "/" as itself, while "/a//b" and "/a/../b" give nothing: their
    // prefixes could not be compared with mount points as text.
    for (std::size_t begin = 1; begin < view.size();) {
        const std::size_t end = std::min(view.find('/', begin), view.size());
        const std::string_view part = view.substr(begin, end - begin);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        begin = end + 1;
    }
    return std::string(view);
}

enum class LinkFreeLookup : unsigned char { done, failed, has_links };

// Looks the folder up without following any link.
LinkFreeLookup open_without_links(const std::string& path) {
    open_how how{};
    // O_PATH resolves the path without opening the folder for reading; O_DIRECTORY makes anything
    // that is not a folder a failure.
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const UniqueFd fd(static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how)));
    if (fd) return LinkFreeLookup::done;
    // ELOOP: a link on the way; ENOSYS, EPERM (a filter), E2BIG: an older kernel.
    return errno == ELOOP || errno == ENOSYS || errno == EPERM || errno == E2BIG ? LinkFreeLookup::has_links
                                                                                : LinkFreeLookup::failed;
}

}  // namespace

MountTable MountTable::parse(std::string_view mountinfo) {
    MountTable table;
    std::size_t start = 0;
    while (start < mountinfo.size()) {
        std::size_t end = mountinfo.find('\n', start);
        if (end == std::string_view::npos) end = mountinfo.size();
        const std::string_view line = mountinfo.substr(start, end - start);
        start = end + 1;
        std::vector<std::string_view> fields;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t space = std::min(line.find(' ', at), line.size());
            if (space > at) fields.push_back(line.substr(at, space - at));
            at = space + 1;
        }
        // The number of fields before "-" varies, so the type is found by the separator and not by
        // a fixed index. In "31 25 0:40 / /mnt/nas rw - nfs4 srv rw", fields[4] is "/mnt/nas" and
        // the type is "nfs4": the point may hang, and "/mnt" is noted as the folder holding it.
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 5 || dash == fields.end() || dash + 1 == fields.end()) continue;
        std::string point = unescape(fields[4]);
        const std::string_view type = *(dash + 1);
        const bool steady =
            std::find(std::begin(steady_types), std::end(steady_types), type) != std::end(steady_types);
        // The place counts as well as the type: ext4 at "/media/usb" is still marked as able to
        // hang.
        const bool may_hang = !steady || !is_local_path(point);
        // The root is left out, or it would be noted as lying in itself. `point` has to be read
        // before it is moved into the map below.
        if (may_hang && point != "/") table.folders_holding_.insert(parent_of(point));
        // A later mount at the same point lies on top.
        table.points_[std::move(point)] = may_hang;
    }
    return table;
}

std::shared_ptr<const MountTable> MountTable::current() {
    static auto* live = new LiveTable;  // never destroyed: readers may run at exit
    std::lock_guard lock(live->mutex);
    if (live->fd < 0) live->fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    bool changed = !live->table;
    if (live->fd >= 0 && !changed) {
        pollfd watch{live->fd, POLLPRI, 0};
        // A timeout of 0 never waits. Because the poll comes before the read, a mount that changes
        // in between is reported again at the next call and not lost.
        changed = ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)) != 0;
    }
    if (changed) {
        // A new object replaces the old one, so a snapshot a caller already holds does not change
        // under it.
        live->table = std::make_shared<const MountTable>(live->fd >= 0 ? parse(read_all(live->fd)) : MountTable());
    }
    return live->table;
}

std::vector<std::string> MountTable::mount_points() const {
    std::vector<std::string> out;
    out.reserve(points_.size());
    for (const auto& [point, may_hang] : points_) out.push_back(point);
    return out;
}

// The pointer leads into this table and is valid only while the table lives. Null (not a mount
// point) is different from a pointer to false (a mount point that does not hang).
const bool* MountTable::mount_point_may_hang(std::string_view path) const {
    auto it = points_.find(path);
    return it == points_.end() ? nullptr : &it->second;
}

bool MountTable::holds_mount_that_may_hang(std::string_view path) const {
    return folders_holding_.find(path) != folders_holding_.end();
}

std::vector<std::string> MountTable::hanging_mount_names(std::string_view path) const {
    std::vector<std::string> names;
    if (!holds_mount_that_may_hang(path)) return names;
    for (const auto& [point, may_hang] : points_) {
        // Without the test for "/", the root would list itself under an empty name.
        if (may_hang && point != "/" && parent_of(point) == path) names.push_back(point.substr(point.rfind('/') + 1));
    }
    return names;
}

std::optional<std::string> MountTable::hanging_mount_above(std::string_view path) const {
    // For "/mnt/nas/x" this tests "/mnt", "/mnt/nas" and "/mnt/nas/x" in turn, so the first hit is
    // the outermost. The root is tested only when `path` is "/" itself.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const bool* may_hang = mount_point_may_hang(path.substr(0, slash));
        if (may_hang && *may_hang) return std::string(path.substr(0, slash));
        if (slash == std::string_view::npos) return std::nullopt;
    }
}

std::optional<std::string> walk_folder_path(const fs::path& folder,
                                            const std::function<bool(const std::string&)>& before_lookup) {
    const std::string& text = folder.native();
    if (text.empty() || text.front() != '/') return std::nullopt;
    std::vector<std::string> rest;  // the components still to look up, the next one last
    // Pushes from the last component to the first: "/a/b" pushes "b", then "a", so that "a" is
    // taken next. A link's target therefore lands on top of the components that follow the link.
    const auto push_components = [&rest](std::string_view path) {
        std::size_t end = path.size();
        while (end > 0) {
            const std::size_t slash = path.rfind('/', end - 1);
            const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
            if (end > begin) rest.emplace_back(path.substr(begin, end - begin));
            if (slash == std::string_view::npos) break;
            end = slash;
        }
    };
    push_components(text);
    std::string resolved;  // empty: the root
    std::string next;
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.back());
        rest.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            // Links in `resolved` are already replaced, so cutting the last component gives the
            // real parent: "/a/b" becomes "/a". At the root, rfind() finds nothing and the minimum
            // keeps the length at 0.
            resolved.resize(std::min(resolved.size(), resolved.rfind('/')));
            continue;
        }
        next.assign(resolved).append("/").append(part);
        // `next` may itself be a mount point, and lstat() would then ask the mounted file system,
        // so the callback has to come first.
        if (!before_lookup(next)) return std::nullopt;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) return std::nullopt;
        if (!S_ISLNK(st.st_mode)) {
            resolved.swap(next);
            continue;
        }
        // Ends cycles of links: the walk gives up at the 41st link.
        if (++links > max_followed_links) return std::nullopt;
        // The extra byte shows whether the link grew after lstat(): for size 5 the buffer holds 6,
        // and 6 bytes read mean the target may be cut off. Links that report size 0, as in /proc,
        // get 4096 bytes.
        std::string target(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096, '\0');
        const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
        target.resize(static_cast<std::size_t>(length));
        // A relative target continues from the folder holding the link, which `resolved` still
        // names.
        if (target.front() == '/') resolved.clear();
        push_components(target);
    }
    return resolved.empty() ? std::string("/") : resolved;
}

GuardNeed folder_guard_need(const fs::path& folder, const MountTable& mounts) {
    if (mounts.empty()) return GuardNeed::until_answered;
    const bool* root = mounts.mount_point_may_hang("/");
    // Every absolute look-up starts at the root, so unless the root is known not to hang, not even
    // the first step may run unguarded.
    if (!root || *root) return GuardNeed::until_answered;
    if (auto plain = plain_path(folder.native())) {
        // The path as written crosses no mount that may hang; where it has no link either,
        // one look-up that refuses links settles it.
        const std::string_view text(*plain);
        for (std::size_t slash = text.find('/', 1);; slash = text.find('/', slash + 1)) {
            const bool* may_hang = mounts.mount_point_may_hang(text.substr(0, slash));
            if (may_hang && *may_hang) return GuardNeed::until_answered;
            if (slash == std::string_view::npos) break;
        }
        switch (open_without_links(*plain)) {
            case LinkFreeLookup::done:
                return mounts.holds_mount_that_may_hang(text) ? GuardNeed::whole_read : GuardNeed::none;
            case LinkFreeLookup::failed:
                return GuardNeed::none;  // the read meets the same error at once
            case LinkFreeLookup::has_links:
                break;
        }
    }
    // The walk returns nothing both when the callback stops it and when a look-up fails. This flag
    // tells the two apart: the first needs the guard, the second is an error the read will meet as
    // well.
    bool stopped = false;
    const auto resolved = walk_folder_path(folder, [&](const std::string& path) {
        const bool* may_hang = mounts.mount_point_may_hang(path);
        stopped = may_hang && *may_hang;
        return !stopped;
    });
    if (stopped || (!resolved && folder.is_relative())) return GuardNeed::until_answered;
    if (!resolved) return GuardNeed::none;
    return mounts.holds_mount_that_may_hang(*resolved) ? GuardNeed::whole_read : GuardNeed::none;
}

}  // namespace kvn
