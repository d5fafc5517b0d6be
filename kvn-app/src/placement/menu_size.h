#pragma once

// The menu's size limits: a dragged size turned into the width and height percentages, the
// limits reset to their defaults, applied to the open menu at once and stored per menu in
// config.toml when the drag ends. Sizes are logical pixels; the position shift that keeps a
// left-cascading menu's right edge is physical.

#include <cstdint>
#include <optional>

#include "config/config.h"
#include "state/places.h"

namespace kvn {

struct SizeLimits {
    std::uint32_t width_min = 50;
    std::uint32_t width_max = 100;
    std::uint32_t height_min = 0;
    std::uint32_t height_max = 60;
    bool operator==(const SizeLimits&) const = default;
};

SizeLimits size_limits_of(const Config& config);
void set_size_limits(Config& config, const SizeLimits& limits);

// The limits a menu size kept by an older position.toml stands for (logical pixels, the work
// area's height the base of the height).
SizeLimits stored_size_limits(SizeLimits limits, SizePair size, std::uint32_t size_percent, bool follows_names,
                              float workarea_height);

// The level size 100 % stands for: 300 px at the menu's size percentage (50–300 %).
float size_limit_base(std::uint32_t size_percent);

// What a size drag is measured against, from the open menu's first level.
struct SizeDragFacts {
    std::uint32_t size_percent = 100;
    bool follows_names = false;  // width_fit_names on and icon_only off
    std::uint32_t columns = 1;
    float fit_width = 0;           // column width the names need
    float level_offset = 0;        // the first level's offset in the window
    float max_menu_height = 0;     // the tallest the menu may be
    float workarea_height = 1000;  // the base of the height percentages
    float content_height = 0;      // of the first level
};

// The limits after dragging the column area to `width` and the first level to `height`; a 0
// leaves that dimension as it is.
SizeLimits dragged_size_limits(SizeLimits limits, const SizeDragFacts& facts, float width, float height);

// One column's width for a dragged column area: kept within half and three times the base.
float dragged_column_width(std::uint32_t size_percent, std::uint32_t columns, float width);

// The column width the limits give: the names' width kept within the limits when widths
// follow the names (the present width while no level is open), else the largest.
float limited_column_width(const SizeLimits& limits, std::uint32_t size_percent, bool follows_names,
                           std::optional<float> fit_width, float present_width);

// The physical pixels a level grows by from `before` to `after` logical pixels wide: the
// window's rounded width, so that the steps of a drag add up to the whole growth.
std::int64_t physical_width_growth(double scale, double before, double after);

// The saved place of a menu whose levels cascade to the left, after its columns grew by
// `growth` (physical pixels): it moves left so its right edge stays, and leaves a left snap.
MenuPosition keep_right_edge(MenuPosition position, std::int64_t growth);

}  // namespace kvn
