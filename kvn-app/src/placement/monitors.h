#pragma once

// Which monitor a point or a rectangle belongs to. Rectangles in physical pixels.

#include <cstddef>
#include <optional>
#include <vector>

#include "x11/x11_workarea.h"

namespace kvn {

// The monitor holding the point; else the nearest one (the earlier one on a tie).
std::optional<std::size_t> monitor_index_at_point(const std::vector<MonitorRect>& rects, double x, double y);

// The monitor the rectangle overlaps most (the later one on a tie); a rectangle on no monitor
// goes by its centre.
std::optional<std::size_t> monitor_index_for_rect(const std::vector<MonitorRect>& rects, const MonitorRect& rect);

// The monitor that holds the point itself, none when the point lies beside every monitor.
std::optional<std::size_t> monitor_index_holding_point(const std::vector<MonitorRect>& rects, double x, double y);

}  // namespace kvn
