/*
 * Records which path and step a thread is working on, so that a thread holding the board can see
 * where a read stands. A thread-local slot points at one marker of a shared board: entry 0 belongs
 * to the owner, later ones to helpers. set_current_step writes through that slot and does nothing
 * while it is empty. Where both locks are held, the board's is taken before a marker's.
 */
#include "probe/step_marker.h"

namespace kvn {

namespace {

// The thread's current marker; the references go when the thread ends.
struct MarkerSlot {
    std::shared_ptr<StepBoard> board;
    std::shared_ptr<StepMarker> marker;
};

MarkerSlot& slot() {
    thread_local MarkerSlot current;
    return current;
}

// The first write claims an idle marker. While it is busy on the same path only the step changes,
// without copying the path again.
void write_marker(StepMarker& marker, const std::string& path, std::string_view step_name) {
    std::lock_guard lock(marker.mutex);
    if (!marker.busy) {
        marker.path = path;
        marker.busy = true;
    } else if (marker.path != path) {
        marker.path.assign(path);  // keeps the buffer when it is large enough
    }
    marker.step = step_name;
}

}  // namespace

void install_owner_marker(const std::shared_ptr<StepBoard>& board) {
    std::shared_ptr<StepMarker> owner;
    {
        std::lock_guard lock(board->mutex);
        if (board->markers.empty()) board->markers.push_back(std::make_shared<StepMarker>());
        owner = board->markers.front();
    }
    MarkerSlot next{board, std::move(owner)};
    std::swap(slot(), next);  // the earlier pair is released with `next`
}

std::shared_ptr<StepBoard> current_step_board() {
    return slot().board;
}

void set_current_step(const std::filesystem::path& path, std::string_view step_name) {
    StepMarker* marker = slot().marker.get();
    if (!marker) return;
    write_marker(*marker, path.native(), step_name);
}

void take_step_marker() {
    MarkerSlot gone;
    std::swap(slot(), gone);
}

void clear_step_marker() {
    take_step_marker();
}

HelperStepMarker::HelperStepMarker(const std::shared_ptr<StepBoard>& board,
                                   const std::filesystem::path& folder) {
    if (!board) return;
    {
        std::lock_guard lock(board->mutex);
        // Idle markers are reused: two helpers in turn share entry 1, two at once take 1 and 2.
        for (std::size_t i = 1; i < board->markers.size(); ++i) {
            std::lock_guard marker_lock(board->markers[i]->mutex);
            if (!board->markers[i]->busy) {
                marker_ = board->markers[i];
                break;
            }
        }
        if (!marker_) {
            // Entry 0 is the owner's, even when the board is still empty.
            if (board->markers.empty()) board->markers.push_back(std::make_shared<StepMarker>());
            marker_ = std::make_shared<StepMarker>();
            board->markers.push_back(marker_);
        }
        // Claimed under the board's lock, so no other helper takes it meanwhile.
        write_marker(*marker_, folder.native(), step::read_dir);
    }
    MarkerSlot next{board, marker_};
    std::swap(slot(), next);
}

// Must run on the constructing thread, whose slot it empties. That comes before busy is cleared,
// because another helper may claim the marker from then on.
HelperStepMarker::~HelperStepMarker() {
    if (!marker_) return;
    take_step_marker();
    std::lock_guard lock(marker_->mutex);
    marker_->busy = false;
}

StepSnapshot snapshot_marker(const StepMarker& marker) {
    std::lock_guard lock(marker.mutex);
    if (!marker.busy) return {};
    return {std::filesystem::path(marker.path), marker.step};
}

std::vector<StepSnapshot> snapshot_board(const StepBoard& board) {
    std::vector<std::shared_ptr<StepMarker>> markers;
    {
        std::lock_guard lock(board.mutex);
        // Copied so that no marker is locked under the board's lock; the snapshots may differ
        // slightly in time.
        markers = board.markers;
    }
    std::vector<StepSnapshot> out;
    out.reserve(markers.size());
    for (const auto& marker : markers) out.push_back(snapshot_marker(*marker));
    return out;
}

// An idle marker's snapshot has no path, so the first busy helper wins over the owner. With none
// busy the owner's snapshot is returned, even without a path.
std::optional<StepSnapshot> step_to_report(const StepBoard& board) {
    auto all = snapshot_board(board);
    if (all.empty()) return std::nullopt;
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].path) return all[i];
    }
    return all.front();
}

}  // namespace kvn
