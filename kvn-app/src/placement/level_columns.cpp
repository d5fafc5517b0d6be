#include "placement/level_columns.h"

#include <algorithm>

#include "app/app_state.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "placement/level_frames.h"
#include "placement/menu_window_place.h"

namespace kvn {

CascadeMetrics level_cascade_metrics(const App& app) {
    const auto& m = app.menu.metrics;
    return {m.base_level_width, m.overlap_offset, m.submenu_gap};
}

std::vector<float> level_widths(const App& app) {
    if (app.menu.levels.empty()) return {app.menu.metrics.base_level_width};
    std::vector<float> widths;
    widths.reserve(app.menu.levels.size());
    for (const auto& level : app.menu.levels) widths.push_back(level.width);
    return widths;
}

void apply_level_columns(App& app, const std::vector<CascadeEntry>& entries, const std::vector<float>& widths) {
    auto& placement = app.menu.placement;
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
    auto& levels = app.menu.levels;
    for (std::size_t i = 0; i < levels.size() && i < entries.size(); ++i) {
        const float x = entries[i].x + shift;
        if (levels[i].x == x && levels[i].opens_left == entries[i].opens_left) continue;
        levels[i].x = x;
        levels[i].opens_left = entries[i].opens_left;
        refresh_level_row(app.menu, i);
    }
    placement.window_width = window_width;
    update_overlap_flags(app);
}

void relayout_level_columns(App& app) {
    if (app.menu.placement.drag_margin > 0) {
        layout_level_columns(app);
        return;
    }
    const auto widths = level_widths(app);
    const auto& placement = app.menu.placement;
    apply_level_columns(app,
                        cascade_levels(widths, placement.last_direction, level_cascade_metrics(app),
                                       placement.span_left, placement.span_right),
                        widths);
}

std::vector<AnchorPlace> apply_level_anchors(App& app, bool bottom_anchored, float max_level_height,
                                             float window_height) {
    std::vector<AnchorLevel> inputs;
    for (std::size_t i = 0; i < app.menu.levels.size(); ++i) {
        const auto& level = app.menu.levels[i];
        inputs.push_back({level_content_height(app.menu, i, level), level.anchor_offset});
    }
    const auto places = level_anchor_places(inputs, bottom_anchored, max_level_height, window_height);
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (app.menu.levels[i].anchor_y == places[i].y) continue;
        app.menu.levels[i].anchor_y = places[i].y;
        refresh_level_row(app.menu, i);
    }
    app.menu.placement.max_level_height = std::min(max_level_height, window_height);
    update_overlap_flags(app);
    return places;
}

void update_overlap_flags(App& app) {
    std::vector<LevelRect> rects;
    for (std::size_t i = 0; i < app.menu.levels.size(); ++i) {
        const auto& level = app.menu.levels[i];
        rects.push_back({level.x, level.anchor_y, level.width,
                         std::min(level_content_height(app.menu, i, level), app.menu.placement.max_level_height)});
    }
    const auto flags = overlap_flags(rects);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (app.menu.levels[i].overlapping == flags[i]) continue;
        app.menu.levels[i].overlapping = flags[i];
        refresh_level_row(app.menu, i);
    }
}

}  // namespace kvn
