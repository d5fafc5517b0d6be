#pragma once

// Opening, showing and closing the menu: the showing owner and the menu window's native window.

#include "menu_show/showing.h"

class QQuickWindow;

namespace kvn {

// Makes the menu window's native window, on X11 with an alpha channel only where the window
// shows transparent space (a compositing manager runs): without one the server would compose
// a 32-bit window itself at every map and frame. A hidden window of the other kind is made anew,
// so that a compositor that came or went since shows from the next opening on.
void create_menu_native_window(QQuickWindow& window, bool transparent);

// Whether the menu window draws transparent space: true where that is not known.
bool menu_window_transparent(const Levels& levels);

// From now on the menu window's Theme takes a running compositor only while the window's native
// window has an alpha channel (or has none made yet).
void menu_theme_follows_native_window(const Levels& levels);

}  // namespace kvn
