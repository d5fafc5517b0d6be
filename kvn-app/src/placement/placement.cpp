#include "placement/placement.h"

#include "level_ui/level_frames.h"

namespace kvn {

bool Placement::apply_look_settings(const Config& config) {
    // The caller syncs the window after it: a sync here would be one more before the frame.
    return look_->apply_look_settings(config);
}

void Placement::take_menu_position(const std::optional<std::filesystem::path>& key,
                                   const std::optional<MenuPosition>& saved) {
    state_.menu_position = saved;
    state_.anchor_edge_kind = AnchorKind::unset;
    state_.position_key = key;
}

void Placement::forget_told_place() {
    state_.configured_place.reset();
    state_.retold_window_place.reset();
}

void Placement::forget_anchor() {
    state_.anchor_edge_kind = AnchorKind::unset;
    state_.window_max_height = std::numeric_limits<float>::infinity();
}

void Placement::end_user_drags() {
    state_.menu_moving = false;
    state_.user_dragging = false;
    state_.size_drag.reset();
    // A close in the middle of a drag must not leave frames that reopen stale and take input.
    if (state_.drag_margin > 0) end_drag_layout();
}

}  // namespace kvn
