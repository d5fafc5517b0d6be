#pragma once

// What the opening of entries keeps between calls: the program start being tracked until its
// window takes the focus, and the starts under way on the "open" worker.

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace kvn {

struct OpenEntryState {
    std::optional<std::chrono::steady_clock::time_point> start_click_time;
    std::unique_ptr<QTimer> start_timer;
    // The menu window's always-on-top state was lowered for a start.
    bool above_removed = false;
    // Entries (by the path that shows busy) whose start is under way on the "open" worker; a
    // second open of one of them waits for nothing and starts nothing.
    std::vector<std::filesystem::path> opening;
};

}  // namespace kvn
