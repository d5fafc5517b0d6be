#pragma once

// The menu window's event dispatch: every event of the window passes here before Qt handles
// it. Most are noted in the App and passed on; a wheel turn in lines and a press of the mouse
// trigger are answered here.

class QQuickWindow;

namespace kvn {

// Installs the dispatch on the menu window, for as long as the window lives.
void install_menu_window_events(QQuickWindow& window);

}  // namespace kvn
