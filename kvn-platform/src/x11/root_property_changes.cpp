/*
 * Counts property changes on the root window by listening to the toolkit's own X11 events. The
 * first call for a connection resolves the atoms to ignore, adds property changes to this client's
 * event mask on the root and installs a native event filter; later calls just read the filter's
 * number. Changes are counted when the application handles its events, so the number does not move
 * while the UI thread is busy elsewhere.
 */
#include "x11/root_property_changes.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn {

namespace {

class RootPropertyCount final : public QAbstractNativeEventFilter {
public:
    RootPropertyCount(xcb_window_t root, std::vector<xcb_atom_t> skipped) : root_(root), skipped_(std::move(skipped)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks an event sent by a client; without the mask such an event would not
        // match its type.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // The toolkit's connection also reports property changes of other windows, so the window
        // is compared before the atom is looked up among the skipped ones.
        if (notify->window == root_ && std::find(skipped_.begin(), skipped_.end(), notify->atom) == skipped_.end())
            ++changes;
        return false;  // the toolkit follows the root's properties too
    }

    std::uint64_t changes = 0;

private:
    xcb_window_t root_;
    std::vector<xcb_atom_t> skipped_;
};

// What the window manager rewrites whenever a window maps, closes or takes the focus, the
// menu's own included: never where a desktop publishes its work areas.
constexpr std::array<std::string_view, 3> root_property_window_lists = {
    "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW"};

struct RootPropertyWatch {
    xcb_connection_t* connection = nullptr;
    RootPropertyCount* count = nullptr;  // owned by the application once installed
    bool failed = false;
};

RootPropertyCount* install_root_property_count(const X11Link& link) {
    auto* app = QCoreApplication::instance();
    if (!app || !link.connection || xcb_connection_has_error(link.connection)) return nullptr;
    xcb_connection_t* c = link.connection;
    // The atom requests and the attribute request are all sent before the first reply is read, so
    // they share one wait instead of one each.
    std::vector<xcb_intern_atom_cookie_t> interned;
    for (const std::string_view name : root_property_window_lists)
        interned.push_back(xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    const auto attributes_cookie = xcb_get_window_attributes(c, link.root);
    std::vector<xcb_atom_t> skipped;
    for (const auto cookie : interned) {
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr)) {
            if (reply->atom != XCB_ATOM_NONE) skipped.push_back(reply->atom);
            std::free(reply);
        }
    }
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, attributes_cookie, nullptr);
    if (!attributes) return nullptr;
    // Setting the event mask replaces this client's whole selection on the window, and the toolkit
    // shares the connection. Without its present mask the toolkit would stop getting the root
    // events it asked for.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, link.root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        return nullptr;
    }
    auto* count = new RootPropertyCount(link.root, std::move(skipped));
    app->installNativeEventFilter(count);
    // Installing a filter does not hand over its ownership, so it is deleted when the application
    // object goes.
    QObject::connect(app, &QObject::destroyed, [count] { delete count; });
    return count;
}

}  // namespace

std::optional<std::uint64_t> root_property_changes(const X11Link& link) {
    // The UI thread's: the filter runs where the application's events are handled.
    static RootPropertyWatch watch;
    // A failure is remembered with its connection: later calls with the same one return none at
    // once instead of repeating the requests.
    if (watch.connection != link.connection) {
        watch = RootPropertyWatch{link.connection, install_root_property_count(link), false};
        watch.failed = watch.count == nullptr;
    }
    if (watch.failed) return std::nullopt;
    return watch.count->changes;
}

}  // namespace kvn
