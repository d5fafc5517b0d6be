#pragma once

// The notice that a hot key is held by another program, shown at the next opening of the menu.

#include <string>

#include "config/hotkey.h"

namespace kvn {

struct App;

// The modifier, button and key names of the user's language.
HotkeyDisplayNames hotkey_display_names();

// Keeps the hot key for the settings and queues "<hot key> ist belegt – anderes Kürzel
// wählen" with a button to the general settings. Nothing under Wayland, where the desktop
// decides about its keys.
void queue_hotkey_taken_notice(App& app, const std::string& hotkey);

}  // namespace kvn
