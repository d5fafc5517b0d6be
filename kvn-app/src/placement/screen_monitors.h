#pragma once

// The toolkit's screens as placement monitors: the one place where the toolkit's geometry
// becomes the physical pixels the placement works in.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "x11/pointer_button.h"
#include "placement/menu_place.h"

class QScreen;

namespace kvn {

struct ScreenMonitor {
    QScreen* screen = nullptr;
    MonitorRect rect;  // physical pixels
    double scale = 1;
};

// Every screen of the application, in its order.
std::vector<ScreenMonitor> screen_monitors();

// The monitors with the work area of each; without an X11 link the monitors themselves. The
// work area read is kept until a root property that may hold it changes.
std::vector<PlaceMonitor> place_monitors(const std::vector<ScreenMonitor>& monitors, const X11Link* link);

// While one lives on this thread, place_monitors asks the X server for the work area only
// once: a showing places its window more than once in one step, and each read is a round trip.
class KeepWorkareaRead {
public:
    KeepWorkareaRead();
    ~KeepWorkareaRead();
    KeepWorkareaRead(const KeepWorkareaRead&) = delete;
    KeepWorkareaRead& operator=(const KeepWorkareaRead&) = delete;
};

// The position of `screen` in `monitors`, found by identity.
std::optional<std::size_t> screen_monitor_index(const std::vector<ScreenMonitor>& monitors, const QScreen* screen);

// A physical screen point as the toolkit's coordinates on `screen` (which keeps its native
// origin and scales from there).
std::pair<int, int> physical_to_toolkit(const QScreen* screen, std::int32_t x, std::int32_t y);

std::pair<double, double> toolkit_to_physical(const QScreen* screen, double x, double y);

}  // namespace kvn
