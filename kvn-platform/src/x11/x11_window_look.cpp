#include "x11/x11_window_look.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "x11/x11_shared_pictures.h"
#include "x11/x11_window_properties.h"
#include "x11/x11_workarea.h"

namespace kvn {

namespace {

bool window_look_shape_present(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present;
}

// Waits for the server's verdict on one request.
bool window_look_accepted(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

// The pixels sent are 32 bits each: a depth the server stores in another size cannot take them.
bool pixels_of_depth_take_32_bits(xcb_connection_t* connection, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format))
        if (format.data->depth == depth) return format.data->bits_per_pixel == 32;
    return false;
}

std::vector<xcb_rectangle_t> shape_wire_rects(const std::vector<X11ShapeRect>& rects) {
    std::vector<xcb_rectangle_t> wire;
    wire.reserve(rects.size());
    for (const auto& r : rects) {
        wire.push_back({static_cast<std::int16_t>(std::clamp(r.x, -32768, 32767)),
                        static_cast<std::int16_t>(std::clamp(r.y, -32768, 32767)),
                        static_cast<std::uint16_t>(std::clamp(r.width, 0, 65535)),
                        static_cast<std::uint16_t>(std::clamp(r.height, 0, 65535))});
    }
    return wire;
}

}  // namespace

bool set_input_shape_x11(const X11Link& link, std::uint32_t window, const std::vector<X11ShapeRect>& rects) {
    if (!x11_link_usable(link) || window == 0 || !window_look_shape_present(link.connection)) return false;
    const std::vector<xcb_rectangle_t> wire = shape_wire_rects(rects);
    const auto cookie = xcb_shape_rectangles_checked(link.connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                                                     XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                                                     static_cast<std::uint32_t>(wire.size()), wire.data());
    return window_look_accepted(link.connection, cookie);
}

bool clear_input_shape_x11(const X11Link& link, std::uint32_t window) {
    if (!x11_link_usable(link) || window == 0 || !window_look_shape_present(link.connection)) return false;
    const auto cookie =
        xcb_shape_mask_checked(link.connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_PIXMAP_NONE);
    return window_look_accepted(link.connection, cookie);
}

// Not awaited: an opening sends it on its way to the first frame.
bool set_visible_shape_x11(const X11Link& link, std::uint32_t window, const std::vector<X11ShapeRect>& rects) {
    if (!x11_link_usable(link) || window == 0 || !window_look_shape_present(link.connection)) return false;
    const std::vector<xcb_rectangle_t> wire = shape_wire_rects(rects);
    xcb_shape_rectangles(link.connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window,
                         0, 0, static_cast<std::uint32_t>(wire.size()), wire.data());
    return xcb_flush(link.connection) > 0;
}

bool clear_visible_shape_x11(const X11Link& link, std::uint32_t window) {
    if (!x11_link_usable(link) || window == 0 || !window_look_shape_present(link.connection)) return false;
    xcb_shape_mask(link.connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
    return xcb_flush(link.connection) > 0;
}

std::uint32_t opacity_cardinal(double opacity) {
    if (!(opacity > 0)) return 0;  // also not a number
    if (opacity >= 1) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(std::round(opacity * 4294967295.0));
}

// Sent without waiting for the server: a showing sets the opacity on its way to the first
// frame, and a refusal (a window gone) changes nothing the caller could mend. Without a
// compositor the answer is false, so that no fade runs that nobody could see.
bool set_window_opacity_x11(const X11Link& link, std::uint32_t window, double opacity) {
    if (!x11_link_usable(link) || window == 0) return false;
    const auto atom = x11_known_atom(link.connection, "_NET_WM_WINDOW_OPACITY", false);
    if (!atom) return false;
    const bool running = compositor_running(link);
    const std::uint32_t value = opacity_cardinal(opacity);
    if (value == 0xFFFFFFFFu) {
        xcb_delete_property(link.connection, window, *atom);
    } else if (running) {
        xcb_change_property(link.connection, XCB_PROP_MODE_REPLACE, window, *atom, XCB_ATOM_CARDINAL, 32, 1, &value);
    } else {
        return false;
    }
    return xcb_flush(link.connection) > 0 && running;
}

bool set_window_background_x11(const X11Link& link, std::uint32_t window, std::optional<std::uint32_t> rgb) {
    if (!x11_link_usable(link) || window == 0) return false;
    // Opaque in a 32-bit visual's premultiplied pixel; a 24-bit visual ignores the top byte.
    const std::uint32_t value = rgb ? (0xFF000000u | (*rgb & 0xFFFFFFu)) : std::uint32_t{XCB_BACK_PIXMAP_NONE};
    xcb_change_window_attributes(link.connection, window, rgb ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP, &value);
    return xcb_flush(link.connection) > 0;
}

std::optional<std::uint8_t> window_depth_x11(const X11Link& link, std::uint32_t window) {
    if (!x11_link_usable(link) || window == 0) return std::nullopt;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(link.connection, xcb_get_geometry(link.connection, window), nullptr), &std::free);
    if (!geometry) return std::nullopt;
    return geometry->depth;
}

bool set_window_background_picture_x11(const X11Link& link, std::uint32_t window, std::uint8_t depth,
                                       const std::uint8_t* pixels, std::uint16_t width, std::uint16_t height,
                                       std::size_t stride) {
    if (!x11_link_usable(link) || window == 0 || !pixels || width == 0 || height == 0) return false;
    if ((depth != 32 && depth != 24) || !pixels_of_depth_take_32_bits(link.connection, depth)) return false;
    xcb_connection_t* const c = link.connection;
    const std::size_t row_bytes = std::size_t{width} * 4;
    if (stride < row_bytes) return false;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth, pixmap, window, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    if (!put_shared_picture_x11(link, pixmap, gc, depth, pixels, width, height, stride)) {
        // As many rows a request as the server takes (its limit counts 4-byte units).
        const std::size_t limit = std::size_t{xcb_get_maximum_request_length(c)} * 4;
        const std::size_t room = limit > sizeof(xcb_put_image_request_t) ? limit - sizeof(xcb_put_image_request_t) : 0;
        const std::size_t per_request = stride == row_bytes ? std::max<std::size_t>(1, room / row_bytes) : 1;
        for (std::size_t y = 0; y < height; y += per_request) {
            const auto rows = static_cast<std::uint16_t>(std::min<std::size_t>(per_request, height - y));
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, rows, 0, static_cast<std::int16_t>(y), 0,
                          depth, static_cast<std::uint32_t>(rows * row_bytes), pixels + y * stride);
        }
    }
    // The window holds the pixmap on; the names go now.
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    return xcb_flush(c) > 0;
}

bool request_window_activation_x11(const X11Link& link, std::uint32_t window) {
    if (!x11_link_usable(link) || window == 0) return false;
    const auto atom = x11_known_atom(link.connection, "_NET_ACTIVE_WINDOW", false);
    if (!atom) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = *atom;
    message.data.data32[0] = 2;  // a pager or a direct user action
    const auto cookie = xcb_send_event_checked(
        link.connection, 0, link.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    return window_look_accepted(link.connection, cookie);
}

}  // namespace kvn
