/*
 * Checks on a real X display that a held picture hides a window while it moves and redraws, and
 * that its pixels remain after release until the window draws. The helpers paint windows, read
 * single pixels back from the screen and find the covering window by its geometry. Each read waits
 * for a reply, so the requests sent before it on the same connection have been carried out by
 * then.
 */
#include "x11/x11_screen_hold.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "platform_test_support.h"

namespace kvn {
namespace {

// Used as raw pixel values for drawing and compared with what screen_pixel reads back.
constexpr std::uint32_t red = 0xFF0000u, green = 0x00FF00u, blue = 0x0000FFu;

std::uint32_t screen_pixel(const test::X11TestDisplay& display, std::int16_t x, std::int16_t y) {
    // Reads from the root window, whose image includes the visible windows on top of it. The
    // result is therefore what the screen shows and not what one window has drawn.
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(display.connection,
                            xcb_get_image(display.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, display.link.root, x, y, 1,
                                          1, ~0u),
                            nullptr),
        &std::free);
    // The failure value has bits above the lower 24, which real results have masked off, so it
    // can't be mistaken for a colour.
    if (!image || xcb_get_image_data_length(image.get()) < 4) return 0xDEADBEEF;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel & 0xFFFFFFu;
}

void paint(const test::X11TestDisplay& display, xcb_window_t window, std::uint32_t colour) {
    const xcb_gcontext_t gc = xcb_generate_id(display.connection);
    xcb_create_gc(display.connection, gc, window, XCB_GC_FOREGROUND, &colour);
    // Larger than any window of this test; the server clips it to the window, so the caller needs
    // no size.
    const xcb_rectangle_t all{0, 0, 200, 200};
    xcb_poly_fill_rectangle(display.connection, window, gc, 1, &all);
    xcb_free_gc(display.connection, gc);
}

// A corner of the screen the other tests' windows leave alone.
constexpr std::int16_t x0 = 1700, y0 = 900;

// The topmost window at the place, the held picture while there is one.
xcb_window_t topmost_at(const test::X11TestDisplay& display, std::int16_t x, std::int16_t y, std::uint16_t width,
                        std::uint16_t height) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(display.connection, xcb_query_tree(display.connection, display.link.root), nullptr),
        &std::free);
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The server lists children from bottom to top, so the search starts at the end. Only an exact
    // match of place and size counts, and 0 means there was none.
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(display.connection, xcb_get_geometry(display.connection, children[i]), nullptr),
            &std::free);
        if (geometry && geometry->x == x && geometry->y == y && geometry->width == width &&
            geometry->height == height)
            return children[i];
    }
    return 0;
}

// The window drawn red with a green background grows up by 20 pixels; the window manager's
// steps are left out, what shows of them is covered.
TEST(X11ScreenHold, TheOldPictureStaysUntilTheWindowDrawsAgain) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    std::optional<QCoreApplication> application;
    int argc = 1;
    char name[] = "kvn_platform_tests";
    char* argv[] = {name, nullptr};
    // Qt allows one application object at a time, so this makes one only if the test runner has
    // not.
    if (!QCoreApplication::instance()) application.emplace(argc, argv);
    xcb_connection_t* c = display->connection;
    const xcb_window_t window = xcb_generate_id(c);
    // The window starts as 60×40 at y = 920 and later becomes 60×60 at y = 900. The probe 40 below
    // y0 is inside it both times; the one 10 below y0 is inside only after it has grown.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, display->link.root, x0, y0 + 20, 60, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &green);
    xcb_map_window(c, window);
    paint(*display, window, red);
    ASSERT_EQ(screen_pixel(*display, x0 + 20, y0 + 40), red);
    // Whatever the screen shows above the window is noted before the hold, to be compared while
    // the picture covers the place.
    const std::uint32_t beside = screen_pixel(*display, x0 + 20, y0 + 10);

    X11ScreenHold hold;
    // A missing window and an empty link are both refused, and neither may keep the proper hold
    // after them from working.
    EXPECT_FALSE(hold.hold(display->link, 0, {x0, y0, 60, 60}, green));
    EXPECT_FALSE(hold.hold(X11Link{}, window, {x0, y0, 60, 60}, green));
    ASSERT_TRUE(hold.hold(display->link, window, {x0, y0, 60, 60}, green));
    EXPECT_TRUE(hold.holding());
    const xcb_window_t cover = topmost_at(*display, x0, y0, 60, 60);
    ASSERT_NE(cover, 0u) << "the picture covers where the window is and where it goes";
    std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> input(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, cover, XCB_SHAPE_SK_INPUT), nullptr),
        &std::free);
    ASSERT_TRUE(input);
    EXPECT_EQ(xcb_shape_get_rectangles_rectangles_length(input.get()), 0) << "the pointer passes through";

    // Beneath the picture the window moves, grows and draws: none of it shows.
    const std::uint32_t grown[] = {x0, y0, 60, 60};
    // The values are read in the order of the mask's bits, so x, y, width and height have to stay
    // in this order.
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                        XCB_CONFIG_WINDOW_HEIGHT, grown);
    paint(*display, window, blue);
    EXPECT_EQ(screen_pixel(*display, x0 + 20, y0 + 40), red);
    EXPECT_EQ(screen_pixel(*display, x0 + 20, y0 + 10), beside);

    // Taken away, the picture's pixels stay until the window draws: neither its colour nor
    // what it drew while covered (the server kept none of it).
    hold.release();
    EXPECT_FALSE(hold.holding());
    EXPECT_EQ(screen_pixel(*display, x0 + 20, y0 + 40), red);
    EXPECT_EQ(screen_pixel(*display, x0 + 20, y0 + 10), beside);
    // Zero width and height mean up to the window's edges. The server fills the area with the
    // window's background, which is green only if that colour was set again.
    xcb_clear_area(c, 0, window, 0, 0, 0, 0);
    EXPECT_EQ(screen_pixel(*display, x0 + 20, y0 + 40), green) << "the colour is the window's again";

    // A hold nothing ends goes by itself.
    ASSERT_TRUE(hold.hold(display->link, window, {x0, y0 - 10, 60, 70}, green));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hold.holding() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(hold.holding());
    xcb_destroy_window(c, window);
    // No reply is awaited after this, so without the flush the destroy request could stay in the
    // client's buffer.
    xcb_flush(c);
}

}  // namespace
}  // namespace kvn
