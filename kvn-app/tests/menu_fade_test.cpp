#include "menu_fade/fade_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvn {
namespace {

TEST(InactiveLook, DimmedOnlyWhenAMenuOnScreenLostItsFocusUnexplained) {
    const InactiveLookFacts lost{true, true, false, false, false, false, false};
    EXPECT_TRUE(menu_looks_inactive(lost));
    const struct {
        const char* what;
        bool InactiveLookFacts::* flag;
        bool value;
    } keep_active[] = {
        {"hidden", &InactiveLookFacts::menu_shown, false},
        {"never focused", &InactiveLookFacts::focus_seen, false},
        {"focused", &InactiveLookFacts::has_focus, true},
        {"pinned", &InactiveLookFacts::pinned, true},
        {"app menu open", &InactiveLookFacts::app_menu_open, true},
        {"button recheck", &InactiveLookFacts::button_recheck_running, true},
        {"program starting", &InactiveLookFacts::program_start_pending, true},
    };
    for (const auto& c : keep_active) {
        InactiveLookFacts facts = lost;
        facts.*c.flag = c.value;
        EXPECT_FALSE(menu_looks_inactive(facts)) << c.what;
    }
}

TEST(OpacityFade, EasesFromStartToTarget) {
    EXPECT_DOUBLE_EQ(fade_duration_seconds(0, 1), 0.12);
    EXPECT_DOUBLE_EQ(fade_duration_seconds(1, 0.5), 0.06);
    EXPECT_DOUBLE_EQ(fade_duration_seconds(0.3, 0.3), 0);

    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    const FadeCourse out{1.0, 0.0, t0, std::chrono::duration<double>(0.12)};
    const auto at = [&](double seconds) {
        return t0 + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(seconds));
    };
    const struct {
        double seconds;
        double opacity;
        bool done;
    } ticks[] = {
        {-1.0, 1.0, false},     // the clock went backwards: still at the start
        {0.0, 1.0, false},
        {0.03, 0.84375, false},  // p = 0.25: 1 − p²(3 − 2p)
        {0.06, 0.5, false},
        {0.12, 0.0, true},
        {5.0, 0.0, true},
    };
    for (const auto& t : ticks) {
        const FadeTick tick = fade_tick(out, at(t.seconds));
        EXPECT_NEAR(tick.opacity, t.opacity, 1e-9) << t.seconds;
        EXPECT_EQ(tick.done, t.done) << t.seconds;
    }
    const FadeCourse instant{0.2, 0.7, t0, std::chrono::duration<double>(0)};
    EXPECT_EQ(fade_tick(instant, t0).done, true);
    EXPECT_DOUBLE_EQ(fade_tick(instant, t0).opacity, 0.7);
}

TEST(InputShape, LevelRectsFollowTheWindowsAnchor) {
    const std::vector<ShapeColumn> levels{
        {0, 0, 300, 500, false},
        {290, 40, 250, 2000, false},  // taller than a level may be
        {530, 80, 250, 100, true},    // still loading
    };
    const ShapeWindow top{900, false, 1000};
    EXPECT_EQ(level_rects(top, levels, {}),
              (std::vector<LogicalRect>{{0, 0, 300, 500}, {290, 40, 250, 900}}));
    const ShapeWindow bottom{900, true, 1000};
    EXPECT_EQ(level_rects(bottom, levels, {}),
              (std::vector<LogicalRect>{{0, 500, 300, 500}, {290, 60, 250, 900}}));
    // While levels are dragged: the first level, then the frames.
    const std::vector<ShapeColumn> frames{{600, 10, 200, 300, false}};
    EXPECT_EQ(level_rects(top, levels, frames),
              (std::vector<LogicalRect>{{0, 0, 300, 500}, {600, 10, 200, 300}}));
    EXPECT_TRUE(level_rects(top, {}, {}).empty());
}

TEST(InputShape, PhysicalRectsRoundEdgesNotSizes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        LogicalRect logical;
        double scale;
        X11ShapeRect physical;
    } cases[] = {
        {{10, 20, 300, 400}, 1.0, {10, 20, 300, 400}},
        // Edges 0.5 → 1 and 100.5 → 101 (half away from zero): the width stays 100.
        {{0.25, 0, 50, 10}, 2.0, {1, 0, 100, 20}},
        {{1, 1, 1, 1}, 1.5, {2, 2, 1, 1}},  // edges at 1.5 and 3 land on 2 and 3
        // -0.5 → -1 and 19.5 → 20; -1.5 → -2 and 18.5 → 19.
        {{-0.25, -0.75, 10, 10}, 2.0, {-1, -2, 21, 21}},
        {{nan, 0, 10, 10}, 1.0, {0, 0, 0, 10}},
        {{0, 0, 1e12, 10}, 1.0, {0, 0, std::numeric_limits<std::int32_t>::max(), 10}},
        {{-1e12, 0, 2e12, 10}, 1.0,
         {std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max(), 10}},
    };
    for (const auto& c : cases) {
        const auto physical = physical_shape_rects({c.logical}, c.scale);
        ASSERT_EQ(physical.size(), 1u);
        EXPECT_EQ(physical.front(), c.physical) << c.logical.x << " " << c.logical.width << " × " << c.scale;
    }
}

