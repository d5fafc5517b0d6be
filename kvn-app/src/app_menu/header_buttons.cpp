/*
 * Rewrites the configured header button list so that a command occurs in it at most once, last
 * when shown.
 */
#include "app_menu/header_buttons.h"

#include <algorithm>
#include <string>

#include "config/config.h"

namespace kvn {

void set_header_button(Config& config, std::string_view command, bool shown) {
    auto& buttons = config.header_buttons;
    buttons.erase(std::remove(buttons.begin(), buttons.end(), command), buttons.end());
    if (shown) buttons.emplace_back(command);
}

}  // namespace kvn
