#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kvn {

// The mounts of this process, each marked by whether a look-up on it can block for good:
// network and FUSE file systems, automounts and anything unknown can; local disks and memory
// file systems cannot, unless they sit under one of the usual mount roots of removable
// drives (/media, /mnt, ...).
class MountTable {
public:
    // The table of /proc/self/mountinfo text.
    static MountTable parse(std::string_view mountinfo);
    // The process's table, read again when the kernel reports a change; an empty table
    // (every path may hang) when it cannot be read.
    static std::shared_ptr<const MountTable> current();

    bool empty() const { return points_.empty(); }
    std::vector<std::string> mount_points() const;
    // Whether `path` (absolute, links resolved) is a mount point; nothing when it is not.
    const bool* mount_point_may_hang(std::string_view path) const;
    // Whether a mount point that may hang lies directly in the folder `path`.
    bool holds_mount_that_may_hang(std::string_view path) const;
    // The names of the mount points that may hang directly in the folder `path`.
    std::vector<std::string> hanging_mount_names(std::string_view path) const;
    // The outermost mount point that may hang on the way to `path` (absolute, as written).
    std::optional<std::string> hanging_mount_above(std::string_view path) const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> points_;  // -> may hang (topmost mount)
    std::unordered_set<std::string, TextHash, std::equal_to<>> folders_holding_;  // parents of mounts that may hang
};

// Looks the folder up one component at a time, links followed, and calls `before_lookup`
// with each path (absolute, links resolved) before the file system is asked about it. Stops
// when `before_lookup` says no or a look-up fails; gives the resolved folder when the walk
// reached its end. A relative path is not walked.
std::optional<std::string> walk_folder_path(const std::filesystem::path& folder,
                                            const std::function<bool(const std::string&)>& before_lookup);

// How much of a folder's read must run where its caller can give up on it.
enum class GuardNeed : unsigned char {
    none,             // every step stays on mounts that do not hang: read on the calling thread
    until_answered,   // the folder lies on a mount that may hang: guard until it answers
    whole_read,       // a mount that may hang lies in the folder: its items are looked at too
};

// Walks the folder's path one component at a time on the calling thread (links followed),
// asking the file system only on mounts that cannot hang: stops before the first component
// on a mount that may hang. A relative path and an empty table need the guard.
GuardNeed folder_guard_need(const std::filesystem::path& folder, const MountTable& mounts);

}  // namespace kvn
