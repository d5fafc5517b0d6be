#pragma once

// How the notice that a hot key is held by another program names the key.

#include "config/hotkey.h"

namespace kvn {

// The modifier, button and key names of the user's language.
HotkeyDisplayNames hotkey_display_names();

}  // namespace kvn
