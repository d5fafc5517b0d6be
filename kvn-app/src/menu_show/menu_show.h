#pragma once

// Opening, showing and closing the menu: the showing owner and the menu window's native window.

#include "menu_show/showing.h"

class QQuickWindow;

namespace kvn {

// Makes the menu window's native window, on X11 always with an alpha channel: a compositing
// manager started later then shows the space around the levels as transparent, not black.
void create_menu_native_window(QQuickWindow& window);

}  // namespace kvn
