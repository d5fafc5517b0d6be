#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace kvn {

// The outcome of probing one path. An error (a missing file included) is an answer;
// `no_answer` means nothing arrived in time, or the path was skipped because its drive is
// known not to answer.
struct ProbeAnswer {
    enum class Kind : unsigned char { no_answer, metadata, error };

    Kind kind = Kind::no_answer;
    struct stat metadata {};  // with `metadata`: symbolic links followed
    std::error_code error;    // with `error`

    static ProbeAnswer from_metadata(const struct stat& st) {
        ProbeAnswer a;
        a.kind = Kind::metadata;
        a.metadata = st;
        return a;
    }
    static ProbeAnswer from_error(std::error_code ec) {
        ProbeAnswer a;
        a.kind = Kind::error;
        a.error = ec;
        return a;
    }
    bool answered() const { return kind != Kind::no_answer; }
    bool is_dir() const { return kind == Kind::metadata && S_ISDIR(metadata.st_mode); }
};

// The file-system question of the hang guard: path -> metadata or error, never `no_answer`.
using ProbeFunction = std::function<ProbeAnswer(const std::filesystem::path&)>;
// Shared, because a "probe" thread that hangs keeps its copy for as long as it hangs.
using SharedProbe = std::shared_ptr<const ProbeFunction>;
using LocalTest = std::function<bool(const std::filesystem::path&)>;

// The path's metadata with symbolic links followed.
ProbeAnswer probe_metadata(const std::filesystem::path& path);

// False for an empty or relative path and for paths at or below the usual mount roots
// (/Volumes, /Network, /net, /mnt, /media, /run/media, /smb); true otherwise.
bool is_local_path(const std::filesystem::path& path);

// The waits of the hang guard. Tests shorten them; the program keeps these values.
struct ProbeTimings {
    // Least time a path on a local disk may take, whatever the caller allows.
    std::chrono::nanoseconds local_minimum = std::chrono::seconds(2);
    // Wait of the callers without their own limit (in-place updates, the folder watcher).
    std::chrono::nanoseconds fixed_limit = std::chrono::seconds(2);
    // Wait of one re-check try of a drive that did not answer.
    std::chrono::nanoseconds recheck_try = std::chrono::seconds(2);
    // Pause between two re-check tries.
    std::chrono::nanoseconds recheck_interval = std::chrono::seconds(60);
    // "probe" threads that may stay blocked on one drive prefix; past it, paths under the
    // prefix are answered `no_answer` without a thread until one of them returns.
    std::size_t max_stuck_per_prefix = 4;
};

// A wait that never ends.
inline constexpr std::chrono::nanoseconds probe_no_limit = std::chrono::nanoseconds::max();

}  // namespace kvn
