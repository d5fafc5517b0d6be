/*
 * Works out the settings window's widths and the scroll bar's geometry from plain numbers. The
 * free functions do the work and the `SettingsLayout` methods pass their arguments straight on.
 * Handle position and drag share one travel length, so a handle length from `scroll_handle_length`
 * has to go into both for the handle to stay under the pointer.
 */
#include "settings_ui/settings_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn {
namespace {

double whole_pixels_up(double width) { return std::isnan(width) ? 0.0 : std::ceil(width); }

// The bar's track left for the handle to travel along.
double travel_of(double bar_length, double handle_length) { return bar_length - 4 - handle_length; }

double held(double offset, double range) {
    if (std::isnan(offset)) return 0;
    return std::clamp(offset, 0.0, std::max(range, 0.0));
}

}  // namespace

double settings_sidebar_width(double widest_page_name, double product_name_width) {
    // Page name 120.3 and product name 100 give max(176, 121 + 62, 100 + 68) = 183.
    return std::max({176.0, whole_pixels_up(widest_page_name) + 62, whole_pixels_up(product_name_width) + 68});
}

double settings_least_width(double sidebar_width) { return sidebar_width + 784; }

int settings_stage_width(double window_width, double sidebar_width) {
    const auto share = [](double w) { return std::round(0.45 * w); };
    double width = share(window_width);
    if (std::isnan(width)) return 0;
    // Narrower than its least width (a small screen): the page keeps the width it has there,
    // the stage gives up the difference, so no page's controls are cut.
    const double sidebar = std::isnan(sidebar_width) ? 0.0 : sidebar_width;
    const double least = settings_least_width(sidebar);
    if (window_width < least) {
        // For sidebar 176 the least width is 960, its stage 432 and its page 352. A window of 800
        // then leaves 800 - 176 - 352 = 272 for the stage instead of 360.
        const double least_page = least - sidebar - share(least);
        width = std::clamp(window_width - sidebar - least_page, 0.0, std::max(width, 0.0));
    }
    // Clamped before the cast, since converting a double outside int's range is undefined.
    return static_cast<int>(std::clamp(width, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

double scroll_handle_length(double range, double visible, double bar_length) {
    // Written as a negated test so that a range that is not a number also ends here.
    if (!(range > 0)) return 0;
    // Range 600, view 400 and bar 404 give 400 / 1000 * 400 = 160.
    return std::max(visible / (range + visible) * (bar_length - 4), std::min(bar_length, 32.0));
}

double scroll_handle_y(double offset, double range, double bar_length, double handle_length) {
    if (!(range > 0)) return 2;
    // With that handle of 160 the travel is 240, so offset 300 of 600 puts it at 2 + 120 = 122.
    return 2 + held(offset, range) / range * travel_of(bar_length, handle_length);
}

double scroll_drag_offset(double offset_at_press, double pointer_travel, double range, double bar_length,
                          double handle_length) {
    const double travel = travel_of(bar_length, handle_length);
    // A handle as long as its bar has nowhere to go.
    if (!(travel > 0) || !(range > 0)) return held(offset_at_press, range);
    // The inverse scale of `scroll_handle_y`: 24 px of pointer travel over 240 px moves a range of
    // 600 by 60.
    return held(offset_at_press + pointer_travel * range / travel, range);
}

double scroll_wheel_offset(double offset, double delta, double range) { return held(offset - delta, range); }

double SettingsLayout::sidebar_width(double widest_page_name, double product_name_width) const {
    return settings_sidebar_width(widest_page_name, product_name_width);
}
int SettingsLayout::stage_width(double window_width, double sidebar_width) const {
    return settings_stage_width(window_width, sidebar_width);
}
double SettingsLayout::least_width(double sidebar_width) const { return settings_least_width(sidebar_width); }
double SettingsLayout::scroll_handle_length(double range, double visible, double bar_length) const {
    // The `kvn::` is needed: unqualified, the name would find this method and call itself without
    // end.
    return kvn::scroll_handle_length(range, visible, bar_length);
}
double SettingsLayout::scroll_handle_y(double offset, double range, double bar_length, double handle_length) const {
    return kvn::scroll_handle_y(offset, range, bar_length, handle_length);
}
double SettingsLayout::scroll_drag_offset(double offset_at_press, double pointer_travel, double range,
                                          double bar_length, double handle_length) const {
    return kvn::scroll_drag_offset(offset_at_press, pointer_travel, range, bar_length, handle_length);
}
double SettingsLayout::scroll_wheel_offset(double offset, double delta, double range) const {
    return kvn::scroll_wheel_offset(offset, delta, range);
}

}  // namespace kvn
