/*
 * Computes the menu's sizes from a configuration and writes them to the metrics and the window's
 * globals. compute_menu_look() is pure arithmetic: percentages and pixel counts are clamped as
 * integers, then multiplied by the size setting and, for rows, headings and fonts, by scale_factor
 * as well. apply_menu_look_settings() compares the result with the metrics before overwriting
 * them, which is how it knows whether open levels need a new layout.
 */
#include "menu_look/look_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "globals/window_globals.h"
#include "levels/levels.h"

namespace kvn {

namespace {

float look_clamped(std::uint32_t value, std::uint32_t low, std::uint32_t high) {
    return float(std::clamp(value, low, high));
}

// Half away from zero, as std::round does.
float look_rounded(float value) { return std::round(value); }

// Floats to integers saturate and take NaN as 0.
std::uint32_t look_saturated(float value) {
    // Written as a negation so that NaN, for which each comparison is false, lands here with zero
    // and the negatives.
    if (!(value > 0)) return 0;
    // As a float the maximum rounds up to 4294967296, which no longer fits: >= keeps that value
    // from the cast below, where it would be undefined.
    if (value >= float(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(value);
}

float look_border_allowance(const Config& config, float scale) {
    // Zero is taken apart first, as 0 - 1 would wrap around in unsigned arithmetic. Width 3 at
    // scale 1.5 gives 2 × 1.5 + 1 = 4; widths above 4 count as 4, and no border still gives 1.
    const float border = config.border_width_pixels == 0 ? 0.0f
                                                        : float(std::min<std::uint32_t>(config.border_width_pixels, 4) - 1);
    return look_rounded(border * scale) + 1;
}

}  // namespace

MenuLook compute_menu_look(const Config& config, bool touch_mode) {
    MenuLook look;
    const float s = look_clamped(config.size_percent, 50, 300) / 100;
    look.size_factor = s;
    // Not clamped, unlike the percentages: a NaN in the setting reaches the row height, hence the
    // isnan checks below.
    const float k = config.scale_factor;
    const float row_percent =
        look_clamped(touch_mode ? config.row_height_percent_touch : config.row_height_percent, 70, 200);
    const float base = 26 * k * s;
    look.row_height = look_rounded(row_percent * base / 100);
    look.heading_height = look_rounded(base);
    look.level_width = look_clamped(config.width_max_percent, 50, 300) * 300 * s / 100;
    const float icon = look_clamped(config.icon_size_percent, 50, 200) * 18 * s / 100;
    const float icon_room = look.row_height - 4;
    // The icon leaves 4 pixels of the row free. At size 150 % and scale 1, a 70 % row is 27 high
    // (27.3 rounded), so a 100 % icon of 27 is cut to 23. The row height has to be known before
    // this.
    look.icon_size = std::isnan(icon_room) ? icon : std::min(icon, icon_room);
    look.font_size = 13 * k * s;
    look.border_allowance = look_border_allowance(config, s);

    if (config.icon_only) {
        // std::max returns its first argument when that is NaN, so the row height is left out
        // then.
        const float cell = std::isnan(look.row_height) ? look.icon_size + 14 : std::max(look.row_height, look.icon_size + 14);
        // A level 300 wide with icons of 18 and rows of 26 has cells of 32: (300 - 24) / 32 = 8.6,
        // so 8 in a line. A cell wider than the level still gives 1.
        look.entries_per_line = std::max<std::uint32_t>(look_saturated(std::floor((look.level_width - 24) / cell)), 1);
    }

    if (config.appear_next_to_previous_menu) {
        look.overlap_offset = std::numeric_limits<float>::infinity();
        // A gap of 0 turns negative by the border allowance: with an allowance of 2 it is -2.
        // Other gaps count up to 20 and grow with the size setting.
        look.submenu_gap = config.submenu_gap_pixels == 0
                               ? -look.border_allowance
                               : float(std::min<std::uint32_t>(config.submenu_gap_pixels, 20)) * s;
    } else {
        // std::clamp needs its low bound not above the high one: the level is at least 150 × s
        // wide, so 20 × s fits below it.
        look.overlap_offset = std::clamp(float(config.overlapping_offset_pixels) * s, 20 * s, look.level_width);
        look.submenu_gap = 0;
    }

    const float bar = look_clamped(config.scroll_bar_width_pixels, 8, 40) * s;
    // Touch can widen the bar but not narrow it: 12 pixels at 200 % become 24.
    const float touch_percent = touch_mode ? look_clamped(config.scroll_bar_width_percent_touch, 100, 300) : 100;
    look.scroll_gap = look_rounded(touch_percent * bar / 100);
    return look;
}

bool apply_menu_look_settings(MenuMetrics& metrics, MenuGlobals* globals, const Config& config) {
    const MenuLook look = compute_menu_look(config, metrics.touch_mode);
    // Compared before the metrics are overwritten. Equal settings compute the same floats, so
    // exact comparison works. Changes to the gaps, the entries per line or the scroll bar alone do
    // not count.
    const bool changed = look.row_height != metrics.row_height || look.heading_height != metrics.heading_height ||
                         look.level_width != metrics.base_level_width || look.icon_size != metrics.icon_size ||
                         look.font_size != metrics.font_size || look.border_allowance != metrics.border_allowance;
    metrics.row_height = look.row_height;
    metrics.heading_height = look.heading_height;
    metrics.base_level_width = look.level_width;
    metrics.icon_size = look.icon_size;
    metrics.font_size = look.font_size;
    metrics.border_allowance = look.border_allowance;
    metrics.overlap_offset = look.overlap_offset;
    metrics.submenu_gap = look.submenu_gap;
    metrics.entries_per_line = look.entries_per_line;
    metrics.scroll_gap = look.scroll_gap;
    metrics.scroll_bar_width = look.scroll_gap;

    if (globals) {
        const bool open_folder_hidden =
            std::ranges::find(config.tray_menu_hidden, std::string_view("open_folder")) != config.tray_menu_hidden.end();
        globals->set_show_directory_title(config.show_directory_title);
        globals->set_size_factor(look.size_factor);
        globals->set_show_search_bar(config.show_search_bar);
        // Automatic bars follow the edge the menu hangs from: the placement decides them, and a
        // look applied again does not turn them back for it to move them once more.
        if (config.search_bar_position != BarPosition::automatic)
            globals->set_search_bar_at_bottom(config.search_bar_position == BarPosition::bottom);
        globals->set_show_count_of_elements_below(config.show_count_of_elements_below);
        // The key needs its own setting and must not be hidden through the tray menu's list.
        globals->set_open_folder_key_shown(config.show_function_key_open_folder && !open_folder_hidden);
        globals->set_show_function_key_feedback(config.show_function_key_feedback);
        if (config.function_keys_position != BarPosition::automatic)
            globals->set_function_keys_at_bottom(config.function_keys_position == BarPosition::bottom);
        globals->set_names_shown(!config.icon_only);
        // Capped so that the conversion to int stays in range; the metrics above keep the uncapped
        // count.
        globals->set_columns(int(std::min<std::uint32_t>(look.entries_per_line, 1u << 20)));
        globals->set_scroll_bar_width(look.scroll_gap);
        globals->set_scroll_bar_arrows(config.scroll_bar_arrows);
        globals->set_show_link_overlay(config.show_link_overlay);
        globals->set_show_item_tooltips(config.show_item_tooltips);
        globals->set_show_separators(config.separators != Separators::off);
    }
    return changed;
}

}  // namespace kvn
