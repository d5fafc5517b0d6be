#pragma once

// Connects the menu window to the App's controllers: its events, the user's actions in it, the
// look, the app menu's buttons and the previewer's keys. The start and the tests that check the
// program's wiring go through this one place.

namespace kvn {

struct App;
class MenuWindow;

void wire_menu_window(App& app, MenuWindow& menu_window);

}  // namespace kvn
