#include "linux/root_property_changes.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace kvn {

namespace {

class RootPropertyCount final : public QAbstractNativeEventFilter {
public:
    explicit RootPropertyCount(xcb_window_t root) : root_(root) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == root_)
            ++changes;
        return false;  // the toolkit follows the root's properties too
    }

    std::uint64_t changes = 0;

private:
    xcb_window_t root_;
};

struct RootPropertyWatch {
    xcb_connection_t* connection = nullptr;
    RootPropertyCount* count = nullptr;  // owned by the application once installed
    bool failed = false;
};

RootPropertyCount* install_root_property_count(const X11Link& link) {
    auto* app = QCoreApplication::instance();
    if (!app || !link.connection || xcb_connection_has_error(link.connection)) return nullptr;
    xcb_connection_t* c = link.connection;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, link.root), nullptr);
    if (!attributes) return nullptr;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, link.root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        return nullptr;
    }
    auto* count = new RootPropertyCount(link.root);
    app->installNativeEventFilter(count);
    QObject::connect(app, &QObject::destroyed, [count] { delete count; });
    return count;
}

}  // namespace

std::optional<std::uint64_t> root_property_changes(const X11Link& link) {
    // The UI thread's: the filter runs where the application's events are handled.
    static RootPropertyWatch watch;
    if (watch.connection != link.connection) {
        watch = RootPropertyWatch{link.connection, install_root_property_count(link), false};
        watch.failed = watch.count == nullptr;
    }
    if (watch.failed) return std::nullopt;
    return watch.count->changes;
}

}  // namespace kvn
