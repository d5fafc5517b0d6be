/*
 * Checks how a pointer button is judged held: from a bare button mask, without an X connection,
 * and against a real X server that receives faked clicks. The link source outlives a single test,
 * so the tests that set it also empty it at their end.
 */
#include "x11/pointer_button.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#ifdef KVN_HAVE_XTEST
#include <xcb/xtest.h>
#endif

#include "own_display.h"

namespace kvn {
namespace {

TEST(PointerButton, OnlyTheFirstThreeButtonsCount) {
    EXPECT_TRUE(main_button_in_mask(0x0100));
    EXPECT_TRUE(main_button_in_mask(0x0200));
    // Button n has bit 7 + n, so 0x0400 is button 3; the modifier bit beside it must not hide it.
    EXPECT_TRUE(main_button_in_mask(0x0400 | 0x0001));
    EXPECT_FALSE(main_button_in_mask(0x0800));  // wheel up
    EXPECT_FALSE(main_button_in_mask(0x1000));  // wheel down
    EXPECT_FALSE(main_button_in_mask(0x00FF));  // modifier keys
}

TEST(PointerButton, WithoutAnX11ConnectionNoButtonIsHeld) {
    set_x11_link_source({});
    EXPECT_FALSE(pointer_button_held());
    // A source that is set but yields no link must answer like an empty one.
    set_x11_link_source([] { return std::optional<X11Link>(); });
    EXPECT_FALSE(pointer_button_held());
    set_x11_link_source({});
}

// On a display of its own: the faked clicks land under the pointer, and on the shared display
// that is often another test's window.
TEST(PointerButton, AsksTheXServer) {
    const test::OwnDisplay display;
    if (!display.running()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(display.name().c_str(), &screen_number);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even on failure, and that too has to be given back.
        xcb_disconnect(connection);
        GTEST_SKIP() << "X display not reachable";
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
    const X11Link link{connection, screens.data->root};
    set_x11_link_source([link] { return std::optional<X11Link>(link); });
    EXPECT_FALSE(pointer_button_held());

#ifdef KVN_HAVE_XTEST
    const auto press = [&](std::uint8_t type, std::uint8_t button) {
        xcb_test_fake_input(connection, type, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Without the flush the request could still sit in xcb's buffer.
        xcb_flush(connection);
    };
    press(XCB_BUTTON_PRESS, 1);
    EXPECT_TRUE(pointer_button_held());
    press(XCB_BUTTON_RELEASE, 1);
    EXPECT_FALSE(pointer_button_held());
    press(XCB_BUTTON_PRESS, 4);
    EXPECT_FALSE(pointer_button_held());
    press(XCB_BUTTON_RELEASE, 4);
#endif
    // Emptied before the disconnect, or the source would go on handing out a closed connection.
    set_x11_link_source({});
    xcb_disconnect(connection);
}

}  // namespace
}  // namespace kvn
