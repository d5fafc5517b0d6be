#pragma once

// Opening, showing and closing the menu: the showing owner and the menu window's native window.

#include "menu_show/showing.h"

class QQuickWindow;

namespace kvn {

struct UiGlobals;

// Makes the menu window's native window, on X11 with an alpha channel only where the window
// shows transparent space (a compositing manager runs): without one the server would compose
// a 32-bit window itself at every map and frame. A hidden window of the other kind is made anew,
// so that a compositor that came or went since shows from the next opening on.
void create_menu_native_window(QQuickWindow& window, bool transparent);

// Whether the menu window draws transparent space: true where that is not known.
bool menu_window_transparent(const Levels& levels);

// Whether a window of these globals draws transparent space once its native window is made to
// match: with transparency painted, or a compositing manager running.
bool window_wants_transparency(const UiGlobals& globals);

// From now on the window's Theme takes a running compositor only while the window's native
// window, made by create_menu_native_window, has an alpha channel (or has none made yet).
void theme_follows_native_window(QQuickWindow& window, const UiGlobals& globals);
void menu_theme_follows_native_window(const Levels& levels);

}  // namespace kvn
