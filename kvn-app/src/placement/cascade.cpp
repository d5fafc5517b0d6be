#include "placement/cascade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn {

std::vector<CascadeEntry> cascade_levels(const std::vector<float>& widths, bool opens_left,
                                         const CascadeMetrics& metrics, float left, float right) {
    std::vector<CascadeEntry> entries;
    entries.reserve(widths.size());
    float x = 0;
    bool dir = opens_left;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const float w = widths[i];
        const float next = i + 1 < widths.size() ? widths[i + 1] : metrics.next_width;
        const float advance = (std::isnan(w) ? metrics.overlap : std::min(metrics.overlap, w)) + metrics.gap;
        const float to_right = x + advance;
        const float to_left = x + w - advance - next;
        const auto fits = [&](float c) { return c >= left - 0.5f && c + next <= right + 0.5f; };
        const float preferred = dir ? to_left : to_right;
        const float other = dir ? to_right : to_left;
        float child = 0;
        if (fits(preferred)) {
            child = preferred;
        } else if (fits(other)) {
            dir = !dir;
            child = other;
        } else {
            child = std::max(std::min(preferred, right - next), left);
            child = std::max(std::min(child, x + w + metrics.gap), x - next - metrics.gap);
            if (child != x) dir = child < x;
        }
        entries.push_back({x, dir});
        x = child;
    }
    return entries;
}

ColumnExtent column_extent(const std::vector<CascadeEntry>& entries, const std::vector<float>& widths) {
    float min_x = std::numeric_limits<float>::infinity();
    float max_end = 0;
    for (std::size_t i = 0; i < entries.size() && i < widths.size(); ++i) {
        min_x = std::min(min_x, entries[i].x);
        max_end = std::max(max_end, entries[i].x + widths[i]);
    }
    if (std::isinf(min_x)) return {};
    const float shift = std::max(0.0f, -min_x);
    return {shift, max_end + shift};
}

std::vector<bool> overlap_flags(const std::vector<LevelRect>& rects) {
    std::vector<bool> flags(rects.size(), false);
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const auto& a = rects[i];
        for (std::size_t j = 0; j < i && !flags[i]; ++j) {
            const auto& b = rects[j];
            const float ox = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
            const float oy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            flags[i] = ox > 1.5f && oy > 1.5f;
        }
    }
    return flags;
}

std::vector<AnchorPlace> level_anchor_places(const std::vector<AnchorLevel>& levels, bool bottom_anchored,
                                             float max_level_height, float window_height) {
    std::vector<AnchorPlace> places;
    places.reserve(levels.size());
    for (std::size_t j = 0; j < levels.size(); ++j) {
        float h = std::min(levels[j].content_height, max_level_height);
        if (!std::isnan(window_height)) h = std::min(h, window_height);
        if (j == 0) {
            places.push_back({0, h});
            continue;
        }
        const auto& parent = places[j - 1];
        const float k = std::min(parent.height, std::max(levels[j].anchor_offset, 0.0f));
        const float y = bottom_anchored
                            ? std::max(0.0f, std::min(window_height - h, parent.y + parent.height - k - h))
                            : std::max(0.0f, std::min(parent.y + k, window_height - h));
        places.push_back({y, h});
    }
    return places;
}

}  // namespace kvn
