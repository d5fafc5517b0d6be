#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kvn {

// What happened, in the terms of a file-system watcher rather than of inotify's bits.
enum class WatchEventKind : std::uint8_t { any, access, create, modify, remove, other };

// The kind of a modification; `name` is a rename (either end of it, or both).
enum class ModifyKind : std::uint8_t { any, data, metadata, name, other };

// One change as the watcher delivers it. A rename whose two ends were matched by their
// cookie comes as one event with the old path first and the new one second.
struct WatchEvent {
    WatchEventKind kind = WatchEventKind::any;
    ModifyKind modify = ModifyKind::any;  // meaningful for modify events only
    std::vector<std::filesystem::path> paths;
    // The system lost events (its queue overflowed): whatever is watched may have changed.
    bool rescan = false;
    std::uint32_t rename_cookie = 0;  // the two ends of one rename share it; 0 otherwise
};

// An event, or the error the watcher met while reading them.
using WatchResult = std::expected<WatchEvent, std::string>;

// Runs on the watcher's event thread, one result at a time.
using WatchHandler = std::function<void(WatchResult)>;

}  // namespace kvn
