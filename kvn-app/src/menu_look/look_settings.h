#pragma once

// The size and look settings of a configuration turned into the metrics the levels, the
// placement and the menu window use. Settings out of range are clamped, never refused.

#include <cstdint>

#include "config/config.h"

namespace kvn {

class MenuGlobals;
struct MenuMetrics;

struct MenuLook {
    float row_height = 0;
    float heading_height = 0;
    float level_width = 0;
    float icon_size = 0;
    float font_size = 0;
    float overlap_offset = 0;
    float submenu_gap = 0;
    float border_allowance = 0;  // the border's share of a level's edge
    std::uint32_t entries_per_line = 1;
    float scroll_gap = 0;  // also the scroll bar's width
    float size_factor = 1;  // the size setting alone, without the desktop's text scale
};

MenuLook compute_menu_look(const Config& config, bool touch_mode);

// Writes the look into the metrics and, when given, the menu window's globals (the header's
// command buttons are the app menu's to show); true when the sizes of rows, headings, levels,
// icons, fonts or the border changed, so that the caller re-lays out the open levels.
bool apply_menu_look_settings(MenuMetrics& metrics, MenuGlobals* globals, const Config& config);

}  // namespace kvn
