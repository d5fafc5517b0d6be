#pragma once

// Building the tray icons at start: the main menu's icon before the menu window, then its
// menu and the icons of the other menus once the application state exists.

#include <cstddef>
#include <filesystem>
#include <memory>

#include "config/config.h"

namespace kvn {

struct App;
class MainTray;
class OtherTray;

// The main menu's icon, shown in the tray: none in a scripted run, with `show_tray_icon` off,
// or when the desktop has no tray to show it in (logged). The program's picture replaces the
// built-in one once it is loaded.
std::shared_ptr<MainTray> build_main_tray(const Config& config, const std::filesystem::path& config_folder,
                                          bool scripted);

// Fills the main icon's menu (when the App holds one) and creates the icons of the other menus
// that want one (not in a scripted run).
void create_tray_icons(bool scripted, App& app, const Config& config);

// The main icon's menu, title and callbacks from the configuration; the folder entry opens the
// main folder as configured now.
void fill_main_tray(MainTray& tray, App& app, const Config& config);

// The icon of the other menu at `index` in other_roots, not yet shown.
std::shared_ptr<OtherTray> build_other_tray(App& app, const Config& config, std::size_t index);

}  // namespace kvn
