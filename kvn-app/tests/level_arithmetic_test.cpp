/*
 * Checks the arithmetic behind a menu level's display against numbers worked out by hand: which
 * line lies at a height, where a dragged entry lands, how many lines are rendered, and where the
 * scroll bar and the tooltip go. The line and drag tests build entries and a line layout with the
 * small helpers at the top, the others pass plain numbers. Tests share no state, so their order is
 * free. Within a test, rows and inputs are altered step by step, and later expectations rest on
 * the earlier changes.
 */
#include "level_ui/level_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kvn {
namespace {

EntryRow arith_entry(bool folder = false, bool separator = false) {
    EntryRow row;
    row.is_folder = folder;
    row.separator = separator;
    return row;
}

std::vector<EntryRow> arith_rows(std::size_t count) { return std::vector<EntryRow>(count, arith_entry()); }

// One line per row, 24 px each.
LineLayout arith_uniform(std::uint32_t rows) { return GridLines{rows, 1, 24}; }

TEST(LevelArithmetic, FullWidthAndContentX) {
    struct Case {
        int columns;
        bool names;
        bool separator;
        bool full;
    };
    // Full width takes at most one column and either names or a separator; with three columns even
    // a separator keeps to its cell.
    for (const Case c : {Case{1, true, false, true}, Case{0, true, false, true}, Case{1, false, false, false},
                         Case{1, false, true, true}, Case{3, true, true, false}, Case{3, true, false, false}}) {
        EXPECT_EQ(row_spans_full_width(c.columns, c.names, c.separator), c.full)
            << c.columns << " " << c.names << " " << c.separator;
    }
    // Without names the cells start 6 px in: 6 + 2 * 40 = 86. With names in two columns there is
    // no such inset, and a full-width row starts at 0 whatever its column.
    EXPECT_EQ(row_content_x(1, false, false, 2, 40), 86);
    EXPECT_EQ(row_content_x(2, true, false, 1, 150), 150);
    EXPECT_EQ(row_content_x(1, false, true, 2, 40), 0);
    EXPECT_EQ(row_content_x(1, true, false, 2, 40), 0);
}

TEST(LevelArithmetic, LineAtY) {
    const LineLayout uniform = arith_uniform(10);
    EXPECT_EQ(line_at_y(uniform, -50, 24), 0);
    EXPECT_EQ(line_at_y(uniform, 5000, 24), 9);
    EXPECT_EQ(line_at_y(uniform, 47.9, 24), 1);
    EXPECT_EQ(line_at_y(uniform, 48, 24), 2);
    EXPECT_EQ(line_at_y(uniform, std::nan(""), 24), 0);
    EXPECT_EQ(line_at_y(NoLines{}, 30, 24), 0);

    // A short separator line, then a line three steps tall, then an ordinary one.
    StoredLines stored;
    stored.lines = {{1, 0, 24, 1, 0}, {1, 1, 12, 1, 24}, {1, 2, 72, 1, 36}, {1, 3, 24, 1, 108}};
    stored.places = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    stored.steps = {0, 1, 2, 2, 2, 3};
    const LineLayout tall = stored;
    for (double y : {36.0, 47.0, 60.0, 90.0, 107.9}) EXPECT_EQ(line_at_y(tall, y, 24), 2) << y;
    EXPECT_EQ(line_at_y(tall, 30, 24), 1);
    EXPECT_EQ(line_at_y(tall, 108, 24), 3);
}

TEST(LevelArithmetic, ReorderTargetWithNames) {
    std::vector<EntryRow> rows = arith_rows(8);
    rows[4] = arith_entry(true);
    const LineLayout layout = arith_uniform(8);
    auto at = [&](double y, int source = 1) { return reorder_target(layout, rows, true, 100, 24, source, 10, y); };
    // Row 4 spans 96 to 120, so its middle, 108, decides between inserting before and after it.
    EXPECT_EQ(at(107).drop_row, 4);
    EXPECT_EQ(at(109).drop_row, 5);
    EXPECT_EQ(at(107).drop_line, -1);
    // The middle half of a folder row takes the drop: 24 / 4 = 6 px stay free at each end, which
    // leaves 102 to 114, both borders excluded.
    for (double y : {102.5, 103.0, 108.0, 113.0, 113.9}) EXPECT_EQ(at(y).drop_folder_row, 4) << y;
    for (double y : {96.0, 102.0, 114.0, 119.0}) EXPECT_EQ(at(y).drop_folder_row, -1) << y;
    // A folder is never dropped into itself, nor one that takes no drops.
    EXPECT_EQ(at(108, 4).drop_folder_row, -1);
    rows[4].in_archive = true;
    EXPECT_EQ(at(108).drop_folder_row, -1);
    // Below the last line the insertion clamps to the entry count.
    EXPECT_EQ(at(900).drop_row, 8);
}

TEST(LevelArithmetic, ReorderTargetInIconGrid) {
    std::vector<EntryRow> rows = arith_rows(15);
    rows[13] = arith_entry(true);
    const LineLayout grid = GridLines{15, 3, 24};  // line 4 holds entries 12, 13, 14
    const ReorderTarget near = reorder_target(grid, rows, false, 40, 24, 0, 6 + 61, 4 * 24 + 5);
    // 61 px past the 6 px inset is 61 / 40 = 1.5 cells: the pointer is over cell 1, entry 12 + 1 =
    // 13, the folder, while the nearest gap is 2, so the insertion row is 12 + 2 = 14.
    EXPECT_EQ(near, (ReorderTarget{14, 13, 4, 2}));
    const ReorderTarget far = reorder_target(grid, rows, false, 40, 24, 0, 6 + 130, 4 * 24 + 5);
    EXPECT_EQ(far.drop_column, 3);
    EXPECT_EQ(far.drop_row, 15);
    EXPECT_EQ(far.drop_folder_row, -1);
    // A line that starts with a separator takes the drop before or after it, like a names row.
    std::vector<EntryRow> with_separator = arith_rows(4);
    with_separator[3] = arith_entry(false, true);
    const LineLayout layout = GridLines{4, 3, 24};
    EXPECT_EQ(reorder_target(layout, with_separator, false, 40, 24, 0, 50, 24 + 20), (ReorderTarget{4, -1, -1, 0}));
}

TEST(LevelArithmetic, ReorderEnd) {
    // Drop rows count the gaps between entries: gaps 3 and 4 are the two sides of row 3, so
    // neither changes the order.
    EXPECT_EQ(reorder_end(3, -1, 3), ReorderEnd{});
    EXPECT_EQ(reorder_end(3, -1, 4), ReorderEnd{});
    EXPECT_EQ(reorder_end(3, -1, 0), (ReorderEnd{ReorderEnd::move_to, 3, 0}));
    EXPECT_EQ(reorder_end(3, -1, 9), (ReorderEnd{ReorderEnd::move_to, 3, 9}));
    EXPECT_EQ(reorder_end(3, 6, 6), (ReorderEnd{ReorderEnd::into_folder, 3, 6}));
    EXPECT_EQ(reorder_end(-1, -1, 5), ReorderEnd{});
    EXPECT_FALSE(drop_marker_shown(3, 5, 0));
    EXPECT_TRUE(drop_marker_shown(3, -1, 0));
}

TEST(LevelArithmetic, RenderedLinesAndAccessWindow) {
    // 240 / 24 = 10 lines fill the view and one more covers a line cut at the edge; the number of
    // rows caps the count.
    EXPECT_EQ(rendered_row_count(100, 2400, 24, 240), 11);
    EXPECT_EQ(rendered_row_count(5, 120, 24, 240), 5);
    // Lines lower than a row: half a row as the step, so enough lines fill the view.
    EXPECT_EQ(rendered_row_count(100, 2000, 24, 240), 21);
    EXPECT_EQ(rendered_row_count(0, 0, 24, 240), 0);

    // The window starts one block of 20 before the selected row's block, but not below 0: row 45
    // is in the block from 40, so it starts at 20.
    for (auto [selected, start] : std::vector<std::pair<int, int>>{{-1, 0}, {19, 0}, {20, 0}, {39, 0}, {45, 20}, {60, 40}})
        EXPECT_EQ(access_window_start(selected), start) << selected;
}

TEST(LevelArithmetic, FooterHeight) {
    EXPECT_EQ(level_footer_height(true, true, true, true, true, 24), 28);
    EXPECT_EQ(level_footer_height(false, true, true, false, true, 24), 20);
    EXPECT_EQ(level_footer_height(false, false, false, false, true, 24), 20);
    EXPECT_EQ(level_footer_height(false, false, true, true, true, 24), 20);
    EXPECT_EQ(level_footer_height(false, false, true, false, true, 24), 0);
    EXPECT_EQ(level_footer_height(false, false, true, false, false, 24), 4);
}

TEST(LevelArithmetic, ArrowBar) {
    ArrowBarInput in;
    in.content_height = 300;
    in.visible_height = 300;
    in.list_area_height = 304;
    ArrowBar fits = arrow_bar(in);
    EXPECT_EQ(fits.cell, 0);
    EXPECT_EQ(fits.arrow_height, 0);
    EXPECT_EQ(fits.gap, 0);

    in.content_height = 24 * 100000.0;
    ArrowBar long_list = arrow_bar(in);
    EXPECT_EQ(long_list.cell, 19);
    EXPECT_EQ(long_list.gap, 5);
    EXPECT_EQ(long_list.arrow_height, 15);
    EXPECT_EQ(long_list.track, 304 - 30);
    // The proportional length would be 274 * 300 / 2400000, about 0.03 px, so a lower bound takes
    // over.
    EXPECT_EQ(long_list.thumb_length, 56);
    EXPECT_EQ(long_list.thumb_y, 15);
    in.viewport_y = -(in.content_height - in.visible_height);
    // viewport_y runs from 0 down to -(content - visible). At that end the thumb touches the lower
    // arrow.
    EXPECT_DOUBLE_EQ(arrow_bar(in).thumb_y, 15 + 274 - 56);

    // The thin thumb is an eighth of the bar, the revealed one three eighths, grown evenly.
    in.viewport_y = 0;
    EXPECT_EQ(long_list.thin_px, 2);
    in.reveal = 1;
    EXPECT_DOUBLE_EQ(arrow_bar(in).width, 2 + 2 * 2);
    // A short track keeps the thumb no longer than the track.
    in.list_area_height = 60;
    EXPECT_EQ(arrow_bar(in).thumb_length, 30);
    // Without arrows, the ends of the bar are track.
    in.arrows = false;
    in.list_area_height = 304;
    const ArrowBar plain = arrow_bar(in);
    EXPECT_EQ(plain.arrow_height, 0);
    in.viewport_y = -1000;
    const ArrowBar moved = arrow_bar(in);
    // Scrolled by 1000 of 2399700 px, the thumb has left the top by about 0.1 px, so a press at 0
    // hits the track above it.
    EXPECT_EQ(arrow_press_mode(0, plain.arrow_height, 304, moved.thumb_y, moved.thumb_length), 3);

    EXPECT_DOUBLE_EQ(arrow_thumb_centre(11, 3, 1.5), 5);
    // 1 and 2 are the arrows, 3 and 4 the track before and after the thumb, 5 the thumb itself.
    // Starts are included and ends are not: the lower arrow begins at 304 - 15 = 289, and the
    // thumb covers 100 up to just below 156.
    EXPECT_EQ(arrow_press_mode(14, 15, 304, 100, 56), 1);
    EXPECT_EQ(arrow_press_mode(289, 15, 304, 100, 56), 2);
    EXPECT_EQ(arrow_press_mode(99, 15, 304, 100, 56), 3);
    EXPECT_EQ(arrow_press_mode(156, 15, 304, 100, 56), 4);
    EXPECT_EQ(arrow_press_mode(155, 15, 304, 100, 56), 5);
}

TEST(LevelArithmetic, ScrollClampAndTooltipPlace) {
    // The step is subtracted and the result held between -limit and 0: -90 - 24 = -114 becomes
    // -100. A negative limit leaves nothing to scroll, and NaN ends at the far end.
    EXPECT_EQ(scrolled_viewport_y(0, 24, 100), -24);
    EXPECT_EQ(scrolled_viewport_y(-90, 24, 100), -100);
    EXPECT_EQ(scrolled_viewport_y(-10, -24, 100), 0);
    EXPECT_EQ(scrolled_viewport_y(0, 24, -30), 0);
    EXPECT_EQ(scrolled_viewport_y(0, std::nan(""), 100), -100);

    EXPECT_EQ(tooltip_box_x(10, 0, true, 300, 100), 16);
    EXPECT_EQ(tooltip_box_x(10, 250, false, 300, 100), 194);
    EXPECT_EQ(tooltip_box_x(10, 0, true, 20, 100), 6);
    // The box goes 2 px below the row, 100 + 24 + 2, or 2 px above it when the view ends too soon,
    // 350 - 40 - 2. When neither place fits, it starts at 0.
    EXPECT_EQ(tooltip_box_y(100, 24, 40, 400), 126);
    EXPECT_EQ(tooltip_box_y(350, 24, 40, 400), 308);
    EXPECT_EQ(tooltip_box_y(20, 24, 400, 400), 0);
}

TEST(LevelArithmetic, IntegerConversionSaturates) {
    // Converting NaN or a double beyond the range to an integer is undefined in C++, so these
    // values need a fixed result of their own.
    EXPECT_EQ(level_int(std::nan("")), 0);
    EXPECT_EQ(level_int(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(level_int(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(level_int(-2.7), -2);
    EXPECT_EQ(level_round(-2.5), -3);
}

}  // namespace
}  // namespace kvn
