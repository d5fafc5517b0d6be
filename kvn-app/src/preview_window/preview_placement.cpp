/*
 * Turns the menus' edges, the anchor and the screen's work area into the preview's place and size.
 * The sum runs in physical pixels: a side is chosen first, then the height is fitted, and only the
 * size is divided back to logical units at the end.
 */
#include "preview_window/preview_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn {

std::int32_t round_to_pixel(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

PreviewPlacement place_preview(const PreviewPlacementInput& in) {
    const double s = in.scale > 0 ? in.scale : 1;
    const double L = in.menus_left;
    const double R = in.menus_right;
    const double ay = in.anchor ? in.anchor->second : in.menu_y;
    const double top = ay - in.row_height * s;
    double W = preview_default_width * s;
    double H = preview_default_height * s;
    if (in.preview_size) {
        // The minimum applies before scaling: a width of 200 at scale 1.5 becomes 320, then 480
        // physical.
        W = std::max<double>(in.preview_size->first, preview_min_width) * s;
        H = std::max<double>(in.preview_size->second, preview_min_height) * s;
    }
    const ScreenRect area = in.work_area.value_or(ScreenRect{L, top, W, H});
    const double g = preview_menu_gap * s;
    const double w = std::min(W, area.width);
    const double sr = area.x + area.width - R - g;
    const double sl = L - area.x - g;
    double x = 0;
    double width = w;
    const double right_x = R + g;
    const double left_x = L - g - w;
    if (!in.right_to_left && sr >= w) {
        x = right_x;
    } else if (sl >= w) {
        x = left_x;
    } else if (in.right_to_left && sr >= w) {
        x = right_x;
    } else {
        const double m = std::max(sr, sl);
        if (m >= preview_min_width * s) {
            // Neither side holds the full width, so the roomier one is filled: with an area of 0
            // to 1000 and menus from 300 to 600 at scale 1, 392 remain on the right from 608.
            width = m;
            // A tie goes to the side read first.
            const bool left = in.right_to_left ? sl >= sr : sl > sr;
            x = left ? area.x : right_x;
        } else {
            x = area.x + (area.width - w) / 2;
        }
    }
    const double h = std::min(H, area.height);
    // As h never exceeds the area's height, the lower bound stays at or below the upper one.
    const double y = std::max(area.y, std::min(top, area.y + area.height - h));

    PreviewPlacement placed;
    // Beside the menus only the edge facing away from them is watched; over them, both.
    placed.watch_left_edge = R > x;
    placed.menus_left = L;
    placed.watch_right_edge = x + width > L;
    placed.menus_right = R;
    placed.width = width / s;
    placed.height = h / s;
    placed.x = round_to_pixel(x);
    placed.y = round_to_pixel(y);
    return placed;
}

}  // namespace kvn
