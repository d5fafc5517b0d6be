/*
 * Publishes, for each reading thread, the step and path it is working on, so that another thread
 * can copy them out while that step blocks. A thread-local slot pairs the board with the thread's
 * own marker, and mark_read_step writes through it or does nothing while it is empty. Where both
 * locks are held, the board's is taken before the marker's, an order that new code must keep to
 * avoid a deadlock.
 */
#include "read/step_marker.h"

#include "read/read_step.h"

namespace kvn {

namespace {

// The thread's current marker; the references go when the thread ends.
struct MarkerSlot {
    std::shared_ptr<StepBoard> board;
    std::shared_ptr<StepMarker> marker;
};

MarkerSlot& marker_slot() {
    thread_local MarkerSlot current;
    return current;
}

// Whether `path` is `folder` joined with `name` the way write_joined joins them.
bool equals_joined(std::string_view path, std::string_view folder, std::string_view name) {
    if (name.empty()) return path == folder;
    bool slash = folder.empty() || folder.back() != '/';
    // The size is compared first, which keeps the index of the slash in range. Folder "/a" and
    // name "b" need 2 + 1 + 1 = 4 characters, "/a/b"; folder "/" already ends in a slash and needs
    // 1 + 0 + 1 = 2, "/b".
    return path.size() == folder.size() + (slash ? 1 : 0) + name.size() && path.starts_with(folder) &&
           (!slash || path[folder.size()] == '/') && path.ends_with(name);
}

void write_joined(StepMarker& marker, std::string_view folder, std::string_view name, std::string_view step_name) {
    std::lock_guard lock(marker.mutex);
    // A free marker still holds the path of its last use, so it is written anew even if the text
    // would match.
    if (!marker.busy || !equals_joined(marker.path, folder, name)) {
        marker.path.assign(folder);  // reuses the buffer when it is large enough
        if (!name.empty()) {
            if (marker.path.empty() || marker.path.back() != '/') marker.path.push_back('/');
            marker.path.append(name);
        }
        marker.busy = true;
    }
    marker.step = step_name;
}

}  // namespace

void mark_read_step(ReadStep step, const std::filesystem::path& folder, std::string_view name) {
    StepMarker* marker = marker_slot().marker.get();
    if (!marker) return;
    write_joined(*marker, folder.native(), name, read_step_name(step));
}

void install_owner_marker(const std::shared_ptr<StepBoard>& board) {
    std::shared_ptr<StepMarker> owner;
    {
        std::lock_guard lock(board->mutex);
        if (board->markers.empty()) board->markers.push_back(std::make_shared<StepMarker>());
        owner = board->markers.front();
    }
    MarkerSlot next{board, std::move(owner)};
    std::swap(marker_slot(), next);  // the earlier pair is released with `next`
}

std::shared_ptr<StepBoard> current_step_board() {
    return marker_slot().board;
}

void take_step_marker() {
    MarkerSlot gone;
    std::swap(marker_slot(), gone);
}

void clear_step_marker() {
    take_step_marker();
}

HelperStepMarker::HelperStepMarker(const std::shared_ptr<StepBoard>& board,
                                   const std::filesystem::path& folder) {
    if (!board) return;
    {
        std::lock_guard lock(board->mutex);
        // Starts at 1: entry 0 stays the reading thread's even while it is not busy.
        for (std::size_t i = 1; i < board->markers.size(); ++i) {
            // The board's lock alone is not enough to read `busy`, since the destructor clears it
            // under the marker's lock only.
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
        write_joined(*marker_, folder.native(), {}, read_step_name(ReadStep::read_dir));
    }
    MarkerSlot next{board, marker_};
    std::swap(marker_slot(), next);
}

HelperStepMarker::~HelperStepMarker() {
    if (!marker_) return;
    // The slot is emptied before the marker is freed: once `busy` is false another helper may
    // claim it, and this thread must not write to it any more.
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
        // Copying the pointers keeps the board's lock short and the markers alive; the snapshots
        // are then taken one after another, not at a single moment.
        markers = board.markers;
    }
    std::vector<StepSnapshot> out;
    out.reserve(markers.size());
    for (const auto& marker : markers) out.push_back(snapshot_marker(*marker));
    return out;
}

std::optional<StepSnapshot> step_to_report(const StepBoard& board) {
    auto all = snapshot_board(board);
    if (all.empty()) return std::nullopt;
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].path) return all[i];
    }
    // When entry 0 is free too, this is a snapshot without a path, not nullopt.
    return all.front();
}

}  // namespace kvn
