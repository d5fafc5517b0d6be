#include "placement/monitors.h"

#include <algorithm>

namespace kvn {

namespace {

double monitor_distance_squared(const MonitorRect& r, double x, double y) {
    const double dx = std::max({r.x - x, x - (r.x + r.width), 0.0});
    const double dy = std::max({r.y - y, y - (r.y + r.height), 0.0});
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<std::size_t> monitor_index_at_point(const std::vector<MonitorRect>& rects, double x, double y) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& r = rects[i];
        if (r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height) return i;
    }
    if (rects.empty()) return std::nullopt;
    std::size_t best = 0;
    for (std::size_t i = 1; i < rects.size(); ++i)
        if (monitor_distance_squared(rects[i], x, y) < monitor_distance_squared(rects[best], x, y)) best = i;
    return best;
}

std::optional<std::size_t> monitor_index_for_rect(const std::vector<MonitorRect>& rects, const MonitorRect& rect) {
    const auto best = largest_overlap(rects, rect);
    if (!best) return std::nullopt;
    if (best->area > 0) return best->index;
    return monitor_index_at_point(rects, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

std::optional<std::size_t> monitor_index_holding_point(const std::vector<MonitorRect>& rects, double x, double y) {
    const auto index = monitor_index_at_point(rects, x, y);
    if (!index || monitor_distance_squared(rects[*index], x, y) != 0) return std::nullopt;
    return index;
}

}  // namespace kvn
