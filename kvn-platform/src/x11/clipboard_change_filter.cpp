#include "x11/clipboard_change_filter.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

#include "x11/qt_x11_link.h"

namespace kvn {

namespace {

class ClipboardChangeFilter final : public QAbstractNativeEventFilter {
public:
    ClipboardChangeFilter(std::uint8_t notify_type, xcb_atom_t clipboard)
        : notify_type_(notify_type), clipboard_(clipboard) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != notify_type_) return false;
        return reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event)->selection == clipboard_;
    }

private:
    std::uint8_t notify_type_;
    xcb_atom_t clipboard_;
};

}  // namespace

void keep_clipboard_changes_from_toolkit() {
    auto* app = QCoreApplication::instance();
    const auto link = qt_x11_link();
    if (!app || !link) return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(link->connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return;
    // One round trip at start, for an atom every X server has made long before.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(link->connection, xcb_intern_atom(link->connection, 0, 9, "CLIPBOARD"), nullptr);
    if (!atom) return;
    const xcb_atom_t clipboard = atom->atom;
    std::free(atom);
    // Lives as long as the application, which removes it when it goes.
    auto* filter = new ClipboardChangeFilter(std::uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY), clipboard);
    app->installNativeEventFilter(filter);
    QObject::connect(app, &QObject::destroyed, [filter] { delete filter; });
}

}  // namespace kvn
