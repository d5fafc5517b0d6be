#include "placement/screen_monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformscreen.h>

#include <cmath>

#include "x11/qt_x11_link.h"
#include "x11/root_property_changes.h"

namespace kvn {

std::vector<ScreenMonitor> screen_monitors() {
    std::vector<ScreenMonitor> monitors;
    for (QScreen* screen : QGuiApplication::screens()) {
        // The platform screen keeps the native geometry; QScreen's own is scaled down by the
        // toolkit's factor around the native origin.
        const QRect native = screen->handle() ? screen->handle()->geometry() : screen->geometry();
        MonitorRect rect{static_cast<double>(native.x()), static_cast<double>(native.y()),
                         static_cast<double>(native.width()), static_cast<double>(native.height())};
        // A desktop that names no monitor leaves the toolkit one screen of no size, where a
        // window would be put beside the screen: the whole root window stands in for it.
        if (native.isEmpty())
            if (const auto link = qt_x11_link())
                if (const auto root = root_window_rect(*link)) rect = *root;
        monitors.push_back({screen, rect, screen->devicePixelRatio()});
    }
    return monitors;
}

namespace {

struct KeptWorkareaRead {
    int holders = 0;
    xcb_connection_t* connection = nullptr;
    std::optional<std::optional<WorkareaProperties>> read;
    bool read_while_held = false;
    std::optional<std::uint64_t> root_changes;  // counted when `read` was made
};

KeptWorkareaRead& kept_workarea_read() {
    thread_local KeptWorkareaRead kept;
    return kept;
}

}  // namespace

KeepWorkareaRead::KeepWorkareaRead() { ++kept_workarea_read().holders; }

KeepWorkareaRead::~KeepWorkareaRead() {
    KeptWorkareaRead& kept = kept_workarea_read();
    if (--kept.holders > 0) return;
    kept.read_while_held = false;
    if (!kept.root_changes) kept.read.reset();
}

// Kept from one placement to the next, shown or hidden, until a root property other than the
// window lists changes: a showing's placements then ask the server nothing. A change made in
// the moment before the hot key, whose event is not taken in yet, is followed from the next
// placement on.
std::vector<PlaceMonitor> place_monitors(const std::vector<ScreenMonitor>& monitors, const X11Link* link) {
    std::optional<WorkareaProperties> properties;
    if (link) {
        KeptWorkareaRead& kept = kept_workarea_read();
        const std::optional<std::uint64_t> changes = root_property_changes(*link);
        const bool same_link = kept.read && kept.connection == link->connection;
        if (same_link && ((kept.holders > 0 && kept.read_while_held) || (changes && kept.root_changes == changes))) {
            properties = *kept.read;
        } else {
            properties = read_workarea_properties(*link);
            if (kept.holders > 0 || changes) {
                kept.connection = link->connection;
                kept.read = properties;
                kept.read_while_held = kept.holders > 0;
                kept.root_changes = changes;
            }
        }
    }
    std::vector<PlaceMonitor> places;
    for (const auto& m : monitors)
        places.push_back({m.rect, m.scale, workarea_from_properties(m.rect, properties.value_or(WorkareaProperties{}))});
    return places;
}

std::optional<std::size_t> screen_monitor_index(const std::vector<ScreenMonitor>& monitors, const QScreen* screen) {
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].screen == screen) return i;
    return std::nullopt;
}

std::pair<int, int> physical_to_toolkit(const QScreen* screen, std::int32_t x, std::int32_t y) {
    if (!screen || !screen->handle()) return {x, y};
    const QPoint origin = screen->handle()->geometry().topLeft();
    const double scale = screen->devicePixelRatio();
    return {origin.x() + static_cast<int>(std::lround((x - origin.x()) / scale)),
            origin.y() + static_cast<int>(std::lround((y - origin.y()) / scale))};
}

std::pair<double, double> toolkit_to_physical(const QScreen* screen, double x, double y) {
    if (!screen || !screen->handle()) return {x, y};
    const QPoint origin = screen->handle()->geometry().topLeft();
    const double scale = screen->devicePixelRatio();
    return {origin.x() + (x - origin.x()) * scale, origin.y() + (y - origin.y()) * scale};
}

}  // namespace kvn
