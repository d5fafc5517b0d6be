#include "placement/level_columns.h"

#include <algorithm>
#include <cmath>

#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/levels.h"
#include "placement/placement.h"
#include "level_ui/level_frames.h"
#include "placement/menu_window_place.h"

namespace kvn {

CascadeMetrics level_cascade_metrics(const Levels& menu) {
    const auto& m = menu.metrics();
    return {m.base_level_width, m.overlap_offset, m.submenu_gap};
}

std::vector<float> level_widths(const Levels& menu) {
    if (menu.empty()) return {menu.metrics().base_level_width};
    std::vector<float> widths;
    widths.reserve(menu.count());
    for (const auto& level : menu.shown()) widths.push_back(level.width);
    return widths;
}

void Placement::apply_level_columns(const std::vector<CascadeEntry>& entries, const std::vector<float>& widths) {
    auto& placement = state_;
    float shift = 0;
    float window_width = 0;
    if (placement.drag_margin > 0) {
        shift = placement.drag_margin;
        window_width = 2 * placement.drag_margin + (widths.empty() ? 0 : widths.front());
    } else {
        const auto extent = column_extent(entries, widths);
        shift = extent.shift;
        window_width = extent.window_width;
    }
    for (std::size_t i = 0; i < menu_.count() && i < entries.size(); ++i) {
        MenuLevel& level = menu_.at(i);
        const float x = entries[i].x + shift;
        if (level.x == x && level.opens_left == entries[i].opens_left) continue;
        level.x = x;
        level.opens_left = entries[i].opens_left;
        refresh_level_row(menu_, i);
    }
    placement.window_width = window_width;
    update_overlap_flags();
}

void Placement::relayout_level_columns() {
    if (state_.drag_margin > 0) {
        layout_level_columns();
        return;
    }
    const auto widths = level_widths(menu_);
    const auto& placement = state_;
    apply_level_columns(cascade_levels(widths, placement.last_direction, level_cascade_metrics(menu_),
                                       placement.span_left, placement.span_right),
                        widths);
}

std::vector<AnchorPlace> Placement::apply_level_anchors(bool bottom_anchored, float max_level_height,
                                             float window_height) {
    std::vector<AnchorLevel> inputs;
    for (std::size_t i = 0; i < menu_.count(); ++i) {
        const auto& level = menu_.at(i);
        inputs.push_back({level_content_height(menu_, i, level), level.anchor_offset});
    }
    const auto places = level_anchor_places(inputs, bottom_anchored, max_level_height, window_height);
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (menu_.at(i).anchor_y == places[i].y) continue;
        menu_.at(i).anchor_y = places[i].y;
        refresh_level_row(menu_, i);
    }
    state_.max_level_height = std::min(max_level_height, window_height);
    // Hit tests of drops and the pointer need the height a tall level is cut to.
    if (std::isfinite(state_.max_level_height)) menu_.metrics().window_level_height = state_.max_level_height;
    update_overlap_flags();
    return places;
}

void Placement::update_overlap_flags() {
    std::vector<LevelRect> rects;
    for (std::size_t i = 0; i < menu_.count(); ++i) {
        const auto& level = menu_.at(i);
        rects.push_back({level.x, level.anchor_y, level.width,
                         std::min(level_content_height(menu_, i, level), state_.max_level_height)});
    }
    const auto flags = overlap_flags(rects);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (menu_.at(i).overlapping == flags[i]) continue;
        menu_.at(i).overlapping = flags[i];
        refresh_level_row(menu_, i);
    }
}

}  // namespace kvn
