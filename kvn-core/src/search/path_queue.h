#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

namespace kvn {

// One remembered result of the preview, keyed by path, time and size.
struct PathQueueRecord {
    std::filesystem::path path;
    std::optional<std::pair<std::int64_t, std::uint32_t>> mtime;  // seconds, nanoseconds
    std::uint64_t size = 0;
    std::optional<std::string> value;
};

// First in, first out, at most path_queue_limit records. The owner guards it with its mutex.
using PathQueue = std::deque<PathQueueRecord>;
inline constexpr std::size_t path_queue_limit = 256;

struct PathQueueHit {
    std::optional<std::string> value;
};

// The first record with the key's size, path (by components) and time (absent on both sides
// or equal) moves to the back; its value comes back. Nothing when none matches.
std::optional<PathQueueHit> find_in_path_queue(PathQueue& queue, const PathQueueRecord& key);

// Replaces every record of the same path; drops the oldest record when the queue is full.
void insert_into_path_queue(PathQueue& queue, PathQueueRecord record);

}  // namespace kvn
