// Where the preview window stands beside the menus, and how its zoom gestures move a picture.

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "preview_window/preview_placement.h"
#include "preview_window/preview_zoom.h"

namespace kvn {
namespace {

// Two monitors side by side, 1920 wide each, with a 40-pixel panel at the bottom.
constexpr ScreenRect left_monitor{0, 0, 1920, 1040};
// Covers x 1920 to 3840, so a placement that took a monitor's width for its right end, or 0 for
// its left, gives wrong numbers here.
constexpr ScreenRect right_monitor{1920, 0, 1920, 1040};

// The menus' left edge doubles as the anchor's x. The window starts one row above the anchor:
// anchor_y 200 less the row height 24 gives the y of 176 seen below. Size, scale and direction
// keep their defaults, which lead to 480 × 560 with a gap of 8.
PreviewPlacementInput menus_at(double left, double right, double anchor_y, ScreenRect area) {
    PreviewPlacementInput in;
    in.menus_left = left;
    in.menus_right = right;
    in.anchor = std::pair{left, anchor_y};
    in.row_height = 24;
    in.work_area = area;
    return in;
}

TEST(PreviewPlacement, BesideTheMenusInsideTheWorkArea) {
    struct Case {
        std::string name;
        PreviewPlacementInput in;
        // Physical pixels on the axes of the work area, unlike the logical width and height below;
        // the two only differ once the scale is not 1.
        std::int32_t x;
        std::int32_t y;
        double width;
        double height;
    };
    std::vector<Case> cases;
    // 900 + 8 = 908, and 908 + 480 = 1388 stays within 1920.
    cases.push_back({"room on both sides: right", menus_at(600, 900, 200, left_monitor), 908, 176, 480, 560});
    // On the right 1608 + 480 = 2088 would pass 1920, so the window ends 8 before the menus: 1300
    // - 8 - 480 = 812.
    cases.push_back({"no room right: left", menus_at(1300, 1600, 200, left_monitor), 812, 176, 480, 560});
    // 400 left of the menus, 100 right: the left side, narrower than wanted, ends 8 before them.
    cases.push_back({"narrow left side", menus_at(408, 1812, 200, left_monitor), 0, 176, 400, 560});
    // Only 192 remain on either side after the gap, so the window covers the menus at (1920 - 480)
    // / 2 = 720.
    cases.push_back({"too narrow on both sides: centred", menus_at(200, 1720, 200, left_monitor), 720, 176, 480, 560});
    // 900 - 24 = 876 would end at 1436, below the work area; the top moves up to 1040 - 560 = 480.
    cases.push_back({"near the bottom: lifted", menus_at(600, 900, 900, left_monitor), 908, 480, 480, 560});
    // A work area of 500 is less than the wanted 560: the height is cut to 500 and the top goes to
    // 0.
    auto tall = menus_at(600, 900, 300, ScreenRect{0, 0, 1920, 500});
    cases.push_back({"taller than the work area", tall, 908, 0, 480, 500});
    cases.push_back({"second monitor", menus_at(2000, 2300, 100, right_monitor), 2308, 76, 480, 560});
    // 3608 + 480 = 4088 passes this monitor's end at 3840, hence 3300 - 8 - 480 = 2812.
    cases.push_back({"second monitor, right edge", menus_at(3300, 3600, 100, right_monitor), 2812, 76, 480, 560});
    auto rtl = menus_at(600, 900, 200, left_monitor);
    rtl.right_to_left = true;
    cases.push_back({"right to left: left first", rtl, 112, 176, 480, 560});
    // Left of the menus there are 292 after the gap, too few for 480, while the right side takes
    // the full width.
    auto rtl_full = menus_at(300, 900, 200, left_monitor);
    rtl_full.right_to_left = true;
    cases.push_back({"right to left, no room left: right", rtl_full, 908, 176, 480, 560});
    auto small = menus_at(600, 900, 200, left_monitor);
    small.preview_size = std::pair{100u, 100u};
    cases.push_back({"a small setting gives the least size", small, 908, 176, 320, 240});
    auto scaled = menus_at(600, 900, 200, left_monitor);
    scaled.scale = 2;
    // Twice the pixels: the gap is 16, and the doubled height fills the work area from its top.
    cases.push_back({"scale 2: logical size, physical gap", scaled, 916, 0, 480, 520});
    auto unknown = menus_at(600, 900, 200, left_monitor);
    unknown.work_area.reset();
    // The wanted rectangle at the menus stands in for the work area: no side fits, so it is centred there.
    cases.push_back({"no work area known", unknown, 600, 176, 480, 560});

    for (const Case& c : cases) {
        const PreviewPlacement placed = place_preview(c.in);
        EXPECT_EQ(placed.x, c.x) << c.name;
        EXPECT_EQ(placed.y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(placed.width, c.width) << c.name;
        EXPECT_DOUBLE_EQ(placed.height, c.height) << c.name;
    }
}

// The edge watched is the one the window stands against, and the placement carries the menus'
// edges it was worked out from.
TEST(PreviewPlacement, RemembersWhichMenuEdgeItWatches) {
    const PreviewPlacement right = place_preview(menus_at(600, 900, 200, left_monitor));
    EXPECT_FALSE(right.watch_left_edge);
    EXPECT_TRUE(right.watch_right_edge);
    const PreviewPlacement left = place_preview(menus_at(1300, 1600, 200, left_monitor));
    EXPECT_TRUE(left.watch_left_edge);
    EXPECT_FALSE(left.watch_right_edge);
    EXPECT_EQ(left.menus_left, 1300);
    EXPECT_EQ(left.menus_right, 1600);
}

TEST(PreviewPlacement, RoundingAwayFromZeroAndSaturating) {
    EXPECT_EQ(round_to_pixel(2.5), 3);
    EXPECT_EQ(round_to_pixel(-2.5), -3);
    // 1e12 does not fit 32 bits, and a plain cast of such a double is undefined behaviour, so the
    // limits are returned instead.
    EXPECT_EQ(round_to_pixel(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(round_to_pixel(-1e12), std::numeric_limits<std::int32_t>::min());
}

// Both directions give the same fit, 800 / 4000 = 600 / 3000 = 0.2, so the fitted picture fills
// the area with no margin to reckon with.
PictureView big_picture() {
    PictureView view;
    view.picture_width = 4000;
    view.picture_height = 3000;
    view.area_width = 800;
    view.area_height = 600;
    return view;
}

TEST(PreviewZoom, DoubleClickZoomsToOnePixelAroundThePointerAndBack) {
    PictureView view = big_picture();
    EXPECT_DOUBLE_EQ(picture_fit(view), 0.2);
    // The pointer is over picture point 400 / 0.2 = 2000, 300 / 0.2 = 1500. At zoom 1 that point
    // stays put if the picture starts at 400 - 2000 = -1600 and 300 - 1500 = -1200.
    const auto in = toggle_picture_zoom(view, 400, 300);
    ASSERT_TRUE(in);
    EXPECT_DOUBLE_EQ(in->zoom, 1);
    EXPECT_TRUE(in->wants_full_picture);
    // The picture's centre stays under the pointer.
    EXPECT_DOUBLE_EQ(in->offset_x, -1600);
    EXPECT_DOUBLE_EQ(in->offset_y, -1200);
    // The toggle returns the new state and the caller stores it; the second toggle zooms out only
    // because the view now holds zoom 1.
    view.zoom = in->zoom;
    view.offset_x = in->offset_x;
    view.offset_y = in->offset_y;
    const auto out = toggle_picture_zoom(view, 400, 300);
    ASSERT_TRUE(out);
    // Zoom 0 stands for "fitted", not for a size of nothing, and goes with offsets of 0.
    EXPECT_EQ(out->zoom, 0);
    EXPECT_EQ(out->offset_x, 0);
    EXPECT_EQ(out->offset_y, 0);
}

TEST(PreviewZoom, SmallPicturesAndWheelSteps) {
    PictureView small;
    small.picture_width = 100;
    small.picture_height = 100;
    small.area_width = 800;
    small.area_height = 600;
    // The picture already fits at zoom 1, so there is nothing to zoom into: the answer holds a
    // value, but it stays fitted.
    const auto toggled = toggle_picture_zoom(small, 10, 10);
    ASSERT_TRUE(toggled);
    EXPECT_EQ(toggled->zoom, 0);
    EXPECT_FALSE(toggled->wants_full_picture);

    const PictureView view = big_picture();
    // From the fit a step out goes no further, a step in leads from 0.2 to 0.25, and many steps
    // stop at the maximum.
    EXPECT_EQ(wheel_picture_zoom(view, -1, 0, 0)->zoom, 0);
    EXPECT_DOUBLE_EQ(wheel_picture_zoom(view, 1, 0, 0)->zoom, 0.25);
    EXPECT_DOUBLE_EQ(wheel_picture_zoom(view, 40, 0, 0)->zoom, picture_zoom_max);

    // Without sizes no fit can be worked out, so both gestures return no value.
    PictureView empty;
    EXPECT_FALSE(toggle_picture_zoom(empty, 0, 0));
    EXPECT_FALSE(wheel_picture_zoom(empty, 1, 0, 0));
}

TEST(PreviewZoom, PagesKeepThePointInAPageOrInTheGap) {
    const std::array<float, 3> ratios{1.0f, 1.0f, 1.0f};
    PageView view;
    view.natural_width = 1000;
    view.display_width = 500;
    // 524 is the page width of 500 plus 12 on both sides, the same 12 that lies above the first
    // page.
    view.view_width = 524;
    view.view_height = 400;
    view.height_ratios = ratios;
    // 100 into the first page at width 500 becomes 200 into it at width 1000.
    const PageZoom in = toggle_page_zoom(view, 0, 112);
    EXPECT_EQ(in.zoom, 1);
    // Page top 12, plus 200 into the enlarged page, less the pointer's 112: scrolled to 100, the
    // same spot is under the pointer.
    EXPECT_DOUBLE_EQ(in.scroll_y, 12 + 200 - 112);
    // A point in the gap above a page keeps its place in the gap.
    const PageZoom gap = toggle_page_zoom(view, 0, 6);
    // Gaps do not grow with the zoom: 6 into the gap stays 6, so nothing scrolls.
    EXPECT_DOUBLE_EQ(gap.scroll_y, 0);
    EXPECT_DOUBLE_EQ(wheel_page_zoom(view, 40, 0, 0).zoom, page_zoom_max);

    PageView fitted = view;
    // The pages are already shown at their natural width, so the toggle keeps them fitted.
    fitted.natural_width = 500;
    EXPECT_EQ(toggle_page_zoom(fitted, 0, 0).zoom, 0);
}

}  // namespace
}  // namespace kvn
