#pragma once

// The arrow keys the desktop previewer passes back move the selection in the open menu.

#include <string>

#include "dbus/previewer_worker.h"

namespace kvn {

class Keys;
class Levels;
class Showing;

// The menu's key text of an arrow.
std::string previewer_arrow_key(PreviewerArrow arrow);

// On the UI thread: the arrow as a key press without modifiers, while a menu is shown and
// the desktop preview is open.
void apply_previewer_key(const Showing& showing, Keys& keys, PreviewerArrow arrow, bool preview_active);

// Gives the previewer the hook that posts apply_previewer_key for `menu` to the UI thread;
// once the menus' controller is gone the keys are dropped.
void install_previewer_key_hook(Levels& menu, const Showing& showing, Keys& keys);

}  // namespace kvn
