#pragma once

// The size and look settings and the background picture of a configuration applied to the
// open menu and its window.

namespace kvn {

struct Config;
struct LookedMenu;
struct MenuLevels;

// The look of `config` in the menu's metrics and the menu window's globals; true when the row
// metrics changed, so that the caller lays the open levels out again.
bool apply_menu_look(MenuLevels& menu, const Config& config);

// Requests the configuration's background picture for the menu window (none: no picture).
void load_menu_background(LookedMenu& menu, const Config& config);

// Loads the program icon `app_icon` asks for (none for the built-in ones) and, once it comes,
// shows it in the first level's header and as the menu window's icon.
void show_program_icon(LookedMenu& menu, const Config& config);

// Makes the menu's background loader, applies the configuration in force once and loads the
// program icon.
void install_menu_look(LookedMenu& menu);

// Level 0's title as `config` gives it for its folder; nothing while no level is open.
void refresh_level_title(MenuLevels& menu, const Config& config);

// After a configuration was applied to the windows: with changed row metrics the levels after
// the first close (they were measured for the old rows), then every open level is laid out
// again and the window placed.
void follow_applied_look(MenuLevels& menu, bool metrics_changed);

}  // namespace kvn
