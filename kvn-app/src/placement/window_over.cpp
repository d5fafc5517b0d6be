/*
 * Works in physical pixels between two conversions: the anchor point is turned from toolkit into
 * physical coordinates, centred_on_point fits the scaled outer size into the work area, and the
 * resulting corner goes back to toolkit coordinates. Without a screen or a work area the window is
 * left where it is.
 */
#include "placement/window_over.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <tuple>

#include "level_ui/level_arithmetic.h"
#include "placement/other_windows.h"
#include "placement/screen_monitors.h"

namespace kvn {

WindowPoint centred_on_point(double cx, double cy, double width, double height, const WorkArea& work) {
    // The lower bound is applied last, so it wins when the window is too large. With a work area
    // from 0 to 1920, a width of 800 and cx 1800, 1400 is cut to 1120; a width of 2000 gives -80
    // and ends at 0.
    const double x = std::max<double>(work.x, std::min<double>(cx - width / 2, work.x + work.width - width));
    const double y = std::max<double>(work.y, std::min<double>(cy - height / 2, work.y + work.height - height));
    return {level_round(x), level_round(y)};
}

void place_window_over(QWindow* window, const QWindow* opener) {
    if (!window) return;
    const bool over = opener && opener->isVisible();
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = over ? opener->screen() : QGuiApplication::screenAt(pointer);
    if (!screen) screen = window->screen();
    if (!screen) return;
    double cx = 0, cy = 0;
    // The window manager frames both alike; before its first showing the window has no frame.
    QMargins frame;
    if (over) {
        const QRect outer = opener->frameGeometry();
        std::tie(cx, cy) = toolkit_to_physical(screen, outer.x() + outer.width() / 2.0, outer.y() + outer.height() / 2.0);
        frame = opener->frameMargins();
    } else {
        std::tie(cx, cy) = toolkit_to_physical(screen, pointer.x(), pointer.y());
    }
    const auto work = workarea_at_point(cx, cy);
    if (!work) return;
    // The pointer only chose the monitor; its position is replaced by the centre of that work
    // area.
    if (!over) {
        cx = work->x + work->width / 2.0;
        cy = work->y + work->height / 2.0;
    }
    const double s = screen->devicePixelRatio();
    const double width = (window->width() + frame.left() + frame.right()) * s;
    const double height = (window->height() + frame.top() + frame.bottom()) * s;
    const WindowPoint place = centred_on_point(cx, cy, width, height, *work);
    const auto [x, y] = physical_to_toolkit(screen, place.x, place.y);
    window->setFramePosition(QPoint(x, y));
}

}  // namespace kvn
