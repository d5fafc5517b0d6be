#include "linux/pointer_button.h"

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
        source = x11_link_source;
    }
    if (!source) return false;
    const auto link = source();
    return link && pointer_button_held(*link);
}

bool pointer_button_held(const X11Link& link) {
    if (!link.connection || xcb_connection_has_error(link.connection)) return false;
    const auto cookie = xcb_query_pointer(link.connection, link.root);
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(link.connection, cookie, &error), &std::free);
    if (error) {
        std::free(error);
        return false;
    }
    return reply && main_button_in_mask(reply->mask);
}

}  // namespace kvn
