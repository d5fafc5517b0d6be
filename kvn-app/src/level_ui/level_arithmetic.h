#pragma once
// The arithmetic of one menu level's view: where an entry sits in its line, which line lies
// under a height, where a reorder drag would land, how many lines are in view, and the
// classic scroll bar's measures. Pure: the markup passes every value it depends on.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "level_ui/level_records.h"
#include "level_ui/line_layout.h"

namespace kvn {

// A length as a 32-bit count: truncated toward zero, saturating, not-a-number as 0.
std::int32_t level_int(double value);
// Rounded half away from zero, then as level_int.
std::int32_t level_round(double value);

// Single-column levels with names span every row; the icon grid only its separators; levels
// of two or more columns none.
bool row_spans_full_width(int columns, bool names_shown, bool separator);
// Grid tiles start 6 px into their column; columns of a multi-column level start at the column.
double row_content_x(int columns, bool names_shown, bool separator, int column, double column_width);

// The line at content height `y`: a start from the steps table, corrected at most twice.
int line_at_y(const LineLayout& layout, double y, double row_height);

// The line record at `index`, all zero when there is none.
LevelLine level_line_or_empty(const LineLayout& layout, std::int64_t index);

// Where a dragged entry would land.
struct ReorderTarget {
    int drop_row = -1;
    int drop_folder_row = -1;
    int drop_line = -1;
    int drop_column = 0;
    bool operator==(const ReorderTarget&) const = default;
};

// A level's rows as the drop arithmetic reads them: a list, or a model's rows by place.
struct RowsRead {
    RowsRead(const std::vector<EntryRow>& rows)
        : count(rows.size()), at([&rows](std::size_t row) -> const EntryRow& { return rows[row]; }) {}
    RowsRead(std::size_t size, std::function<const EntryRow&(std::size_t)> read) : count(size), at(std::move(read)) {}
    std::size_t count;
    std::function<const EntryRow&(std::size_t)> at;
};

// The folder at `candidate` takes the drop while the pointer is over its middle half.
int folder_drop_target(const RowsRead& rows, int candidate, int source_row, double position,
                       double size);

// `x`, `y` in list content coordinates; `column_width` only for the icon grid.
ReorderTarget reorder_target(const LineLayout& layout, const RowsRead& rows, bool names_shown,
                             double column_width, double row_height, int source_row, double x, double y);

// No insertion line where the drop would change nothing.
bool drop_marker_shown(int source_row, int drop_folder_row, int drop_row);

// What releasing a reorder drag asks for.
struct ReorderEnd {
    enum Kind { nothing, move_to, into_folder } kind = nothing;
    int source = -1;
    int target = -1;
    bool operator==(const ReorderEnd&) const = default;
};
ReorderEnd reorder_end(int source_row, int drop_folder_row, int drop_row);

// Lines in view: as many as can be seen plus one.
int rendered_row_count(std::size_t line_count, double content_height, double row_height, double visible_height);

// First row of the 60 accessible rows: the block of 20 before the selected row's block.
int access_window_start(int selected_row);

// Height of the level's footer cell.
double level_footer_height(bool footer_buttons_shown, bool count_shown, bool names_shown, bool notice_space,
                           bool search_at_bottom, double base_row_height);

// The classic scroll bar's measures.
struct ArrowBarInput {
    double content_height = 0;
    double visible_height = 0;
    double list_area_height = 0;
    double viewport_y = 0;
    double bar_width_setting = 15;
    bool arrows = true;
    bool names_shown = true;
    bool retro = false;
    double reveal = 0;
    double scale = 1;
};
struct ArrowBar {
    double cell = 0;
    double gap = 0;
    double arrow_height = 0;
    double track = 0;
    double thumb_length = 0;
    double thumb_y = 0;
    double thin_px = 1;
    double width = 0;
    double thumb_x = 0;  // in the bar, snapped to whole physical pixels
    bool operator==(const ArrowBar&) const = default;
};
ArrowBar arrow_bar(const ArrowBarInput& in);
// Centre line of a thumb `thin_px` physical pixels wide in a bar `bar_width` wide, on whole
// physical pixels at every scale.
double arrow_thumb_centre(double bar_width, double thin_px, double scale);

// 1 up arrow, 2 down arrow, 3 track above the thumb, 4 below it, 5 the thumb.
int arrow_press_mode(double y, double arrow_height, double list_area_height, double thumb_y, double thumb_length);

// -clamp(scroll + d, 0, overflow); a sum that is not a number counts as the overflow.
double scrolled_viewport_y(double viewport_y, double d, double overflow);

// The tooltip box beside its entry, kept 6 px inside the level; above the line when it does
// not fit below.
double tooltip_box_x(double list_x, double content_x, bool margin, double level_width, double box_width);
double tooltip_box_y(double line_top, double line_height, double box_height, double body_height);

}  // namespace kvn
