#pragma once

// Where each open level stands inside the menu window, in logical pixels: the cascade of
// columns, their overlap and their vertical anchors.

#include <cstddef>
#include <vector>

namespace kvn {

struct CascadeEntry {
    float x = 0;
    bool opens_left = false;  // the side the level's child opens on
    bool operator==(const CascadeEntry&) const = default;
};

struct CascadeMetrics {
    float next_width = 300;  // assumed for the level after the last one
    float overlap = 300;     // a child starts this far after its parent's near edge
    float gap = 0;
};

// One entry per width; children prefer the side `opens_left`, flip when only the other side
// fits in [left, right], and are kept close to their parent when neither does.
std::vector<CascadeEntry> cascade_levels(const std::vector<float>& widths, bool opens_left,
                                         const CascadeMetrics& metrics, float left, float right);

// How far the levels are shifted right so none starts left of the window, and the window
// width that holds them.
struct ColumnExtent {
    float shift = 0;
    float window_width = 0;
};
ColumnExtent column_extent(const std::vector<CascadeEntry>& entries, const std::vector<float>& widths);

struct LevelRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// Per rectangle whether an earlier one covers it by more than 1.5 px both ways.
std::vector<bool> overlap_flags(const std::vector<LevelRect>& rects);

struct AnchorLevel {
    float content_height = 0;
    float anchor_offset = 0;  // the opening row's offset in the parent
};

struct AnchorPlace {
    float y = 0;  // from the window's top, or its bottom when bottom-anchored
    float height = 0;
    bool operator==(const AnchorPlace&) const = default;
};

// Vertical places: a child level with the row that opened it, ending inside the window.
std::vector<AnchorPlace> level_anchor_places(const std::vector<AnchorLevel>& levels, bool bottom_anchored,
                                             float max_level_height, float window_height);

}  // namespace kvn
