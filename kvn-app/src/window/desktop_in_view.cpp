/*
 * Passes a shown window's id to X11; the handle check comes first because winId() would create a
 * native window.
 */
#include "window/desktop_in_view.h"

#include <QWindow>

#include "x11/qt_x11_link.h"
#include "x11/x11_window_properties.h"

namespace kvn {

void bring_to_desktop_in_view(const QWindow& window) {
    if (!window.handle() || !window.isVisible()) return;
    if (const auto link = qt_x11_link()) move_to_current_desktop(*link, static_cast<std::uint32_t>(window.winId()));
}

}  // namespace kvn
