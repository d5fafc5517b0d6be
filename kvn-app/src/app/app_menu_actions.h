#pragma once

// The options of a menu part's app menu: how the header and footer look, which buttons the
// header shows, new entries in a level and the settings at the matching page. A change
// takes effect at once and is saved to config.toml; hiding something can be undone.

#include <cstddef>
#include <memory>

#include "app_menu/app_commands.h"
#include "config/config.h"

namespace kvn {

struct App;

void run_app_menu_action(App& app, const AppMenuItem& item, std::size_t level);

// The header and footer settings of `before` back in force and in config.toml (the undo of
// hiding a part).
void restore_header_footer_settings(App& app, const std::shared_ptr<const Config>& before);

}  // namespace kvn
