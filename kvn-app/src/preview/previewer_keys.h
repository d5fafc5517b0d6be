#pragma once

// The arrow keys the desktop previewer passes back move the selection in the open menu.

#include <string_view>

#include "linux/previewer_worker.h"

namespace kvn {

struct App;

// The menu's key character of an arrow.
std::string_view previewer_arrow_key(PreviewerArrow arrow);

// On the UI thread: the arrow as a key press without modifiers, while a menu is shown and
// the desktop preview is open.
void apply_previewer_key(App& app, PreviewerArrow arrow, bool preview_active);

// Gives the previewer the hook that posts apply_previewer_key to the UI thread.
void install_previewer_key_hook();

}  // namespace kvn
