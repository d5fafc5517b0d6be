#pragma once

// The menu window's header and notice callbacks: the app-menu button, part menus, the header
// buttons' own menus, the notices' buttons. Each borrows the App for the call.

#include <cstdint>
#include <string_view>

namespace kvn {

struct App;
struct Config;
class MenuGlobals;
class MenuWindow;

void on_app_button(App& app, double x, double y, double width, double height);
// A secondary click on a level part (`kind`: the part's number); level −1 counts as 0.
void on_app_menu_open(App& app, std::int32_t level, double x, double y, std::int32_t kind);
// A secondary click on a header button: its own part menu, for the seven known ids only.
void on_head_command_menu(App& app, std::string_view id, std::int32_t level, double x, double y);
void on_notice_action(App& app, std::int32_t level);
void on_notice_dismiss(App& app, std::int32_t level);

// Flips the menu's pin and shows it on the window.
void toggle_menu_pin(App& app);

// The header's command list and pin for the head commands, the scripted "More" key and the
// picture of the open app menu.
void connect_app_menu(App& app);

// The header's command buttons, and whether its app-menu button shows (not for an empty menu).
void show_header_buttons(MenuGlobals& globals, const Config& config);

// The app menu below the header's app-menu button, as a click on it opens it; true when open.
bool open_app_menu_at_header_button(App& app);

// The menu window's header and notice signals to the handlers above, for as long as the App.
void connect_app_menu_callbacks(App& app, MenuWindow& menu_window);

}  // namespace kvn
