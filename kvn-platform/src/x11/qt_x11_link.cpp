/*
 * Reads from the running toolkit which window system it drives and borrows its X11 connection,
 * which stays the toolkit's and must not be closed by callers.
 */
#include "x11/qt_x11_link.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace kvn {

bool qt_uses_x11() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

bool qt_uses_wayland() {
    return QGuiApplication::platformName() == QStringLiteral("wayland");
}

std::optional<X11Link> qt_x11_link() {
    // A null at either step, without a graphical application or off X11, ends as no link.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection)) return std::nullopt;
    const auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (!screens.rem) return std::nullopt;
    return X11Link{connection, screens.data->root};
}

}  // namespace kvn
