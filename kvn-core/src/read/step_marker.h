#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// The steps a folder read announces before a call that may block. Markers keep a reference
// to these texts, never a copy.
namespace step {
inline constexpr std::string_view read_dir = "read_dir";
inline constexpr std::string_view canonicalize = "canonicalize";
inline constexpr std::string_view metadata = "metadata";
inline constexpr std::string_view folder_ini = "folder_ini";
inline constexpr std::string_view desktop_entry = "desktop_entry";
inline constexpr std::string_view own_icon = "own_icon";
inline constexpr std::string_view resolve_shortcut = "resolve_shortcut";
inline constexpr std::string_view metadata_all = "metadata_all";
inline constexpr std::string_view localized_names = "localized_names";
inline constexpr std::string_view generic_icon = "generic_icon";
inline constexpr std::string_view zip_folder = "zip_folder";
inline constexpr std::string_view drives = "drives";
}  // namespace step

// What one reading thread works on, for the watchdog of a slow read.
struct StepMarker {
    mutable std::mutex mutex;
    bool busy = false;         // false: free, no thread uses it
    std::string path;          // valid while busy; its buffer is reused between steps
    std::string_view step;     // one of the texts in `step`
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

// Publishes (path, step) in the calling thread's marker; nothing without one. Allocates
// nothing when the path is unchanged.
void set_current_step(const std::filesystem::path& path, std::string_view step_name);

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
