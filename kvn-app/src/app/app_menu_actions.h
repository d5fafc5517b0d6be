#pragma once

// The options of a menu part's app menu: how the header and footer look, which buttons the
// header shows, new entries in a level and the settings at the matching page. A change
// takes effect at once and is saved to config.toml; hiding something can be undone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_commands/app_commands.h"
#include "config/config.h"

namespace kvn {

struct App;

void run_app_menu_action(App& app, const AppMenuItem& item, std::size_t level);

// Where the settings of a menu part are: the settings page and its keys, the first of them
// the one the window goes to.
struct SettingsSpot {
    std::int32_t page = 6;
    std::vector<std::string_view> keys;
    // The keys to mark, each with a blank before and after: " a  b ".
    std::string highlight_text() const;
};
SettingsSpot settings_spot(std::uint8_t value);

// The header and footer settings of `before` back in force and in config.toml (the undo of
// hiding a part).
void restore_header_footer_settings(App& app, const std::shared_ptr<const Config>& before);

}  // namespace kvn
