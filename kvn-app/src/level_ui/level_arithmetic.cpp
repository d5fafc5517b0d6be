/*
 * Holds the menu's geometry as free functions without state of their own: they turn pointer
 * places, sizes and scroll offsets into rows, drop targets and bar measures. Dragging runs through
 * them in order: line_at_y finds the line, reorder_target picks a gap or folder, and reorder_end
 * decides what the release does. Conversions to int go through level_int where a quotient or
 * scaled value could leave the range.
 */
#include "level_ui/level_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn {

// Casting a NaN or an out-of-range double to an integer is undefined in C++, so these cases are
// settled first. Others are cut toward zero: -1.5 gives -1, which is why callers that need the
// lower cell apply floor before.
std::int32_t level_int(double value) {
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    if (value <= low) return std::numeric_limits<std::int32_t>::min();
    if (value >= high) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::int32_t level_round(double value) { return level_int(std::round(value)); }

bool row_spans_full_width(int columns, bool names_shown, bool separator) {
    return columns < 2 && (names_shown || separator);
}

double row_content_x(int columns, bool names_shown, bool separator, int column, double column_width) {
    if (row_spans_full_width(columns, names_shown, separator)) return 0;
    return (columns < 2 ? 6.0 : 0.0) + column * column_width;
}

LevelLine level_line_or_empty(const LineLayout& layout, std::int64_t index) {
    if (index < 0) return LevelLine{0, 0, 0, 0, 0};
    const auto line = line_of_level(layout, static_cast<std::size_t>(index));
    return line ? *line : LevelLine{0, 0, 0, 0, 0};
}

int line_at_y(const LineLayout& layout, double y, double row_height) {
    const auto last = static_cast<std::int64_t>(layout_step_count(layout)) - 1;
    const std::int64_t g = level_int(std::floor(y / row_height));
    const std::int64_t i = std::max<std::int64_t>(std::min(last, g), 0);
    const auto step = layout_step(layout, static_cast<std::size_t>(i));
    std::int64_t r = step ? *step : 0;
    const auto lines = static_cast<std::int64_t>(layout_line_count(layout));
    for (int pass = 0; pass < 2; ++pass) {
        if (lines > r + 1 && y >= level_line_or_empty(layout, r + 1).y) ++r;
    }
    return static_cast<int>(r);
}

int folder_drop_target(const RowsRead& rows, int candidate, int source_row, double position,
                       double size) {
    if (candidate < 0 || static_cast<std::size_t>(candidate) >= rows.count) return -1;
    const EntryRow& row = rows.at(static_cast<std::size_t>(candidate));
    if (!row.is_folder || row.in_archive || candidate == source_row) return -1;
    // Only the middle half of a folder takes the drop; its edges stay free for placing beside it.
    // With a size of 40, position 20 hits, while 10 and 30 do not.
    return 0.25 * size < position && position < 0.75 * size ? candidate : -1;
}

ReorderTarget reorder_target(const LineLayout& layout, const RowsRead& rows, bool names_shown,
                             double column_width, double row_height, int source_row, double x, double y) {
    const int ln = line_at_y(layout, y, row_height);
    const LevelLine line = level_line_or_empty(layout, ln);
    const auto first = static_cast<std::int64_t>(line.first);
    // Past the middle of the line the gap after it is meant; exactly at the middle it is still the
    // gap before.
    const int half = y - line.y > 0.5 * line.height ? 1 : 0;
    const auto count = static_cast<std::int64_t>(rows.count);
    ReorderTarget target;
    if (names_shown) {
        target.drop_row = static_cast<int>(std::clamp<std::int64_t>(first + half, 0, count));
        target.drop_folder_row = folder_drop_target(rows, static_cast<int>(first), source_row, y - line.y, line.height);
        return target;
    }
    // A separator takes a whole line even among icons, so its gap depends on y alone and no column
    // is set.
    if (first < count && rows.at(static_cast<std::size_t>(first)).separator) {
        target.drop_row = static_cast<int>(first + half);
        return target;
    }
    const auto n = static_cast<std::int64_t>(line.count);
    const double a = x - 6;
    target.drop_line = ln;
    // Rounding finds the nearest gap, while the floor below finds the cell under the pointer. With
    // 50 px columns and x = 131, a is 125: the gap is column 3, but the cell is column 2 with
    // offset 25, so a folder there takes the drop.
    target.drop_column = static_cast<int>(std::clamp<std::int64_t>(level_round(a / column_width), 0, n));
    target.drop_row = static_cast<int>(first + target.drop_column);
    const std::int64_t k = level_int(std::floor(a / column_width));
    if (k >= 0 && k < n)
        target.drop_folder_row = folder_drop_target(rows, static_cast<int>(first + k), source_row,
                                                    a - static_cast<double>(k) * column_width, column_width);
    return target;
}

// drop_row names the gap before that row, so for source row 3 both gap 3 and gap 4 would leave it
// in place and show no marker. The sum is made in 64 bits so that the largest int cannot overflow.
bool drop_marker_shown(int source_row, int drop_folder_row, int drop_row) {
    return source_row >= 0 && drop_folder_row < 0 && drop_row != source_row &&
           static_cast<std::int64_t>(drop_row) != static_cast<std::int64_t>(source_row) + 1;
}

// A folder target wins over a move, and a gap that shows no marker ends the drag without a change.
ReorderEnd reorder_end(int source_row, int drop_folder_row, int drop_row) {
    const int insert = drop_marker_shown(source_row, drop_folder_row, drop_row) ? drop_row : -1;
    if (source_row < 0) return {};
    if (drop_folder_row >= 0) return {ReorderEnd::into_folder, source_row, drop_folder_row};
    if (insert >= 0) return {ReorderEnd::move_to, source_row, insert};
    return {};
}

int rendered_row_count(std::size_t line_count, double content_height, double row_height, double visible_height) {
    const double lines = static_cast<double>(line_count);
    double step = row_height;
    // Content shorter than full rows must hold lower lines, so half a row is assumed per line to
    // avoid rendering too few. For 100 lines of 24 px in 240 px this gives 21 instead of 11; the
    // 0.5 absorbs rounding.
    if (content_height < row_height * lines - 0.5) step = std::ceil(row_height * 0.5);
    const double shown = std::ceil(visible_height / std::max(step, 1.0)) + 1;
    return std::max(level_int(std::min(lines, shown)), 0);
}

// The start moves in steps of 20 and stays one block behind: rows 20 to 39 give 0, row 45 gives
// 20. At least 20 rows thus precede a selection from row 20 on.
int access_window_start(int selected_row) {
    if (selected_row < 20) return 0;
    return level_int((std::floor(selected_row / 20.0) - 1) * 20);
}

double level_footer_height(bool footer_buttons_shown, bool count_shown, bool names_shown, bool notice_space,
                           bool search_at_bottom, double base_row_height) {
    if (footer_buttons_shown) return base_row_height + 4;
    if (count_shown || !names_shown || notice_space) return 20;
    return search_at_bottom ? 0 : 4;
}

double arrow_thumb_centre(double bar_width, double thin_px, double scale) {
    // Cuts the left edge to a whole device pixel to keep the thin bar sharp: width 8, thickness 1
    // and scale 1 give an edge at 3 and a centre at 3.5.
    const std::int32_t c = level_int(scale * (bar_width - thin_px / scale) / 2);
    return (c + thin_px / 2) / scale;
}

ArrowBar arrow_bar(const ArrowBarInput& in) {
    ArrowBar bar;
    const double overflow = in.content_height - in.visible_height;
    bar.cell = in.content_height > in.visible_height ? in.bar_width_setting + 4 : 0;
    bar.gap = bar.cell > 0 && in.names_shown ? (in.retro ? 2 : 5) : 0;
    const double w = std::max(bar.cell - 4, 0.0);
    bar.arrow_height = in.arrows ? w : 0;
    bar.track = std::max(in.list_area_height - 2 * bar.arrow_height, 0.0);
    // The thumb takes the visible share of the track but at least 56, unless the track itself is
    // shorter. A track of 400 showing 400 of 800 gives 200; scrolled halfway, the thumb then lies
    // 100 below the arrow.
    bar.thumb_length =
        std::min(bar.track, std::max(56.0, in.visible_height * bar.track / std::max(in.visible_height + overflow, 1.0)));
    bar.thumb_y = bar.arrow_height + (overflow > 0 ? (-in.viewport_y / overflow) * (bar.track - bar.thumb_length) : 0);
    const double scale = in.scale > 0 ? in.scale : 1;
    bar.thin_px = std::max(level_round(w / 8 * scale), 1);
    // Growth is in whole device pixels per side, so the thumb stays centred. For w = 16 at scale
    // 1, the thin bar is 2 and grows by 2 on each side to 6, three eighths of w.
    const double grow = std::max(level_round(scale * ((3.0 / 8 * w - bar.thin_px / scale) / 2)), 0);
    bar.width = (bar.thin_px + in.reveal * 2 * grow) / scale;
    bar.thumb_x = arrow_thumb_centre(w, bar.thin_px, scale) - bar.width / 2;
    return bar;
}

// The arrows are tested before the thumb and win where they overlap: 1 and 2 are the top and
// bottom arrow, 3 and 4 the track above and below the thumb, 5 the thumb itself.
int arrow_press_mode(double y, double arrow_height, double list_area_height, double thumb_y, double thumb_length) {
    if (y < arrow_height) return 1;
    if (y >= list_area_height - arrow_height) return 2;
    if (y < thumb_y) return 3;
    if (y >= thumb_y + thumb_length) return 4;
    return 5;
}

// viewport_y runs from 0 at the top down to -overflow, while d is positive downward: -100 with d =
// 30 gives -130. A NaN sum goes to the end of the list.
double scrolled_viewport_y(double viewport_y, double d, double overflow) {
    double sum = -viewport_y + d;
    if (std::isnan(sum)) sum = overflow;
    // Not std::clamp: an overflow below 0 must give 0, not an unordered range.
    return -std::max(std::min(sum, overflow), 0.0);
}

double tooltip_box_x(double list_x, double content_x, bool margin, double level_width, double box_width) {
    // The left limit is applied last, so a box too wide for the level starts at 6 and runs over on
    // the right.
    return std::max(std::min(list_x + content_x + (margin ? 6 : 0), level_width - 6 - box_width), 6.0);
}

double tooltip_box_y(double line_top, double line_height, double box_height, double body_height) {
    const double below = line_top + line_height + 2;
    // A box that does not fit below goes above the line; if it is too tall for that as well, it is
    // held at the top edge and may cover the line.
    if (below + box_height > body_height) return std::max(line_top - 2 - box_height, 0.0);
    return below;
}

}  // namespace kvn
