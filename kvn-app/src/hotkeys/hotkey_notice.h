#pragma once

// How the notice that a hot key is held by another program names the key.

#include <string>

#include "config/hotkey.h"

namespace kvn {

struct App;

// The modifier, button and key names of the user's language.
HotkeyDisplayNames hotkey_display_names();

// A global hot key that could not be registered: kept for the settings and told at the next
// opening in these names. Not under Wayland, where the desktop owns the hot keys.
void queue_hotkey_taken(App& app, const std::string& hotkey);

}  // namespace kvn
