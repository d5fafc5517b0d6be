/*
 * Asks over a short-lived X connection how wide a dialog's frame would be.
 * ask_dialog_frame_extents creates a window that carries the dialog type, sends the request as a
 * client message to the root window, then waits for the property change that announces the answer;
 * frame_extents_read fetches and checks the four values. The event mask and the window type have
 * to be in place before the request goes out. A failed connection and a timeout both end in an
 * empty optional.
 */
#include "x11/x11_frame_extents.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "x11/x11_workarea.h"

namespace kvn {

namespace {

struct FrameExtentsFree {
    void operator()(void* p) const { std::free(p); }
};

std::optional<FrameExtents> frame_extents_read(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents) {
    const auto cookie = xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    const std::unique_ptr<xcb_get_property_reply_t, FrameExtentsFree> reply(xcb_get_property_reply(c, cookie, nullptr));
    // A property that is not set still yields a reply, with type None and no data, so the pointer
    // alone proves nothing. The 16 bytes are four values of 32 bits.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    std::uint32_t v[4];
    std::memcpy(v, xcb_get_property_value(reply.get()), sizeof v);
    return FrameExtents{v[0], v[1], v[2], v[3]};
}

}  // namespace

std::optional<FrameExtents> ask_dialog_frame_extents(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> own(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    xcb_connection_t* c = own.get();
    if (!c || xcb_connection_has_error(c)) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return std::nullopt;
    const auto request = x11_intern_atom(c, "_NET_REQUEST_FRAME_EXTENTS", true);
    const auto extents = x11_intern_atom(c, "_NET_FRAME_EXTENTS", false);
    const auto type = x11_intern_atom(c, "_NET_WM_WINDOW_TYPE", false);
    const auto dialog = x11_intern_atom(c, "_NET_WM_WINDOW_TYPE_DIALOG", false);
    if (!request || !extents || !type || !dialog) return std::nullopt;

    // Never mapped: the window manager only tells what frame it would give it.
    const xcb_window_t window = xcb_generate_id(c);
    // Selected at creation, so that the change made in answer to the request below is reported.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, *type, XCB_ATOM_ATOM, 32, 1, &*dialog);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = *request;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    std::optional<FrameExtents> answer;
    while (!answer) {
        // Polled until the queue is empty: the read inside may itself queue further events, and
        // poll() on the socket would not report those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool told = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                              reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == *extents;
            std::free(event);
            if (told) answer = frame_extents_read(c, window, *extents);
        }
        if (answer || xcb_connection_has_error(c)) break;
        // The cast drops fractions: with 0.7 ms left the count is 0 and the wait ends. A negative
        // value must not reach poll(), which would then wait without limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return answer;
}

}  // namespace kvn
