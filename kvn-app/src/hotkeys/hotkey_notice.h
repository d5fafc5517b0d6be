#pragma once

// How the notice that a hot key is held by another program names the key.

#include <string>

#include "config/hotkey.h"

namespace kvn {

struct App;

// The modifier, button and key names of the user's language.
HotkeyDisplayNames hotkey_display_names();

// A refused hot key's notice shows it in these names.
void connect_hotkey_display_text(App& app);

}  // namespace kvn
