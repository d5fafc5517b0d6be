#pragma once

// What the tray icons show and how a click is read: pure rules over the configuration, so
// that the icons and their tests share them.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"

namespace kvn {

// Which entries the main icon's menu shows.
struct MainTrayEntries {
    bool open_menu = true;
    bool other_menus = true;  // the rows of the other menus
    bool open_folder = true;
    bool settings = true;
    bool reset_position = true;
    bool feedback = true;
    bool restart = true;
    bool quit = true;
    // The line above restart and quit, only while one of them is shown.
    bool separator() const { return restart || quit; }
    bool operator==(const MainTrayEntries&) const = default;
};

// Which entries the menu of another menu's icon shows.
struct OtherTrayEntries {
    bool open_menu = true;
    bool open_folder = true;
    bool settings = true;
    bool quit = true;
    bool separator() const { return quit; }
    bool operator==(const OtherTrayEntries&) const = default;
};

MainTrayEntries main_tray_entries(const Config& config);
OtherTrayEntries other_tray_entries(const Config& config);

// The main menu's own name for its icon's title: the menu's name unless the title shows the
// path or the folder.
std::string main_tray_custom_title(const Config& config);

// The title of the main icon: its own name, else the short program name.
std::string main_tray_title(std::string_view custom_title);
// The title of another menu's icon: its own name alone, else the program's short name with the
// folder's name.
std::string other_tray_title(std::string_view display_name, bool has_own_name);

// Whether a tray click right after a press that had already closed the menu belongs to that
// press: it comes before the press's instant, or less than a whole second after it.
bool tray_click_swallowed(std::optional<std::chrono::steady_clock::time_point> closed_at,
                          std::chrono::steady_clock::time_point now);

// The hot key the tray notice names: none without one; under Wayland a hot key of modifiers
// alone cannot be bound there, so the notice names the key combination that is offered
// instead.
std::string tray_notice_hotkey(std::string_view configured, bool wayland, bool modifiers_only);

}  // namespace kvn
