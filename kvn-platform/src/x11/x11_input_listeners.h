#pragma once

// The two listeners that watch the whole session without grabbing keys: the raw key events
// behind a hot key made of modifiers alone (XInput 2.1), and a grabbed mouse button.

#include <array>
#include <cstdint>
#include <functional>

#include "config/hotkey.h"
#include "x11/x11_listener.h"

namespace kvn {

struct ModifierKey {
    bool is_modifier = false;
    unsigned position = 0;  // in ModifierSet order
};
using KeyboardModifierTable = std::array<ModifierKey, 256>;

// Which keycodes are Control, Alt, Shift or Super, by the first keysym of each key.
Result<KeyboardModifierTable> read_keyboard_mapping(xcb_connection_t* connection);

// Called on the listener thread for every raw key press and release, and for a mouse button's
// press as for a press of a key that is no modifier.
using RawKeyCallback = std::function<void(bool is_modifier, unsigned position, bool released)>;

// Starts the thread "hotkey" reading the session's raw key events; the failure text when the
// display, XInput 2.1 or the thread is missing.
Result<X11Listener> start_raw_key_listener(RawKeyCallback on_key);

// The grab of a mouse button with these modifiers, and the Caps Lock and Num Lock variants.
std::uint8_t x11_mouse_button_number(MouseButton button);
std::uint16_t x11_modifier_mask(ModifierSet modifiers);
std::array<std::uint16_t, 4> x11_lock_variants(std::uint16_t mask);

// Grabs the button on the root window and starts the thread "mouse hotkey", which calls
// `on_press` for every press. The failure text when the display, the grab or the thread fails.
Result<X11Listener> start_mouse_button_listener(MouseHotkey hotkey, std::function<void()> on_press);

}  // namespace kvn
