/*
 * Checks how a monitor's workarea is chosen from the desktop's properties and how size hints are
 * rewritten when a window is placed. Both are tested first as pure functions on plain vectors,
 * then through the X server, where xprop sets the root properties and raw xcb requests read
 * geometry and hints back. The server tests skip without a display. The root properties are shared
 * by all clients of the display, so the test that sets them removes them before and after.
 */
#include "x11/x11_workarea.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform_test_support.h"

namespace kvn {
namespace {

// Two monitors side by side with different heights; the desktop around them is 4480 x 1440.
constexpr MonitorRect left_monitor{0, 0, 1920, 1080};
constexpr MonitorRect right_monitor{1920, 0, 2560, 1440};

TEST(Workarea, ChosenFromTheDesktopsProperties) {
    // Groups of four, x, y, width and height: one for each monitor, with 40 rows taken at the
    // bottom of the left one and 32 at the top of the right one.
    const std::vector<std::uint32_t> per_monitor{0, 0, 1920, 1040, 1920, 32, 2560, 1408};
    struct Case {
        const char* what;
        MonitorRect monitor;
        WorkareaProperties properties;
        WorkArea expected;
    };
    // The properties are the current desktop, the per-monitor list for it and the desktop-wide
    // list with one group per desktop. Cutting {0, 30, 4480, 1410} to the right monitor leaves x
    // 1920 to 4480 and y 30 to 1440, so {1920, 30, 2560, 1410}. A per-monitor list that is present
    // but empty still hides the desktop-wide one: the result is the whole monitor, not 10 x 10. A
    // group that misses the monitor or lacks a value also falls back to the whole monitor.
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

// Both a null link and a link without a connection have to give the full monitor.
TEST(Workarea, WithoutAConnectionTheMonitorIsTheWorkarea) {
    EXPECT_EQ(read_workarea(nullptr, right_monitor), (WorkArea{1920, 0, 2560, 1440}));
    const X11Link none{};
    EXPECT_EQ(read_workarea(&none, right_monitor), (WorkArea{1920, 0, 2560, 1440}));
}

TEST(WindowHints, PlacedWindowKeepsAFixedSizeFixed) {
    // The layout is that of WM_NORMAL_HINTS: flags in slot 0, position and size in 1 to 4,
    // smallest size in 5 and 6, largest in 7 and 8. Flags 16 and 32 say that the two limits are
    // set, 1 and 2 that position and size are.
    std::vector<std::uint32_t> fixed(18, 0);
    fixed[0] = 16 | 32;
    fixed[5] = fixed[7] = 300;
    fixed[6] = fixed[8] = 400;
    // Both limits are 300 x 400, which fixes the size. Placing the window at 320 x 480 has to move
    // both limits along, or they would contradict the new size.
    const auto hints = hints_for_window_place(fixed, 10, 20, 320, 480);
    EXPECT_EQ(hints[0], 16u | 32u | 1u | 2u);
    EXPECT_EQ(hints[1], 10u);
    EXPECT_EQ(hints[4], 480u);
    EXPECT_EQ(hints[5], 320u);
    EXPECT_EQ(hints[8], 480u);

    std::vector<std::uint32_t> free_size(fixed);
    // A largest width of 900 against a smallest of 300 makes the size free, so the limits stay as
    // they were.
    free_size[7] = 900;
    const auto loose = hints_for_window_place(free_size, 10, 20, 320, 480);
    EXPECT_EQ(loose[5], 300u);
    EXPECT_EQ(loose[7], 900u);
    // A window without hints gets fresh ones with just the position and size flags, 1 + 2 = 3.
    EXPECT_EQ(hints_for_window_place({}, 1, 2, 3, 4)[0], 3u);
}

// Gives the shell's status, 0 when xprop succeeded. The output is dropped, as removing an absent
// property is normal during cleanup.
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
    // A failed ASSERT leaves the test before the cleanup at its end, so leftovers of such a run
    // are cleared here first.
    cleanup();
    EXPECT_EQ(read_workarea(&display->link, left_monitor), (WorkArea{0, 0, 1920, 1080}));

    ASSERT_EQ(workarea_xprop("-f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 1"), 0);
    // Two groups for two desktops. Desktop 1 takes the second, 1400 high, and cutting it to the
    // right monitor gives {1920, 0, 2560, 1400}.
    ASSERT_EQ(workarea_xprop("-f _NET_WORKAREA 32c -set _NET_WORKAREA '0,0,4480,1440,0,0,4480,1400'"), 0);
    EXPECT_EQ(read_workarea(&display->link, right_monitor), (WorkArea{1920, 0, 2560, 1400}));

    // The D1 in the name is the current desktop's number. _NET_WORKAREA is still set, so the
    // results below show that the per-monitor list wins over it.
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
    // Asked on the same connection after the configure request, so the answer already includes it.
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

// Reads up to 18 values and returns fewer if the property is shorter, none if it is absent, since
// its format is then 0. The reported length is in bytes, hence the division by 4.
std::vector<std::uint32_t> hints_test_read(xcb_connection_t* c, xcb_window_t window) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// Replaces the whole property, as a toolkit does when it writes its hints anew.
void hints_test_write(xcb_connection_t* c, xcb_window_t window, std::vector<std::uint32_t> hints) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
}

// The kept hints stand in for the window's only while they fix its size: then whatever the
// toolkit wrote in between is overwritten anyway; else the window's own are read.
TEST(WindowHints, KeptHintsStandInOnlyForAFixedSize) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    xcb_connection_t* c = display->connection;
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed size" : "free size");
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, display->link.root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        std::vector<std::uint32_t> own(18, 0);
        own[0] = 16 | 32 | 512;  // both limits and a gravity, as the toolkit writes them
        own[5] = own[6] = own[7] = 50;
        // Equal limits fix the size at 50 x 50. With 90 the height may vary from 50 to 90, which
        // is enough to make the size free.
        own[8] = fixed ? 50 : 90;
        own[17] = 10;
        hints_test_write(c, window, own);
        // Filled by the first configure call and handed to the second, which decides from it
        // whether the window's property has to be read again.
        WrittenSizeHints written;
        ASSERT_TRUE(configure_window_x11(display->link, window, 120, 80, 333, 222, &written));
        EXPECT_EQ(written.window, window);
        // The kept copy must match the property word for word, or a later call that relies on it
        // would write back something the window never had.
        EXPECT_EQ(hints_test_read(c, window), std::vector<std::uint32_t>(written.hints.begin(), written.hints.end()));

        // The toolkit writes its own in between: another fixed size, or a new largest height.
        if (fixed) {
            own[5] = own[7] = 60;
            own[6] = own[8] = 60;
        } else {
            own[8] = 700;
        }
        hints_test_write(c, window, own);
        ASSERT_TRUE(configure_window_x11(display->link, window, 130, 90, 340, 230, &written));
        const auto now = hints_test_read(c, window);
        ASSERT_EQ(now.size(), 18u);
        // The limits and gravity flags survive both calls, and position and size are added once,
        // since flags are combined bit by bit.
        EXPECT_EQ(now[0], 16u | 32u | 512u | 1u | 2u);
        EXPECT_EQ(now[1], 130u);
        EXPECT_EQ(now[4], 230u);
        EXPECT_EQ(now[17], 10u);
        EXPECT_EQ(now[5], fixed ? 340u : 50u);
        // In the free case 700 shows that the window's own hints were read again; the kept ones
        // would have given 90. In the fixed case the limits follow the new size, and nothing of
        // the 60 x 60 written in between remains.
        EXPECT_EQ(now[8], fixed ? 230u : 700u);
        xcb_destroy_window(c, window);
    }
    xcb_flush(c);
}

}  // namespace
}  // namespace kvn
