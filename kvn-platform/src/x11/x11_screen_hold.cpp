#include "x11/x11_screen_hold.h"

#include <QByteArray>
#include <QCoreApplication>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "x11/x11_workarea.h"

namespace kvn {

namespace {

constexpr int hold_deadline_ms = 500;

template <typename T>
using HoldReply = std::unique_ptr<T, decltype(&std::free)>;

// Where the window is on the root now; none when the server does not know it.
std::optional<X11ShapeRect> window_on_root(xcb_connection_t* connection, std::uint32_t root, std::uint32_t window) {
    const auto place_cookie = xcb_translate_coordinates(connection, window, root, 0, 0);
    const auto size_cookie = xcb_get_geometry(connection, window);
    HoldReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(connection, place_cookie, nullptr),
                                                   &std::free);
    HoldReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection, size_cookie, nullptr), &std::free);
    if (!place || !size) return std::nullopt;
    return X11ShapeRect{place->dst_x, place->dst_y, size->width, size->height};
}

}  // namespace

X11ScreenHold::X11ScreenHold() {
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, [this] { release(); });
}

X11ScreenHold::~X11ScreenHold() { release(); }

bool X11ScreenHold::hold(const X11Link& link, std::uint32_t window, const X11ShapeRect& to,
                         std::optional<std::uint32_t> colour) {
    release();
    if (!x11_link_usable(link) || window == 0 || !QCoreApplication::instance()) return false;
    xcb_connection_t* c = link.connection;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    const xcb_screen_t* screen = x11_link_screen(link);
    // Without an input shape the picture would take the pointer from the window beneath.
    if (!shape || !shape->present || !screen) return false;
    const auto from = window_on_root(c, link.root, window);
    if (!from) return false;
    const int left = std::max({std::min(from->x, to.x), 0});
    const int top = std::max({std::min(from->y, to.y), 0});
    const int right = std::min<int>(std::max(from->x + from->width, to.x + to.width), screen->width_in_pixels);
    const int bottom = std::min<int>(std::max(from->y + from->height, to.y + to.height), screen->height_in_pixels);
    if (right <= left || bottom <= top) return false;
    const auto width = static_cast<std::uint16_t>(right - left);
    const auto height = static_cast<std::uint16_t>(bottom - top);

    const xcb_pixmap_t picture = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, picture, link.root, width, height);
    const xcb_gcontext_t copy = xcb_generate_id(c);
    const std::uint32_t copy_values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(c, copy, link.root, XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, copy_values);
    xcb_copy_area(c, link.root, picture, copy, static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), 0, 0,
                  width, height);
    xcb_free_gc(c, copy);
    const xcb_window_t cover = xcb_generate_id(c);
    const std::uint32_t cover_values[] = {picture, 1};
    xcb_create_window(c, screen->root_depth, cover, link.root, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, cover_values);
    xcb_free_pixmap(c, picture);  // the window keeps its background
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, cover, 0, 0, 0,
                         nullptr);
    xcb_map_window(c, cover);
    xcb_flush(c);

    link_ = link;
    window_ = window;
    cover_ = cover;
    to_ = to;
    colour_ = colour;
    QCoreApplication::instance()->installNativeEventFilter(this);
    deadline_.start(hold_deadline_ms);
    return true;
}

void X11ScreenHold::release() { end(true); }

void X11ScreenHold::end(bool window_there) {
    if (!cover_) return;
    deadline_.stop();
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    if (x11_link_usable(link_) && !window_there) {
        xcb_destroy_window(link_.connection, cover_);
        xcb_flush(link_.connection);
    } else if (x11_link_usable(link_)) {
        // The window beneath comes out from under the picture: with no background the server
        // leaves the picture's pixels there instead of the colour, until the window draws.
        set_window_background_x11(link_, window_, std::nullopt);
        xcb_destroy_window(link_.connection, cover_);
        if (colour_) set_window_background_x11(link_, window_, colour_);
        xcb_flush(link_.connection);
    }
    cover_ = 0;
    window_ = 0;
}

bool X11ScreenHold::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (!cover_ || type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The window manager's own notice of a place counts too: where the window was already given
    // its size at its mapping, the server sends none of its own.
    switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            if (reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window != window_) break;
            // Where the frame is still to move, the window's picture would be carried along.
            const auto now = window_on_root(link_.connection, link_.root, window_);
            if (!now || *now == to_) release();
            break;
        }
        case XCB_UNMAP_NOTIFY:
            if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == window_) release();
            break;
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window_) end(false);
            break;
        default: break;
    }
    return false;  // the toolkit follows its window too
}

}  // namespace kvn
