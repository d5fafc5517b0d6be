/*
 * Works out when the menu dims, how opaque a fade is at a given moment, and which shape requests a
 * window needs. Columns become logical rectangles in `level_rects` and pixel rectangles in
 * `physical_shape_rects`; the request functions compare those with the last `SentShape` and choose
 * set, clear or none. Both requests have to be chosen from the same old shape, before
 * `shape_after_request` replaces it; `outline_after_request` then marks the result.
 */
#include "menu_fade/fade_logic.h"

#include <algorithm>
#include <cmath>

#include "level_ui/level_arithmetic.h"

namespace kvn {

bool menu_looks_inactive(const InactiveLookFacts& facts) {
    return facts.menu_shown && facts.focus_seen && !facts.has_focus && !facts.pinned && !facts.app_menu_open &&
           !facts.button_recheck_running && !facts.program_start_pending;
}

double fade_duration_seconds(double from, double to) {
    // Time follows distance, so a fade that starts partway keeps the same pace: 0.25 to 1.0 takes
    // 0.75 * 0.12 = 0.09 s.
    return std::abs(to - from) * 0.12;
}

FadeTick fade_tick(const FadeCourse& course, std::chrono::steady_clock::time_point now) {
    const double elapsed = std::max(std::chrono::duration<double>(now - course.began).count(), 0.0);
    const double total = course.duration.count();
    // Written as a negation so that a NaN duration ends the fade too; past this line the division
    // by `total` is sound. Returning `to` itself lands exactly on the target.
    if (!(total > 0) || elapsed >= total) return {course.to, true};
    const double p = elapsed / total;
    // Smoothstep: at a quarter of the time a fade from 0 to 1 has reached 0.0625 * 2.5 = 0.156, at
    // half of it 0.5.
    return {course.from + (course.to - course.from) * p * p * (3 - 2 * p), false};
}

std::vector<LogicalRect> level_rects(const ShapeWindow& window, const std::vector<ShapeColumn>& levels,
                                     const std::vector<ShapeColumn>& drag_frames) {
    std::vector<const ShapeColumn*> columns;
    if (drag_frames.empty()) {
        for (const auto& level : levels) columns.push_back(&level);
    } else {
        if (!levels.empty()) columns.push_back(&levels.front());
        for (const auto& frame : drag_frames) columns.push_back(&frame);
    }
    std::vector<LogicalRect> rects;
    for (const ShapeColumn* column : columns) {
        if (column->loading) continue;
        const double height = std::min(column->content_height, window.max_level_height);
        // `anchor_y` counts from the bottom edge here, so the limited height has to be known
        // first: window 600, anchor 10, height 200 gives y = 390.
        const double y = window.bottom_anchored ? window.height - column->anchor_y - height : column->anchor_y;
        rects.push_back({column->x, y, column->width, height});
    }
    return rects;
}

std::vector<X11ShapeRect> physical_shape_rects(const std::vector<LogicalRect>& rects, double scale) {
    std::vector<X11ShapeRect> physical;
    physical.reserve(rects.size());
    for (const auto& r : rects) {
        // Edges are rounded, not sizes, so touching columns stay touching: at scale 1.5, x 1 to 2
        // becomes 2 to 3, and a neighbour starting at 2 begins at 3.
        const std::int32_t x1 = level_round(r.x * scale);
        const std::int32_t y1 = level_round(r.y * scale);
        const std::int32_t x2 = level_round((r.x + r.width) * scale);
        const std::int32_t y2 = level_round((r.y + r.height) * scale);
        // Differences of saturated edges can leave the 32-bit range; they saturate too.
        physical.push_back({x1, y1, level_int(static_cast<double>(x2) - x1), level_int(static_cast<double>(y2) - y1)});
    }
    return physical;
}

ShapeRequest shape_request_for(const std::optional<SentShape>& last, std::uint32_t window,
                               const std::vector<X11ShapeRect>& rects) {
    if (last && last->window == window && last->rects == rects) return ShapeRequest::none;
    if (rects.empty()) return last && !last->rects.empty() ? ShapeRequest::clear : ShapeRequest::none;
    return ShapeRequest::set;
}

std::optional<SentShape> shape_after_request(ShapeRequest request, bool accepted, std::uint32_t window,
                                             const std::vector<X11ShapeRect>& rects,
                                             std::optional<SentShape> last) {
    if (request == ShapeRequest::none) return last;
    if (request == ShapeRequest::set && accepted) return SentShape{window, rects};
    return std::nullopt;
}

ShapeRequest outline_request_for(const std::optional<SentShape>& last, std::uint32_t window,
                                 const std::vector<X11ShapeRect>& rects, bool outlined) {
    // An outline remembered for another window id does not count for this one.
    const bool has = last && last->window == window && last->outlined;
    if (outlined && !rects.empty()) return has && last->rects == rects ? ShapeRequest::none : ShapeRequest::set;
    return has ? ShapeRequest::clear : ShapeRequest::none;
}

void outline_after_request(ShapeRequest request, bool sent, std::optional<SentShape>& last) {
    // A newly built `SentShape` starts with `outlined` false, so this has to run after
    // `shape_after_request`. A request of none keeps the flag.
    if (last && request != ShapeRequest::none) last->outlined = request == ShapeRequest::set && sent;
}

}  // namespace kvn