TEST(InputShape, OnlyChangedShapesAreSent) {
    const std::vector<X11ShapeRect> a{{0, 0, 300, 500}};
    const std::vector<X11ShapeRect> b{{0, 0, 300, 500}, {290, 0, 250, 400}};
    std::optional<SentShape> last;

    // Nothing set yet: an empty shape needs nothing.
    EXPECT_EQ(shape_request_for(last, 7, {}), ShapeRequest::none);
    EXPECT_EQ(shape_request_for(last, 7, a), ShapeRequest::set);
    // A refused request is not remembered, so it is tried again.
    last = shape_after_request(ShapeRequest::set, false, 7, a, last);
    EXPECT_EQ(shape_request_for(last, 7, a), ShapeRequest::set);
    last = shape_after_request(ShapeRequest::set, true, 7, a, last);
    EXPECT_EQ(shape_request_for(last, 7, a), ShapeRequest::none);
    EXPECT_EQ(shape_request_for(last, 7, b), ShapeRequest::set);
    EXPECT_EQ(shape_request_for(last, 8, a), ShapeRequest::set);  // another window
    last = shape_after_request(ShapeRequest::none, false, 7, a, last);
    ASSERT_TRUE(last);

    // Emptied: the whole window takes input again, once.
    EXPECT_EQ(shape_request_for(last, 7, {}), ShapeRequest::clear);
    last = shape_after_request(ShapeRequest::clear, true, 7, {}, last);
    EXPECT_FALSE(last);
    EXPECT_EQ(shape_request_for(last, 7, {}), ShapeRequest::none);
    EXPECT_EQ(shape_request_for(last, 7, a), ShapeRequest::set);
}

// Where the window cannot draw transparent space it shows only its levels; the outline
// follows the levels and goes with the need for it (a compositor came), each change once.
TEST(VisibleShape, OutlineFollowsLevelsWhileNeeded) {
    const std::vector<X11ShapeRect> a{{0, 0, 300, 500}};
    const std::vector<X11ShapeRect> b{{0, 0, 300, 500}, {290, 0, 250, 100}};
    std::optional<SentShape> last;
    // One step of the menu: both requests as set_window_shape sends them, each accepted.
    const auto step = [&](const std::vector<X11ShapeRect>& rects, bool outlined) {
        const ShapeRequest outline = outline_request_for(last, 7, rects, outlined);
        const ShapeRequest input = shape_request_for(last, 7, rects);
        last = shape_after_request(input, true, 7, rects, last);
        outline_after_request(outline, true, last);
        return outline;
    };
    const struct {
        const std::vector<X11ShapeRect>* rects;
        bool outlined;
        ShapeRequest outline;
    } course[] = {
        {&a, true, ShapeRequest::set},     // opened without a compositor
        {&a, true, ShapeRequest::none},    // unchanged
        {&b, true, ShapeRequest::set},     // a short sub-level opened
        {&a, true, ShapeRequest::set},     // and closed again
        {&a, false, ShapeRequest::clear},  // a compositor came
        {&b, false, ShapeRequest::none},   // with one nothing is outlined
        {&b, true, ShapeRequest::set},     // it went again, the input shape unchanged
        {nullptr, true, ShapeRequest::clear},  // no level to show: the whole window
        {nullptr, true, ShapeRequest::none},
    };
    const std::vector<X11ShapeRect> none;
    int index = 0;
    for (const auto& c : course) EXPECT_EQ(step(c.rects ? *c.rects : none, c.outlined), c.outline) << "step " << index++;

    // Another window (made anew) starts without an outline; one not sent is sent again.
    last = SentShape{7, a, true};
    EXPECT_EQ(outline_request_for(last, 8, a, true), ShapeRequest::set);
    EXPECT_EQ(outline_request_for(last, 8, a, false), ShapeRequest::none);
    outline_after_request(ShapeRequest::set, false, last);
    EXPECT_EQ(outline_request_for(last, 7, a, true), ShapeRequest::set);
}

}  // namespace
}  // namespace kvn
