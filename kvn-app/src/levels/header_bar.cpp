/*
 * Works out the size of a level's button bar by sorting every command that is not hidden into
 * header or menu and counting both groups.
 */
#include "levels/header_bar.h"

#include <algorithm>
#include <string_view>

#include "config/config.h"

namespace kvn {

namespace {

bool header_bar_listed(const TextList& list, std::string_view word) {
    return std::ranges::find(list, word) != list.end();
}

}  // namespace

std::size_t header_button_count(const Config& config, bool first_level) {
    const TextList& hidden = config.tray_menu_hidden;
    // Deeper levels ignore `header_buttons`; just the hidden list and the function-key setting
    // matter here.
    if (!first_level) return config.show_function_key_open_folder && !header_bar_listed(hidden, "open_folder") ? 1 : 0;
    std::size_t in_header = 0;
    std::size_t in_menu = 0;
    const auto place = [&](std::string_view id) { ++(header_bar_listed(config.header_buttons, id) ? in_header : in_menu); };
    if (!header_bar_listed(hidden, "pin")) place("pin");
    // The main menu's own command is not offered; the other menus never go into the header.
    if (!header_bar_listed(hidden, "other_menus")) in_menu += config.other_roots.size();
    for (const std::string_view id : {"open_folder", "settings", "reset_position", "feedback", "restart", "quit"}) {
        if (header_bar_listed(hidden, id)) continue;
        if (id == "settings" && config.settings_locked) continue;
        place(id);
    }
    // However many commands stay in the menu, they share one button: with "pin" and "quit" in the
    // header, five others left and nothing hidden or locked, this gives 2 + 1 = 3.
    return in_header + (in_menu > 0 ? 1 : 0);
}

}  // namespace kvn
