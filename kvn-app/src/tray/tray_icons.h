#pragma once

// The main menu's icon, built at start before the menu window; its menu and the icons of the
// other menus come with the tray (tray.h).

#include <filesystem>
#include <memory>

#include "config/config.h"

namespace kvn {

class MainTray;

// The main menu's icon, shown in the tray: none in a scripted run, with `show_tray_icon` off,
// or when the desktop has no tray to show it in (logged). The program's picture replaces the
// built-in one once it is loaded.
std::shared_ptr<MainTray> build_main_tray(const Config& config, const std::filesystem::path& config_folder,
                                          bool scripted);

}  // namespace kvn
