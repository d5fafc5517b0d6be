#include "linux/x11_workarea.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform_test_support.h"

namespace kvn {
namespace {

constexpr MonitorRect left_monitor{0, 0, 1920, 1080};
constexpr MonitorRect right_monitor{1920, 0, 2560, 1440};

TEST(Workarea, ChosenFromTheDesktopsProperties) {
    const std::vector<std::uint32_t> per_monitor{0, 0, 1920, 1040, 1920, 32, 2560, 1408};
    struct Case {
        const char* what;
        MonitorRect monitor;
        WorkareaProperties properties;
        WorkArea expected;
    };
    const Case cases[] = {
        {"nothing published", left_monitor, {}, {0, 0, 1920, 1080}},
        {"per-desktop list, left monitor", left_monitor, {1, per_monitor, std::nullopt}, {0, 0, 1920, 1040}},
        {"per-desktop list, right monitor", right_monitor, {1, per_monitor, std::nullopt}, {1920, 32, 2560, 1408}},
        {"one desktop-wide rectangle cut to the monitor", right_monitor,
         {0, std::nullopt, std::vector<std::uint32_t>{0, 30, 4480, 1410}}, {1920, 30, 2560, 1410}},
        {"current desktop beyond the list takes the first", left_monitor,
         {3, std::nullopt, std::vector<std::uint32_t>{0, 0, 1920, 1000, 0, 0, 1920, 900}}, {0, 0, 1920, 1000}},
        {"current desktop in the list", left_monitor,
         {1, std::nullopt, std::vector<std::uint32_t>{0, 0, 1920, 1000, 0, 0, 1920, 900}}, {0, 0, 1920, 900}},
        {"rectangle beside the monitor", right_monitor,
         {0, std::nullopt, std::vector<std::uint32_t>{0, 0, 1920, 1000}}, {1920, 0, 2560, 1440}},
        {"empty per-desktop list", left_monitor,
         {0, std::vector<std::uint32_t>{}, std::vector<std::uint32_t>{0, 0, 10, 10}}, {0, 0, 1920, 1080}},
        {"truncated group ignored", left_monitor,
         {0, std::nullopt, std::vector<std::uint32_t>{0, 0, 1920}}, {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) EXPECT_EQ(workarea_from_properties(c.monitor, c.properties), c.expected) << c.what;
}

TEST(Workarea, WithoutAConnectionTheMonitorIsTheWorkarea) {
    EXPECT_EQ(read_workarea(nullptr, right_monitor), (WorkArea{1920, 0, 2560, 1440}));
    const X11Link none{};
    EXPECT_EQ(read_workarea(&none, right_monitor), (WorkArea{1920, 0, 2560, 1440}));
}

TEST(WindowHints, PlacedWindowKeepsAFixedSizeFixed) {
    std::vector<std::uint32_t> fixed(18, 0);
    fixed[0] = 16 | 32;
    fixed[5] = fixed[7] = 300;
    fixed[6] = fixed[8] = 400;
    const auto hints = hints_for_window_place(fixed, 10, 20, 320, 480);
    EXPECT_EQ(hints[0], 16u | 32u | 1u | 2u);
    EXPECT_EQ(hints[1], 10u);
    EXPECT_EQ(hints[4], 480u);
    EXPECT_EQ(hints[5], 320u);
    EXPECT_EQ(hints[8], 480u);

    std::vector<std::uint32_t> free_size(fixed);
    free_size[7] = 900;
    const auto loose = hints_for_window_place(free_size, 10, 20, 320, 480);
    EXPECT_EQ(loose[5], 300u);
    EXPECT_EQ(loose[7], 900u);
    EXPECT_EQ(hints_for_window_place({}, 1, 2, 3, 4)[0], 3u);
}

int workarea_xprop(const std::string& arguments) {
    return std::system(("xprop -root " + arguments + " >/dev/null 2>&1").c_str());
}

// One test sets and removes the root properties, so parallel tests never see them half set.
TEST(Workarea, ReadFromTheRootWindow) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    const auto cleanup = [] {
        workarea_xprop("-remove _NET_CURRENT_DESKTOP");
        workarea_xprop("-remove _GTK_WORKAREAS_D1");
        workarea_xprop("-remove _NET_WORKAREA");
    };
    cleanup();
    EXPECT_EQ(read_workarea(&display->link, left_monitor), (WorkArea{0, 0, 1920, 1080}));

    ASSERT_EQ(workarea_xprop("-f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 1"), 0);
    ASSERT_EQ(workarea_xprop("-f _NET_WORKAREA 32c -set _NET_WORKAREA '0,0,4480,1440,0,0,4480,1400'"), 0);
    EXPECT_EQ(read_workarea(&display->link, right_monitor), (WorkArea{1920, 0, 2560, 1400}));

    ASSERT_EQ(workarea_xprop("-f _GTK_WORKAREAS_D1 32c -set _GTK_WORKAREAS_D1 '0,0,1920,1040,1920,32,2560,1408'"), 0);
    EXPECT_EQ(read_workarea(&display->link, left_monitor), (WorkArea{0, 0, 1920, 1040}));
    EXPECT_EQ(read_workarea(&display->link, right_monitor), (WorkArea{1920, 32, 2560, 1408}));
    cleanup();
}

TEST(WindowHints, ConfigureWindowMovesAndSizes) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    xcb_connection_t* c = display->connection;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, display->link.root, 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    ASSERT_TRUE(configure_window_x11(display->link, window, 120, 80, 333, 222));
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->x, 120);
    EXPECT_EQ(geometry->y, 80);
    EXPECT_EQ(geometry->width, 333);
    EXPECT_EQ(geometry->height, 222);
    xcb_destroy_window(c, window);
    xcb_flush(c);
}

}  // namespace
}  // namespace kvn
