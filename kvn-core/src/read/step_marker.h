#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "read/read_step.h"

namespace kvn {

// What one reading thread works on, for the watchdog of a slow read.
struct StepMarker {
    mutable std::mutex mutex;
    bool busy = false;         // false: free, no thread uses it
    std::string path;          // valid while busy; its buffer is reused between steps
    std::string_view step;     // one of read_step_names
};

// A copy of a marker taken under its lock; no path means the marker is free.
struct StepSnapshot {
    std::optional<std::filesystem::path> path;
    std::string_view step;
};

// The markers of one watched read: entry 0 is the reading thread's, the rest belong to its
// "read-help" threads. Entries are never removed while the board lives.
struct StepBoard {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<StepMarker>> markers;
};

// Makes entry 0 of `board` (created when the board is empty) the calling thread's marker,
// replacing any earlier one.
void install_owner_marker(const std::shared_ptr<StepBoard>& board);

// The calling thread's board, to hand to its "read-help" threads; null without a marker.
std::shared_ptr<StepBoard> current_step_board();

// Drops the calling thread's marker pair; the marker keeps its contents.
void take_step_marker();

// The thread-exit release of the slot (also what a thread's end does by itself).
void clear_step_marker();

// The marker of a "read-help" thread: claimed on a board for the time of the object, with
// (folder, "read_dir") published at once; freed again at the end. Without a board it does
// nothing.
class HelperStepMarker {
public:
    HelperStepMarker(const std::shared_ptr<StepBoard>& board, const std::filesystem::path& folder);
    ~HelperStepMarker();
    HelperStepMarker(const HelperStepMarker&) = delete;
    HelperStepMarker& operator=(const HelperStepMarker&) = delete;

private:
    std::shared_ptr<StepMarker> marker_;
};

StepSnapshot snapshot_marker(const StepMarker& marker);
std::vector<StepSnapshot> snapshot_board(const StepBoard& board);

// What a watchdog reports: the first busy helper marker (they work on single items), else
// entry 0. Nothing for an empty board.
std::optional<StepSnapshot> step_to_report(const StepBoard& board);

}  // namespace kvn
