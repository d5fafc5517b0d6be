#pragma once

// The menu window's event dispatch: every event of the window passes here before Qt handles
// it. Most are noted for the menu and passed on; a wheel turn in lines and a press of the
// mouse trigger are answered here.

class QQuickWindow;

namespace kvn {

class MenuWindowEvents;
class MenuWindowModel;

// Installs the dispatch on the menu window, for as long as the window lives; it raises the
// counters of the window's `model`. The events reach the menu through `menu` while it lives;
// work they leave for the next pass runs in it.
void install_menu_window_events(QQuickWindow& window, MenuWindowModel& model, MenuWindowEvents& menu);

// Ends the dispatch on the window: its events reach no menu from here on.
void remove_menu_window_events(QQuickWindow& window);

}  // namespace kvn
