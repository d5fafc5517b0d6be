#include "placement/placement.h"

#include <QQuickWindow>

#include <algorithm>

#include "levels/level_layout.h"
#include "menu_window/menu_window.h"
#include "level_ui/level_frames.h"
#include "placement/level_columns.h"
#include "levels/levels.h"

namespace kvn {

LevelFramesModel& Placement::level_frames() {
    auto& frames = state_.frames;
    if (!frames) {
        frames = std::make_shared<LevelFramesModel>();
        if (menu_.menu_window() && menu_.menu_window()->window()) menu_.menu_window()->model().set_level_frames(frames.get());
    }
    return *frames;
}

bool Placement::layout_level_columns() {
    const auto& levels = menu_.shown();
    if (levels.empty()) return false;
    const auto& placement = state_;
    const auto& metrics = menu_.metrics();
    const bool first_side = levels.front().opens_left;

    // With one level open the place of its first child is kept free as well.
    auto widths = level_widths(menu_);
    if (levels.size() == 1) widths.push_back(metrics.base_level_width);
    const auto entries = cascade_levels(widths, placement.last_direction, level_cascade_metrics(menu_),
                                        placement.span_left, placement.span_right);
    apply_level_columns(entries, widths);

    std::vector<LevelRect> rects;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        rects.push_back({entries[i].x + placement.drag_margin, levels[i].anchor_y, widths[i],
                         std::min(level_content_height(menu_, i, levels[i]), placement.max_level_height)});
    }
    if (levels.size() == 1)
        rects.push_back({entries[1].x + placement.drag_margin, rects[0].y, widths[1], rects[0].height});
    const auto overlapping = overlap_flags(rects);
    std::vector<LevelFrameRow> rows;
    for (std::size_t i = 1; i < rects.size(); ++i)
        rows.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height, overlapping[i]});
    const bool replaced = level_frames().replace(std::move(rows));
    return replaced || levels.front().opens_left != first_side;
}

void Placement::end_drag_layout() {
    state_.drag_margin = 0;
    if (state_.frames) state_.frames->replace({});
    relayout_level_columns();
}

}  // namespace kvn
