#pragma once

// What the user sees first: the steps the start posts just before the event loop. They open
// the menu ("--open", a scripted run), run a request that came with the start, and open the
// settings window when asked or when nothing else leads the user to the program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "start/start_info.h"

namespace kvn {

struct App;

// The ways the user reaches the menu besides the tray icon, and the tray icons there are.
struct StartReachability {
    bool hotkeys_ok = false;
    bool other_entry = false;  // a modifier-only hot key, a second hot key, the mouse trigger
    bool keys_mode = false;
    bool tray_icon = false;
    bool tray_menu = false;
};

enum class SettingsAtStart : std::uint8_t { none, open_now, check_tray_host };

// Whether the settings window opens at start: asked for with "--settings", or needed because
// only an unseen tray icon would lead to the program.
SettingsAtStart settings_at_start(const std::vector<std::string>& args, const StartReachability& reach);

// "--page" as a signed 32-bit number; none for a missing, empty or unreadable value.
std::optional<std::int32_t> settings_page_switch(const std::vector<std::string>& args);
// The text after "--row"; none when "--row" is missing or last.
std::optional<std::string> settings_row_switch(const std::vector<std::string>& args);

// Posts the menu opening ("--open" or a scripted run) and the pending start request to `app`;
// dropped when it is gone by then.
void post_start_menu(const StartInfo& info, App& app);

// Posts the settings window when it is asked for or needed; with only a tray icon and no tray
// host, looks again after 30 s.
void post_start_settings(const StartInfo& info, const StartReachability& reach, App& app);

}  // namespace kvn
