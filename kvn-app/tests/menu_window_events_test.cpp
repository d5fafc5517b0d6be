/*
 * Checks the window's event helpers as plain values, without opening a window: scale factor,
 * pointer motion, bare modifier keys and wheel steps.
 */
#include <gtest/gtest.h>

#include <Qt>

#include <cmath>
#include <limits>

#include "menu_window/window_events.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;

TEST(MenuWindowEvents, ABrokenScaleFactorKeepsTheLastValidOne) {
    MenuWindowEventState state;
    EXPECT_TRUE(set_window_scale_factor(state, 2.0));
    // Each refused value must leave 2.0 in place, so the position below is still halved: 300
    // becomes 150 and 50 becomes 25.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(set_window_scale_factor(state, bad)) << bad;
        EXPECT_EQ(state.scale_factor, 2.0);
    }
    EXPECT_EQ(logical_position(state, QPointF(300, 50)), QPointF(150, 25));
}

TEST(MenuWindowEvents, SustainedMotionCountsAsMovingAgain) {
    const auto start = std::chrono::steady_clock::time_point{} + 1h;
    PointerMotionTracker fast;
    int moved_at = -1;
    // Events 100 ms apart add up until index 7, at 700 ms, and that success also sets the count
    // back to zero. Gaps of 250 ms, tried below, do not add up even over 20 events.
    for (int i = 0; i < 8 && moved_at < 0; ++i) {
        if (fast.motion(start + i * 100ms)) moved_at = i;
    }
    EXPECT_EQ(moved_at, 7);  // the eighth event
    EXPECT_EQ(fast.count, 0u);

    PointerMotionTracker slow;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(slow.motion(start + i * 250ms));

    EXPECT_TRUE(pointer_rests_at_row(QPointF(10, 10), QPointF(10, 22), 26));
    EXPECT_FALSE(pointer_rests_at_row(QPointF(10, 10), QPointF(20, 22), 26));
}

TEST(MenuWindowEvents, BareModifiersAndWheelLines) {
    EXPECT_EQ(bare_modifier_index(Qt::Key_Control), 0u);
    EXPECT_EQ(bare_modifier_index(Qt::Key_Alt), 1u);
    EXPECT_EQ(bare_modifier_index(Qt::Key_Shift), 2u);
    EXPECT_EQ(bare_modifier_index(Qt::Key_Super_R), 3u);
    EXPECT_FALSE(bare_modifier_index(Qt::Key_K));
    // One wheel line moves three rows: 3 * 26 = 78.
    EXPECT_EQ(wheel_line_pixels(1, 26), 78.0);
}

}  // namespace
}  // namespace kvn
