/*
 * Checks startup notification messages, the transient-for property and the keep-above request,
 * partly as plain data and partly on a live X server. The server tests skip without a display and
 * read results back with raw xcb requests. The broadcast test uses two connections, one sending
 * and one listening on the root window, and the listener must have selected its events before the
 * message is sent.
 */
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "x11/x11_window_properties.h"
#include "x11/x11_workarea.h"
#include "platform_test_support.h"

namespace kvn {
namespace {

xcb_window_t properties_new_window(const test::X11TestDisplay& display) {
    const xcb_window_t window = xcb_generate_id(display.connection);
    xcb_create_window(display.connection, XCB_COPY_FROM_PARENT, window, display.link.root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(display.connection);
    return window;
}

// Gives the owner's id, or nothing when the property is absent, has another type or does not hold
// exactly one 32-bit value. The length that xcb reports is in bytes, hence the 4.
std::optional<std::uint32_t> transient_for_of(const test::X11TestDisplay& display, xcb_window_t window) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(display.connection,
                               xcb_get_property(display.connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR,
                                                XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

TEST(StartupNotification, MessageCutIntoTwentyBytePieces) {
    // "remove: ID=" has 11 characters and the id 9, which fills the first piece exactly. The
    // terminating zero still has to be sent, so a second piece of nothing but zeros follows.
    const auto plain = startup_notification_pieces("abcdefghi");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(std::string(plain[0].data(), 20), "remove: ID=abcdefghi");
    EXPECT_EQ(plain[1], (std::array<char, 20>{}));

    const auto quoted = startup_notification_pieces("a b\"c\\d");
    std::string text;
    for (const auto& piece : quoted) text.append(piece.data(), piece.size());
    // An id with a space is put in quotes, and quotes and backslashes inside it get a backslash.
    // That makes 22 characters and a terminator, 23 bytes, so two pieces of 20.
    EXPECT_EQ(text.substr(0, text.find('\0')), "remove: ID=\"a b\\\"c\\\\d\"");
    EXPECT_EQ(text.size(), 40u);
}

TEST(WindowProperties, TransientForAndAboveOnRealWindows) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    const xcb_window_t popup = properties_new_window(*display);
    const xcb_window_t owner = properties_new_window(*display);

    set_transient_for(display->link, popup, true, owner);
    EXPECT_EQ(transient_for_of(*display, popup), owner);
    set_transient_for(display->link, popup, true, 0x100000000ull);  // no X11 id: removed instead
    EXPECT_EQ(transient_for_of(*display, popup), std::nullopt);
    // Set again first, so that the removal in the next call has something to remove.
    set_transient_for(display->link, popup, true, owner);
    set_transient_for(display->link, popup, false, owner);
    EXPECT_EQ(transient_for_of(*display, popup), std::nullopt);
    // Cut to 32 bits this id would name the popup. The property must stay absent, which shows that
    // the id is rejected, not truncated.
    set_transient_for(display->link, 0x100000000ull | popup, true, owner);
    EXPECT_EQ(transient_for_of(*display, popup), std::nullopt);

    // A window without the state is not asked to lose it.
    EXPECT_FALSE(set_window_above(display->link, popup, false));
    EXPECT_TRUE(set_window_above(display->link, popup, true));
    EXPECT_FALSE(set_window_above(X11Link{}, popup, true));

    xcb_destroy_window(display->connection, popup);
    xcb_destroy_window(display->connection, owner);
    xcb_flush(display->connection);
}

TEST(WindowProperties, StartupRemovalBroadcastOnTheRootWindow) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    // Listens as a launcher does.
    auto listener = test::open_x11_test_display();
    ASSERT_TRUE(listener);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Waiting for the check makes a round trip, so the server knows of the listener's interest
    // before the other connection sends. An event sent earlier would not be delivered to it.
    std::free(xcb_request_check(listener->connection,
                                xcb_change_window_attributes_checked(listener->connection, listener->link.root,
                                                                     XCB_CW_EVENT_MASK, &mask)));
    const xcb_window_t window = properties_new_window(*display);
    complete_startup_notification(display->link, window, "kvn 1");

    std::string text;
    const auto begin = x11_intern_atom(listener->connection, "_NET_STARTUP_INFO_BEGIN", false);
    // Collects pieces up to the terminating zero. The wait blocks, and a null event means that the
    // connection broke.
    while (text.find('\0') == std::string::npos) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(listener->connection),
                                                                         &std::free);
        ASSERT_TRUE(event);
        // The high bit marks events sent by another client, as these are, and is masked off before
        // comparing. Property changes on the root arrive here as well and are passed over.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        // Collecting starts at a message of the BEGIN type; once there is text, later pieces are
        // taken whatever their type. This message, 18 characters and a zero, fits into the first.
        if (text.empty() && message->type != begin) continue;
        text.append(reinterpret_cast<const char*>(message->data.data8), 20);
    }
    EXPECT_EQ(text.substr(0, text.find('\0')), "remove: ID=\"kvn 1\"");

    // The id must also be left on the window as a string property, without the quotes that the
    // message needs. The 16 counts units of 4 bytes, so up to 64 bytes are read.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> id(
        xcb_get_property_reply(display->connection,
                               xcb_get_property(display->connection, 0, window,
                                                *x11_intern_atom(display->connection, "_NET_STARTUP_ID", false),
                                                XCB_ATOM_STRING, 0, 16),
                               nullptr),
        &std::free);
    ASSERT_TRUE(id);
    EXPECT_EQ(std::string(static_cast<const char*>(xcb_get_property_value(id.get())),
                          static_cast<std::size_t>(xcb_get_property_value_length(id.get()))),
              "kvn 1");
    xcb_destroy_window(display->connection, window);
    xcb_flush(display->connection);
}

}  // namespace
}  // namespace kvn
