/*
 * Computes window positions and sizes as plain arithmetic on a work area, without touching a
 * window or keeping state. The work area is physical, while center_in_workarea and
 * restored_inside_workarea take logical sizes, so these multiply by the scale to compare and
 * divide by it to limit. Where both edges of an axis cannot be kept, the left or top one wins.
 */
#include "placement/window_place.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "level_ui/level_arithmetic.h"

namespace kvn {

namespace {

std::uint32_t window_place_u32(double v) {
    // The negated test also sends NaN to 0. The upper limit is applied before the cast, because
    // converting a double outside the target's range is undefined.
    if (!(v > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(std::round(v), 4294967295.0));
}

}  // namespace

WindowPoint dialog_beside_menu(double menu_left, double menu_right, double menu_top, double scale,
                               double outer_width, double outer_height, const WorkArea& work) {
    const double gap = 8 * scale;
    const double w = std::min<double>(outer_width, work.width);
    double x = 0;
    // Example at scale 1 with a work area from 0 to 1920 and a menu from 1000 to 1500: a width of
    // 400 fits in the 412 pixels on the right and opens at 1508; a width of 450 goes left, to 1000
    // - 8 - 450 = 542.
    if (work.x + work.width - menu_right - gap >= w)
        x = menu_right + gap;
    else if (menu_left - work.x - gap >= w)
        x = menu_left - gap - w;
    else
        x = work.x + (work.width - w) / 2;
    const double lowest = work.y + work.height - std::min<double>(outer_height, work.height);
    const double y = std::max<double>(std::min(menu_top, lowest), work.y);
    return {level_round(x), level_round(y)};
}

CenteredWindow center_in_workarea(double width, double height, const WorkArea& work, double scale,
                                  std::optional<FrameSize> frame) {
    const FrameSize outer = frame.value_or(FrameSize{0, 40 * scale});
    // The frame is physical, so it is taken off before dividing by the scale. With a height of
    // 1080, scale 2 and the default frame of 80, at most 500 logical pixels remain, and 500 * 2 +
    // 80 fills the area exactly.
    const double w = std::min(width, std::max((work.width - outer.width) / scale, 1.0));
    const double h = std::min(height, std::max((work.height - outer.height) / scale, 1.0));
    CenteredWindow c;
    c.width = window_place_u32(w);
    c.height = window_place_u32(h);
    c.place = {level_round(work.x + std::max((work.width - w * scale - outer.width) / 2, 0.0)),
               level_round(work.y + std::max((work.height - h * scale - outer.height) / 2, 0.0))};
    return c;
}

std::optional<WindowCorrection> keep_inside_workarea(double x, double y, double width, double height,
                                                     const WorkArea& work, double scale, bool off_monitor) {
    const double m = 16 * scale;
    double w = width, h = height;
    // The size has the same tolerance as the position: at scale 1 a width of 1930 in an area of
    // 1920 is kept, while 1940 is cut to 1920.
    const bool shrink = w > work.width + m || h > work.height + m;
    if (shrink) {
        w = std::min<double>(w, work.width);
        h = std::min<double>(h, work.height);
    }
    WindowCorrection c;
    if (off_monitor) {
        x = work.x + std::max((work.width - w) / 2, 0.0);
        y = work.y + std::max((work.height - h) / 2, 0.0);
    } else {
        const bool sticks_out = x < work.x - m || y < work.y - m || x + w > work.x + work.width + m ||
                                y + h > work.y + work.height + m;
        if (!sticks_out && !shrink) return std::nullopt;
        // The far edge is applied first and the near edge second, so a window still slightly too
        // large starts at the work area's corner.
        x = std::max<double>(std::min(x, work.x + work.width - w), work.x);
        y = std::max<double>(std::min(y, work.y + work.height - h), work.y);
    }
    c.place = {level_round(x), level_round(y)};
    if (shrink) c.smaller_size = std::pair{w, h};
    return c;
}

RestoredWindow restored_inside_workarea(WindowPoint corner, double width, double height, const WorkArea& work,
                                        double scale, std::optional<FrameSize> frame) {
    double w = width, h = height;
    if (w * scale > work.width) w = work.width / scale;
    // The frame's height kept, as a centred window keeps it.
    const double frame_height = frame ? frame->height : 40 * scale;
    if (h * scale > work.height) h = std::max((work.height - frame_height) / scale, 1.0);
    double x = corner.x, y = corner.y;
    x = std::max<double>(std::min(x, work.x + work.width - w * scale), work.x);
    y = std::max<double>(std::min(y, work.y + work.height - h * scale), work.y);
    return {window_place_u32(w), window_place_u32(h), {level_round(x), level_round(y)}};
}

std::int32_t toolkit_coordinate_within(std::int32_t origin, double scale, std::int32_t target, std::int32_t low,
                                       std::int32_t high) {
    if (!(scale > 0)) return target;
    // As the toolkit turns its coordinates into physical pixels.
    const auto physical = [&](std::int64_t toolkit) { return origin + std::llround((toolkit - origin) * scale); };
    // Rounding can move the best coordinate off this estimate, so its neighbours are tried too.
    // With origin 0, scale 1.5 and target 100, the estimate 66 gives pixel 99 and 67 gives 101;
    // the tie stays with 66, but a low limit of 100 makes 67 win.
    const auto near = static_cast<std::int64_t>(std::floor((target - origin) / scale)) + origin;
    std::int64_t best = near;
    bool best_inside = false;
    std::int64_t best_off = std::numeric_limits<std::int64_t>::max();
    for (std::int64_t toolkit = near - 1; toolkit <= near + 2; ++toolkit) {
        const std::int64_t at = physical(toolkit);
        const bool inside = at >= low && at <= high;
        const std::int64_t off = std::llabs(at - target);
        if ((inside && !best_inside) || (inside == best_inside && off < best_off)) {
            best = toolkit;
            best_inside = inside;
            best_off = off;
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(best, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace kvn
