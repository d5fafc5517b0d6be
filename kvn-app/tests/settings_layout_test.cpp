// The settings window's frame arithmetic: the sidebar's width, the stage's share, the page
// scroll bar's handle, drags and wheel turns.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "settings_ui/settings_layout.h"

namespace kvn {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(SettingsLayout, TheSidebarFitsItsTextsAndNeverShrinksBelowItsWidth) {
    struct Case {
        double widest_name, product_name, width;
    } cases[] = {
        {80, 60, 176},       // short names
        {150, 60, 212},      // a long name: 150 + 62
        {149.2, 60, 212},    // rounded up to whole pixels
        {100, 130, 198},     // a long program name: 130 + 68
        {nan, nan, 176},     // nothing measured
        {nan, 120, 188},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.widest_name << " / " << c.product_name);
        EXPECT_EQ(settings_sidebar_width(c.widest_name, c.product_name), c.width);
    }
}

TEST(SettingsLayout, TheStageTakesFortyFivePercentRoundedHalfAway) {
    struct Case {
        double window_width;
        int stage_width;
    } cases[] = {{960, 432}, {1000, 450}, {1001, 450}, {1002, 451}, {1030, 464}, {1041, 468}, {nan, 0},
                 {1e12, std::numeric_limits<int>::max()}};
    for (const Case& c : cases) EXPECT_EQ(settings_stage_width(c.window_width, 176), c.stage_width) << c.window_width;
}

TEST(SettingsLayout, BelowItsLeastWidthTheWindowKeepsThePageAndNarrowsTheStage) {
    struct Case {
        double window_width, sidebar_width;
        int stage_width;
    } cases[] = {
        {959, 176, 431},  // a pixel less than the least 960: the page keeps its 352
        {800, 176, 272},  // 800 - 176 - 352
        {976, 192, 439},  // a wider sidebar's least width: 45 % as above it
        {798, 192, 261},  // its page keeps 976 - 192 - 439 = 345
        {400, 176, 0},    // no room left: no stage
        {0, 176, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window_width << " beside " << c.sidebar_width);
        EXPECT_EQ(settings_stage_width(c.window_width, c.sidebar_width), c.stage_width);
    }
}

TEST(SettingsLayout, TheHandleShowsTheVisibleShareAndRunsBetweenTheBarsEnds) {
    // A page 100 px taller than a 500 px view on a bar of 504.
    EXPECT_DOUBLE_EQ(scroll_handle_length(100, 500, 504), 500.0 / 600.0 * 500.0);
    // A very long page: the handle keeps 32 px; a bar shorter than that keeps its own length.
    EXPECT_DOUBLE_EQ(scroll_handle_length(100000, 500, 504), 32);
    EXPECT_DOUBLE_EQ(scroll_handle_length(100000, 10, 20), 20);
    // Nothing to scroll: no handle.
    EXPECT_EQ(scroll_handle_length(0, 500, 504), 0);
    EXPECT_EQ(scroll_handle_length(-3, 500, 504), 0);

    const double handle = scroll_handle_length(100, 500, 504);
    EXPECT_DOUBLE_EQ(scroll_handle_y(0, 100, 504, handle), 2);
    EXPECT_DOUBLE_EQ(scroll_handle_y(100, 100, 504, handle), 504 - 2 - handle);
    EXPECT_DOUBLE_EQ(scroll_handle_y(50, 100, 504, handle), 2 + (500 - handle) / 2);
    // An offset beyond the content is shown at the end.
    EXPECT_DOUBLE_EQ(scroll_handle_y(400, 100, 504, handle), 504 - 2 - handle);
}

TEST(SettingsLayout, ADragMovesByTheHandlesTravelAndStopsAtTheEnds) {
    const double range = 100, bar = 504, handle = scroll_handle_length(range, 500, bar);
    const double travel = bar - 4 - handle;
    struct Case {
        double at_press, moved, offset;
    } cases[] = {
        {0, travel / 2, 50},         // half the travel: half the range
        {20, -travel / 10, 10},      // up from where the press was
        {0, 3 * travel, 100},        // past the bottom
        {80, -3 * travel, 0},        // past the top
        {0, 0, 0},                   // a press alone does not jump
        {nan, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at_press << " + " << c.moved);
        EXPECT_NEAR(scroll_drag_offset(c.at_press, c.moved, range, bar, handle), c.offset, 1e-9);
    }
    // A handle as long as its bar has no travel: the page stays.
    EXPECT_EQ(scroll_drag_offset(30, 50, 100, 36, 32), 30);
}

TEST(SettingsLayout, TheWheelScrollsWithinThePage) {
    EXPECT_EQ(scroll_wheel_offset(50, 20, 100), 30);   // towards the top
    EXPECT_EQ(scroll_wheel_offset(50, -20, 100), 70);  // towards the bottom
    EXPECT_EQ(scroll_wheel_offset(10, 60, 100), 0);
    EXPECT_EQ(scroll_wheel_offset(90, -60, 100), 100);
    EXPECT_EQ(scroll_wheel_offset(0, -60, 0), 0);
}

}  // namespace
}  // namespace kvn
