#pragma once

// Connects the opening and closing of the menu to the App's seams: the hot keys, the tray and
// second starts reach the menu through them, and the window's events reach the menu here.

namespace kvn {

struct App;

void connect_menu_show(App& app);

// Whatever changes the look settings changes the window's sizes too: call once the look
// settings are connected.
void follow_menu_look_sizes(App& app);

}  // namespace kvn
