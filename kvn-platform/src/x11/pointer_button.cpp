/*
 * Asks the X server for the pointer's state in one blocking query that serves both the button test
 * and the position. The overload without arguments first gets the connection from a registered
 * source, kept under a mutex because registering and asking may happen on different threads.
 */
#include "x11/pointer_button.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace kvn {

namespace {

std::mutex x11_link_mutex;
std::function<std::optional<X11Link>()> x11_link_source;

}  // namespace

void set_x11_link_source(std::function<std::optional<X11Link>()> source) {
    std::lock_guard lock(x11_link_mutex);
    x11_link_source = std::move(source);
}

bool pointer_button_held() {
    std::function<std::optional<X11Link>()> source;
    {
        std::lock_guard lock(x11_link_mutex);
        // The source is copied and called after the lock is released, so it may take its time or
        // register another source without a deadlock.
        source = x11_link_source;
    }
    if (!source) return false;
    const auto link = source();
    return link && pointer_button_held(*link);
}

namespace {

using PointerReply = std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)>;

PointerReply query_pointer(const X11Link& link) {
    PointerReply none(nullptr, &std::free);
    if (!link.connection || xcb_connection_has_error(link.connection)) return none;
    const auto cookie = xcb_query_pointer(link.connection, link.root);
    xcb_generic_error_t* error = nullptr;
    PointerReply reply(xcb_query_pointer_reply(link.connection, cookie, &error), &std::free);
    if (error) {
        std::free(error);
        return none;
    }
    return reply;
}

}  // namespace

bool pointer_button_held(const X11Link& link) {
    const auto reply = query_pointer(link);
    return reply && main_button_in_mask(reply->mask);
}

std::optional<std::pair<std::int32_t, std::int32_t>> pointer_root_position(const X11Link& link) {
    const auto reply = query_pointer(link);
    // On another screen the coordinates would belong to that screen's root, not to ours.
    if (!reply || !reply->same_screen) return std::nullopt;
    return std::pair<std::int32_t, std::int32_t>{reply->root_x, reply->root_y};
}

}  // namespace kvn
