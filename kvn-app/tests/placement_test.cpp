// Placement of the menu window, its level columns and the program's other windows, with the
// worked examples in physical pixels.

#include <gtest/gtest.h>

#include <cmath>

#include "placement/cascade.h"
#include "placement/menu_place.h"
#include "placement/monitors.h"
#include "placement/window_place.h"

namespace kvn {
namespace {

// Results are optional indices into the list, so comparing with 1u also fails when nothing was
// found. A monitor's right and bottom edges lie outside it: the first one covers x 0 to 1919, and
// 1920 is the first column of the second.
TEST(PlacementMonitors, PointAndRectangleRules) {
    const std::vector<MonitorRect> side_by_side{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    EXPECT_EQ(monitor_index_at_point(side_by_side, 1920, 10), 1u);  // the shared edge belongs to the right one
    const std::vector<MonitorRect> apart{{0, 0, 1000, 1000}, {1200, 0, 1000, 1000}};
    EXPECT_EQ(monitor_index_at_point(apart, 1100, 500), 0u);  // equally near: the earlier one
    // The second monitor is 50 pixels away and the first 150, so distance decides here; list order
    // settles only a tie.
    EXPECT_EQ(monitor_index_at_point(apart, 1150, 500), 1u);
    // The rectangle spans x 1820 to 2020, so 100 columns lie on either side of 1920. Unlike the
    // tie between distances above, this one goes to the later monitor.
    EXPECT_EQ(monitor_index_for_rect(side_by_side, {1820, 0, 200, 100}), 1u);  // split evenly: the later one
    // From 1700 to 2000, 220 columns lie on the first monitor and 80 on the second: the larger
    // share wins.
    EXPECT_EQ(monitor_index_for_rect(side_by_side, {1700, 0, 300, 100}), 0u);
    // The centre is at x = 1000 + 150 = 1150, horizontally 50 pixels from the second monitor and
    // 150 from the first.
    EXPECT_EQ(monitor_index_for_rect(apart, {1000, 2000, 300, 100}), 1u);  // on none: by the centre
    EXPECT_FALSE(monitor_index_at_point({}, 0, 0));
    EXPECT_FALSE(monitor_index_for_rect({}, {0, 0, 1, 1}));
    // The same point gave the first monitor above. This lookup has no fallback to the nearest one,
    // so a point in the gap belongs to none.
    EXPECT_FALSE(monitor_index_holding_point(apart, 1100, 500));
    EXPECT_EQ(monitor_index_holding_point(apart, 1300, 500), 1u);
}

// Each expected entry is a level's x, counted from level 0's left edge, and the side on which a
// level after it would open (true is left). The flag is worked out for the last level too, though
// nothing follows it.
TEST(PlacementCascade, ChildrenPreferTheirSideFlipAndClamp) {
    struct Case {
        const char* what;
        std::vector<float> widths;
        // The side asked for at the start. A level prefers the side its predecessor used, so a
        // flip carries on until the new side has no room.
        bool opens_left;
        CascadeMetrics metrics;
        // The span the levels must stay in, in the same coordinates as the entries; left is
        // negative when there is room left of level 0.
        float left, right;
        std::vector<CascadeEntry> expected;
    };
    // Clamped: a child at 150 would end at 350, past 300, and one at -150 would start before 0, so
    // it goes to 300 - 200 = 100. Flip: -150 lies outside, so the child goes right to 150; a
    // further level there would end at 300 + 200 = 500, past 400, while left gives 0, hence true.
    // Tolerance: a next level would end at 400, only 0.4 past the span. Gap: 100 + 4 = 104, then
    // 104 + 150 + 4 = 258.
    const Case cases[] = {
        {"overlapping child", {200, 200}, false, {200, 150, 0}, 0, 1000, {{0, false}, {150, false}}},
        {"fits nowhere: clamped into the span", {200, 200}, false, {200, 150, 0}, 0, 300,
         {{0, false}, {100, false}}},
        {"flip for one child, the next prefers the new side", {200, 200}, true, {200, 150, 0}, 0, 400,
         {{0, false}, {150, true}}},
        {"half a pixel of tolerance", {200}, false, {200, 200, 0}, 0, 399.6f, {{0, false}}},
        {"side by side with a gap", {100, 150, 120}, false, {300, 300, 4}, 0, 5000,
         {{0, false}, {104, false}, {258, false}}},
        {"to the left", {200, 100}, true, {300, 300, 4}, -1000, 200, {{0, true}, {-104, true}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cascade_levels(c.widths, c.opens_left, c.metrics, c.left, c.right), c.expected) << c.what;

    // The columns reach from -150 to 200, so the window is 350 wide. Adding the shift of 150 to
    // each x turns coordinates relative to level 0 into window coordinates that start at 0.
    const auto extent = column_extent({{0, true}, {-150, true}}, {200, 200});
    EXPECT_EQ(extent.shift, 150);
    EXPECT_EQ(extent.window_width, 350);
}

TEST(PlacementCascade, OverlapAndAnchors) {
    // A flag marks a level that covers an earlier one; the covered level stays unmarked. The
    // second starts at 150 while the first ends at 200. The third starts at 350, exactly where the
    // second ends, so they only touch. The fourth reaches 100 - 98.4 = 1.6 pixels into the third,
    // which counts.
    EXPECT_EQ(overlap_flags({{0, 0, 200, 100}, {150, 0, 200, 100}, {350, 0, 200, 100}, {351, 98.4f, 10, 10}}),
              (std::vector<bool>{false, true, false, true}));
    // The overlap is 200 - 198.6 = 1.4 pixels and does not count, so the tolerance lies between
    // 1.4 and 1.6.
    EXPECT_EQ(overlap_flags({{0, 0, 200, 100}, {198.6f, 0, 200, 100}}), (std::vector<bool>{false, false}));

    // A level is its height and the offset of its row from the parent's top; a place is y and
    // height. The third level is cut from 900 to 600, and its row at 120 + 50 = 170 leaves too
    // little room, so it starts at 0. In the bottom-anchored call the child's top is 500 - 120 =
    // 380 above the bottom, so its lower edge is at 380 - 300 = 80.
    const std::vector<AnchorLevel> levels{{500, 0}, {300, 120}, {900, 50}};
    // Top-anchored: the child's top level with its row, the tall grandchild pulled up into
    // the window.
    EXPECT_EQ(level_anchor_places(levels, false, 800, 600),
              (std::vector<AnchorPlace>{{0, 500}, {120, 300}, {0, 600}}));
    // Bottom-anchored, y counted from the window's bottom.
    EXPECT_EQ(level_anchor_places({{500, 0}, {300, 120}}, true, 800, 600),
              (std::vector<AnchorPlace>{{0, 500}, {80, 300}}));
}

// An absent snap is an empty optional, which is not the same as a position that happens to lie on
// an edge: a snapped side follows the work area, a plain coordinate does not.
MenuPosition placement_pos(std::int32_t x, std::int32_t y, bool from_bottom = false,
                           std::optional<SnapX> snap_x = std::nullopt, std::optional<SnapY> snap_y = std::nullopt) {
    MenuPosition p;
    p.x = x;
    p.y = y;
    p.from_bottom = from_bottom;
    p.snap_x = snap_x;
    p.snap_y = snap_y;
    return p;
}

// Sets neither a saved position nor a pointer, so a plan made from this input as it stands falls
// back to the corner of corner_monitor. Tests add whichever source they are about.
MenuPlaceInput placement_input(WorkArea work, MonitorRect monitor = {0, 0, 1920, 1080}) {
    MenuPlaceInput in;
    // Monitor rectangle, scale and work area, in that order. The strip by which the work area
    // falls short of the monitor tells on which side the panel is.
    in.monitors = {{monitor, 1.0, work}};
    in.corner_monitor = 0;
    // The level's 300 by 400 are logical pixels: on a monitor with scale 2 they take 600 by 800
    // physical ones.
    in.widths = {300};
    in.first_level_height = 400;
    in.row_height = 26;
    in.cascade = {300, 300, 0};
    return in;
}

TEST(PlacementMenu, CornerByPanelSide) {
    struct Case {
        const char* what;
        WorkArea work;
        bool open_left;
        double x, y;
        bool bottom, left;
    };
    // The menu keeps 8 pixels from the work area's edges. Bottom panel: y = 1040 - 400 - 8 = 632,
    // and opening left x = 1920 - 300 - 8 = 1612. Top panel: y = 30 + 8 = 38. Left panel: x = 48 +
    // 8 = 56; asking for left there moves the menu to the bottom, 1080 - 400 - 8 = 672, but its
    // levels still open right. Right panel: x = 1872 - 300 - 8 = 1564, and the levels open left
    // unasked.
    const Case cases[] = {
        {"bottom panel", {0, 0, 1920, 1040}, false, 8, 632, true, false},
        {"bottom panel, opening left", {0, 0, 1920, 1040}, true, 1612, 632, true, true},
        {"top panel", {0, 30, 1920, 1050}, false, 8, 38, false, false},
        {"left panel", {48, 0, 1872, 1080}, false, 56, 8, false, false},
        {"left panel, opening left", {48, 0, 1872, 1080}, true, 56, 672, true, false},
        {"right panel", {0, 0, 1872, 1080}, false, 1564, 8, false, true},
        {"no panel counts as bottom", {0, 0, 1920, 1080}, false, 8, 672, true, false},
    };
    for (const auto& c : cases) {
        auto in = placement_input(c.work);
        in.open_left = c.open_left;
        const auto plan = plan_menu_place(in, 400);
        // Must be an ASSERT: the plan is an optional and is dereferenced below.
        ASSERT_TRUE(plan) << c.what;
        EXPECT_EQ(plan->x, c.x) << c.what;
        EXPECT_EQ(plan->y, c.y) << c.what;
        EXPECT_EQ(plan->bottom_anchored, c.bottom) << c.what;
        EXPECT_EQ(plan->opens_left, c.left) << c.what;
        EXPECT_FALSE(plan->from_saved);
    }
}

TEST(PlacementMenu, AtThePointerInsideTheWorkArea) {
    const WorkArea work{0, 0, 1920, 1040};
    // At the right edge x is 1920 - 300 = 1620; at the left edge 100 - 300 = -200 becomes 0. From
    // y 900 the menu would end at 1300, past 1040, so it stands on the pointer at 900 - 400 = 500.
    // From 640 it ends at 1040 exactly and still hangs. The pointer at 1070 is on the monitor but
    // below the work area, so the menu ends at 1040 instead.
    struct Case {
        const char* what;
        double px, py;
        bool open_left;
        double x, y;
        bool bottom;
    };
    // Level 0 is 300 wide and 400 high; the window is 400 high.
    const Case cases[] = {
        {"hangs from the pointer, opening right", 500, 300, false, 500, 300, false},
        {"opening left: level 0 ends at the pointer", 500, 300, true, 200, 300, false},
        {"at the right edge: kept inside", 1900, 300, false, 1620, 300, false},
        {"at the left edge, opening left: kept inside", 100, 300, true, 0, 300, false},
        {"near the bottom: stands on the pointer", 500, 900, false, 500, 500, true},
        {"fits below just so", 500, 640, false, 500, 640, false},
        {"below the work area: at its bottom", 500, 1070, false, 500, 640, true},
    };
    for (const auto& c : cases) {
        auto in = placement_input(work);
        in.open_left = c.open_left;
        in.saved = placement_pos(40, 40);  // the pointer goes first
        in.pointer = std::pair{c.px, c.py};
        const auto plan = plan_menu_place(in, 400);
        ASSERT_TRUE(plan) << c.what;
        EXPECT_EQ(plan->x, c.x) << c.what;
        EXPECT_EQ(plan->y, c.y) << c.what;
        EXPECT_EQ(plan->bottom_anchored, c.bottom) << c.what;
        // With a pointer the side asked for is kept as it is, even where the menu had to be pushed
        // back from an edge.
        EXPECT_EQ(plan->opens_left, c.open_left) << c.what;
        EXPECT_FALSE(plan->from_saved) << c.what;
    }
    // On the monitor under the pointer, at that monitor's scale.
    auto in = placement_input(work);
    // At scale 2 level 0 takes 600 by 800 physical pixels: from (3000, 100) it ends at (3600,
    // 900), inside this work area, so the pointer's place is kept.
    in.monitors.push_back({{1920, 0, 3840, 2160}, 2.0, {1920, 0, 3840, 2100}});
    in.pointer = std::pair{3000.0, 100.0};
    const auto plan = plan_menu_place(in, 400);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->monitor, 1u);
    EXPECT_EQ(plan->x, 3000);
    EXPECT_EQ(plan->y, 100);
}

TEST(PlacementMenu, CornerOfThePrimaryMonitorAtItsScale) {
    auto in = placement_input({0, 0, 1920, 1040});
    in.monitors.push_back({{1920, 0, 3840, 2160}, 2.0, {1920, 0, 3840, 2100}});
    in.corner_monitor = 1;
    const auto plan = plan_menu_place(in, 400);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->monitor, 1u);
    // The margin grows with the scale: 1920 + 8 × 2 = 1936. Below, 800 is the height of 400 and 16
    // the margin, both doubled.
    EXPECT_EQ(plan->x, 1936);
    EXPECT_EQ(plan->y, 2100 - 800 - 16);
    EXPECT_EQ(plan->layout.window_width, 600);
    // With no pointer, no saved position and no corner monitor there is nothing to place the menu
    // by, so no plan is made.
    in.corner_monitor.reset();
    EXPECT_FALSE(plan_menu_place(in, 400));
}

TEST(PlacementMenu, SavedPositions) {
    const WorkArea work{0, 0, 1920, 1040};
    struct Case {
        const char* what;
        MenuPosition saved;
        bool second_monitor;
        double x, y;
    };
    // A snapped axis ignores its stored number: x 100 becomes 1920 - 300 = 1620, y 0 becomes 1040
    // - 400 = 640. With from_bottom the stored y is the lower edge: 900 - 400 = 500. Six rows of
    // 26 are 156, so the lowest top is 1040 - 156 = 884. On a single monitor 1920 - 60 = 1860 is
    // the furthest right; with a neighbour, 1720 + 300 = 2020 would cross into it, so the menu
    // returns to 1620.
    const Case cases[] = {
        {"free", placement_pos(500, 300), false, 500, 300},
        {"snapped right", placement_pos(100, 300, false, SnapX::right), false, 1620, 300},
        {"snapped bottom", placement_pos(500, 0, true, std::nullopt, SnapY::bottom), false, 500, 640},
        {"from the bottom edge", placement_pos(500, 900, true), false, 500, 500},
        {"below the work area, room kept for six rows", placement_pos(500, 2000), false, 500, 884},
        {"60 pixels stay on the only monitor", placement_pos(1880, 300), false, 1860, 300},
        {"fully back when it reaches another monitor", placement_pos(1720, 300), true, 1620, 300},
        {"wholly back from a monitor that is gone", placement_pos(2500, 300), false, 1620, 300},
    };
    for (const auto& c : cases) {
        auto in = placement_input(work);
        if (c.second_monitor) in.monitors.push_back({{1920, 0, 1920, 1080}, 1.0, {1920, 0, 1920, 1080}});
        in.saved = c.saved;
        const auto plan = plan_menu_place(in, 400);
        ASSERT_TRUE(plan) << c.what;
        EXPECT_EQ(plan->monitor, 0u) << c.what;
        EXPECT_EQ(plan->x, c.x) << c.what;
        EXPECT_EQ(plan->y, c.y) << c.what;
        EXPECT_EQ(plan->bottom_anchored, c.saved.from_bottom) << c.what;
    }

    // The same right snap on a wider monitor stays flush with its right edge.
    auto wide = placement_input({0, 0, 2560, 1400}, {0, 0, 2560, 1440});
    wide.saved = placement_pos(100, 300, false, SnapX::right);
    EXPECT_EQ(plan_menu_place(wide, 400)->x, 2260);
}

TEST(PlacementMenu, AutomaticDirectionNearTheCentreKeepsTheLastOne) {
    auto in = placement_input({0, 0, 1920, 1040});
    in.last_direction = true;
    // The centre is at 840 + 150 = 990, against 960 for the work area. That is too close to call,
    // so last_direction decides, as both of its values show.
    in.saved = placement_pos(840, 300);  // level 0's centre 30 px right of the work area's
    EXPECT_TRUE(plan_menu_place(in, 400)->opens_left);
    in.last_direction = false;
    EXPECT_FALSE(plan_menu_place(in, 400)->opens_left);
    // Now the centre is at 1010, 50 pixels right of the middle: the menu opens left although
    // last_direction is false. At 760 it is 50 pixels left of it and opens right although
    // last_direction is true.
    in.saved = placement_pos(860, 300);
    EXPECT_TRUE(plan_menu_place(in, 400)->opens_left);
    in.saved = placement_pos(760, 300);
    in.last_direction = true;
    EXPECT_FALSE(plan_menu_place(in, 400)->opens_left);
    // A fixed direction for moved menus overrides the automatic one: at x 100 the menu is far
    // left, where automatic would open right, but open_left holds.
    in.direction_when_moved = true;
    in.open_left = true;
    in.saved = placement_pos(100, 300);
    EXPECT_TRUE(plan_menu_place(in, 400)->opens_left);
}

TEST(PlacementMenu, CornerMenuKeepsItsLevelsInsideTheWorkarea) {
    auto in = placement_input({0, 0, 1000, 1040});
    // Four columns of 300 need 1200 pixels side by side and the work area has 1000, so they cannot
    // simply be laid out in a row.
    in.widths = {300, 300, 300, 300};
    in.cascade = {300, 300, 0};
    const auto plan = plan_menu_place(in, 400);
    ASSERT_TRUE(plan);
    EXPECT_GE(plan->layout.window_x, 0);
    EXPECT_LE(plan->layout.window_x + plan->layout.window_width, 1000);
    // Deeper levels stay right of level 0 where they can.
    EXPECT_GT(plan->layout.entries[1].x, 0);
}

TEST(PlacementMenu, AutomaticBarsFollowTheEdgeTheMenuHangsFrom) {
    struct Case {
        BarPosition position;
        bool bottom_anchored;
        bool at_bottom;
    };
    // Fixed positions are tried with both anchors to show that the anchor has no say in them; only
    // automatic gives two different answers.
    const Case cases[] = {
        {BarPosition::top, true, false},        {BarPosition::top, false, false},
        {BarPosition::bottom, true, true},      {BarPosition::bottom, false, true},
        {BarPosition::automatic, true, true},   {BarPosition::automatic, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bar_at_bottom(c.position, c.bottom_anchored), c.at_bottom)
            << static_cast<int>(c.position) << " " << c.bottom_anchored;
}

TEST(PlacementMenu, AnchoredEdgeAndHeight) {
    // The remembered edge of 100 counts only if it was stored for the same anchor. Otherwise the
    // edge comes from the window's present place: its top at 300, or its bottom at 632 + 400 =
    // 1032. The sum 631.5 + 400.2 = 1031.7 is rounded to 1032.
    EXPECT_EQ(anchored_edge(false, AnchorKind::top, 100, 300, 400), 100);
    EXPECT_EQ(anchored_edge(false, AnchorKind::unset, 100, 300, 400), 300);
    EXPECT_EQ(anchored_edge(true, AnchorKind::top, 100, 632, 400), 1032);
    EXPECT_EQ(anchored_edge(true, AnchorKind::unset, 0, 631.5, 400.2), 1032);

    const WorkArea work{0, 0, 1920, 1040};
    // The window grows upwards from the edge at 1032: y = 1032 - 400 = 632, and the most it can
    // take is the 1032 pixels up to the work area's top. The row height is 24, which gives the
    // smallest height of 6 × 24 = 144 in the last check.
    const auto bottom = menu_vertical_place(true, 1032, work, 1.0, 28, 24, 400, 8);
    EXPECT_EQ(bottom.height, 400);
    EXPECT_EQ(bottom.y, 632);
    EXPECT_EQ(bottom.anchor_edge, 1032);
    EXPECT_EQ(bottom.window_max_height, 1032);
    // At a fractional scale the bottom edge lands on the rounded bottom.
    const auto scaled = menu_vertical_place(true, 1033, work, 1.5, 28, 24, 401, 8.5);
    // 401 × 1.5 = 601.5, rounded to 602 before it is taken from the edge. Rounding y on its own
    // could leave the bottom a pixel off 1033.
    EXPECT_EQ(scaled.y, 1033 - 602);
    EXPECT_EQ(scaled.anchor_edge, 1033);
    EXPECT_EQ(scaled.x, 9);
    // Taller than the room: the room; the top edge stays on its row.
    const auto tall = menu_vertical_place(false, 8, work, 1.0, 28, 24, 2000, 8);
    // The room below the edge: 1040 - 8 = 1032.
    EXPECT_EQ(tall.height, 1032);
    EXPECT_EQ(tall.y, 8);
    EXPECT_EQ(tall.anchor_edge, 8);
    // Never less than six rows, even squeezed against the bottom.
    EXPECT_EQ(menu_vertical_place(false, 1030, work, 1.0, 28, 24, 500, 8).height, 144);
}

TEST(PlacementMenu, MovedMenuSnapsToWorkareaEdges) {
    const WorkArea work{0, 0, 1920, 1040};
    struct Case {
        const char* what;
        MenuPosition moved;
        double scale;
        MenuPosition expected;
    };
    // Snapping moves the coordinate onto the edge and records the side. The right edge counts with
    // the width: 1605 + 300 = 1905 is 15 short of 1920. The reach grows with the scale, so 25
    // pixels are too far at 1.0 but near enough at 1.5. With from_bottom, y is the lower edge, so
    // 1030 and 1100 both become 1040.
    const Case cases[] = {
        {"15 px from the left", placement_pos(15, 300), 1.0, placement_pos(0, 300, false, SnapX::left)},
        {"25 px from the left", placement_pos(25, 300), 1.0, placement_pos(25, 300)},
        {"right edge 10 px inside", placement_pos(1610, 300), 1.0, placement_pos(1620, 300, false, SnapX::right)},
        {"15 px from the right", placement_pos(1605, 300), 1.0, placement_pos(1620, 300, false, SnapX::right)},
        {"near the top", placement_pos(500, 12), 1.0, placement_pos(500, 0, false, std::nullopt, SnapY::top)},
        {"25 px at scale 1.5", placement_pos(25, 300), 1.5, placement_pos(0, 300, false, SnapX::left)},
        {"from the bottom, dropped below it", placement_pos(500, 1100, true), 1.0,
         placement_pos(500, 1040, true, std::nullopt, SnapY::bottom)},
        {"from the bottom, near it", placement_pos(500, 1030, true), 1.0, placement_pos(500, 1040, true, std::nullopt, SnapY::bottom)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(snap_menu_position(c.moved, work, c.scale, 300, 400), c.expected) << c.what;
}

TEST(PlacementMenu, StoredMenuSizeBecomesPercentages) {
    // 450 is 150 % of a width of 300, and 600 is 60 % of the 1000 high work area.
    EXPECT_EQ(menu_size_percents(450, 600, 100, 1000), (SizePercents{150, 60}));
    // Both results are limited: 60 of 300 would be 20 % and is raised to 50, 2000 of 1000 would be
    // 200 % and is cut to 100.
    EXPECT_EQ(menu_size_percents(60, 2000, 100, 1000), (SizePercents{50, 100}));
    EXPECT_EQ(menu_size_percents(1800, 100, 20, 1000), (SizePercents{300, 10}));  // 20 % counts as 50
}

TEST(PlacementWindows, DialogBesideTheMenu) {
    const WorkArea work{0, 0, 1920, 1040};
    // Right of the menu with a gap of 8: 300 + 8 = 308. In the next case the right side has no
    // room, so the dialog goes left: 1620 - 8 - 500 = 1112.
    EXPECT_EQ(dialog_beside_menu(0, 300, 100, 1, 500, 300, work), (WindowPoint{308, 100}));
    EXPECT_EQ(dialog_beside_menu(1620, 1920, 100, 1, 500, 300, work), (WindowPoint{1112, 100}));
    // Neither side fits: 708 + 400 = 1108 passes 1000, and 300 - 8 - 400 = -108 lies before 0. The
    // dialog then covers the menu.
    EXPECT_EQ(dialog_beside_menu(300, 700, 100, 1, 400, 300, {0, 0, 1000, 1040}), (WindowPoint{300, 100}));
    // Taller than the work area: the top stays visible and the bottom runs over. In the next case
    // 900 + 300 passes 1040, so y is 1040 - 300 = 740.
    EXPECT_EQ(dialog_beside_menu(0, 300, 100, 1, 500, 1200, work), (WindowPoint{308, 0}));
    EXPECT_EQ(dialog_beside_menu(0, 300, 900, 1, 500, 300, work), (WindowPoint{308, 740}));
}

TEST(PlacementWindows, CentredAndKeptInside) {
    // Sizes are logical, the point physical. y leaves 40 logical pixels for a frame: (1040 - 600 -
    // 40) / 2 = 200. At scale 2 that is (2080 - 1200 - 80) / 2 = 400, and x = 1920 + (3840 - 1600)
    // / 2 = 3040.
    EXPECT_EQ(center_in_workarea(800, 600, {0, 0, 1920, 1040}, 1), (CenteredWindow{800, 600, {560, 200}}));
    EXPECT_EQ(center_in_workarea(800, 600, {1920, 0, 3840, 2080}, 2), (CenteredWindow{800, 600, {3040, 400}}));
    EXPECT_EQ(center_in_workarea(3000, 2000, {0, 0, 1920, 1040}, 1), (CenteredWindow{1920, 1000, {0, 0}}));
    // A known frame (physical) takes its own room at any scale, not the 40 logical pixels guessed.
    const FrameSize frame{2, 25};
    // x = (1920 - 920 - 2) / 2 = 499 and y = 27 + (1053 - 990 - 25) / 2 = 46. In the next case the
    // size is cut to what the frame leaves: (1920 - 2) / 2 = 959 and (1053 - 25) / 2 = 514.
    EXPECT_EQ(center_in_workarea(460, 495, {0, 27, 1920, 1053}, 2, frame), (CenteredWindow{460, 495, {499, 46}}));
    EXPECT_EQ(center_in_workarea(1056, 640, {0, 27, 1920, 1053}, 2, frame), (CenteredWindow{959, 514, {0, 27}}));
    EXPECT_EQ(center_in_workarea(800, 600, {0, 0, 1920, 1040}, 1, frame), (CenteredWindow{800, 600, {559, 208}}));

    const WorkArea work{0, 0, 1920, 1040};
    // An empty result means the window may stay where it is, so callers need not move it.
    EXPECT_FALSE(keep_inside_workarea(100, 100, 800, 600, work, 1, false));
    EXPECT_FALSE(keep_inside_workarea(-10, 100, 800, 600, work, 1, false));  // within the margin
    // 1300 + 800 = 2100 passes the right edge, so x becomes 1920 - 800 = 1120 and y is kept.
    const auto pushed = keep_inside_workarea(1300, 100, 800, 600, work, 1, false);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->place, (WindowPoint{1120, 100}));
    EXPECT_FALSE(pushed->smaller_size);
    // The last argument asks for centring instead of the shortest push. No frame is allowed for
    // here: y = (1040 - 600) / 2 = 220.
    const auto centred = keep_inside_workarea(5000, 100, 800, 600, work, 1, true);
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->place, (WindowPoint{560, 220}));
    const auto shrunk = keep_inside_workarea(0, 0, 2500, 600, work, 1, false);
    ASSERT_TRUE(shrunk && shrunk->smaller_size);
    EXPECT_EQ(shrunk->smaller_size->first, 1920);
    EXPECT_EQ(shrunk->place, (WindowPoint{0, 0}));
}

TEST(PlacementWindows, RestoredPlaceComesBackInside) {
    const WorkArea work{0, 24, 1600, 976};
    struct Case {
        WindowPoint corner;
        double width, height, scale;
        RestoredWindow kept;
    };
    // The work area ends at y 24 + 976 = 1000. From a larger monitor the height becomes 976 - 40 =
    // 936 and the top 1000 - 936 = 64, which keeps the 40 free above. At scale 2 the limits are
    // 1600 / 2 = 800 and (976 - 80) / 2 = 448. With the known frame of 25 the height is 951 / 2 =
    // 475.5, rounded to 476, and the top is 24 + 25 = 49.
    const Case cases[] = {
        {{200, 100}, 900, 600, 1, {900, 600, {200, 100}}},   // inside: unchanged
        {{200, -19}, 900, 600, 1, {900, 600, {200, 24}}},    // its title bar above the top edge
        {{1000, 100}, 900, 600, 1, {900, 600, {700, 100}}},  // beyond the right edge
        {{-300, 900}, 900, 600, 1, {900, 600, {0, 400}}},    // beyond the left and bottom edges
        {{5000, 3000}, 2400, 1400, 1, {1600, 936, {0, 64}}}, // from a larger monitor: the size too
        {{400, 100}, 900, 600, 2, {800, 448, {0, 100}}},     // at twice the scale
        {{200, 448}, 900, 552, 1, {900, 552, {200, 448}}},   // its bottom on the edge stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(restored_inside_workarea(c.corner, c.width, c.height, work, c.scale), c.kept)
            << c.corner.x << "," << c.corner.y << " " << c.width << "x" << c.height << " @" << c.scale;
    }
    // Too tall for the work area: the known frame's height is kept free, not a guessed one.
    EXPECT_EQ(restored_inside_workarea({200, 100}, 900, 1200, work, 2, FrameSize{2, 25}),
              (RestoredWindow{800, 476, {0, 49}}));
}

TEST(PlacementWindows, ToolkitCoordinateKeepsThePixelInside) {
    // The physical pixel the toolkit makes of a coordinate: origin + round((t - origin) × scale).
    const auto physical = [](std::int32_t origin, double scale, std::int32_t toolkit) {
        // llround rounds halves away from zero, so 3 × 2.5 = 7.5 lands on 8.
        return origin + static_cast<std::int32_t>(std::llround((toolkit - origin) * scale));
    };
    struct Case {
        std::int32_t origin;
        double scale;
        std::int32_t target, low, high, at;  // `at`: the physical pixel it lands on
    };
    // At 1.75 the coordinate 31 gives 54.25, so pixel 54, and 32 gives 56: pixel 55 cannot be
    // reached. At 2.5 the coordinate 2 gives 5 and 3 gives 8, so a limit of 7 leaves 5. On the
    // second monitor 1975 is 55 from its origin and again becomes 56.
    const Case cases[] = {
        {0, 1.75, 55, 55, 900, 56},      // 55 has no coordinate: the next one inside, not 54
        {0, 1.75, 27, 27, 900, 28},
        {0, 2.5, 7, 0, 7, 5},            // at the far edge the one before it, not 8
        {0, 1.75, 55, -100000, 100000, 54},  // no edge near: the nearest
        {0, 1.75, 56, 27, 900, 56},      // reachable: itself
        {1920, 1.75, 1975, 1975, 3000, 1976},  // measured from its monitor's origin
        {0, 1.0, 37, 37, 37, 37},
        {0, 2.0, 37, 37, 37, 36},        // nothing inside: the nearest
    };
    for (const Case& c : cases) {
        const std::int32_t toolkit = toolkit_coordinate_within(c.origin, c.scale, c.target, c.low, c.high);
        // Compares the pixel reached, not the toolkit's number, because the pixel is what must
        // stay between low and high.
        EXPECT_EQ(physical(c.origin, c.scale, toolkit), c.at)
            << c.target << " in " << c.low << "…" << c.high << " at " << c.scale << " from " << c.origin;
    }
}

}  // namespace
}  // namespace kvn
