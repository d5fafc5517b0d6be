#pragma once

// Global key combinations on X11: grabbed on the root window of a connection of their own,
// with the Caps Lock and Num Lock variants, and reported from the thread "hotkey-grab" by id.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

#include "config/hotkey.h"
#include "x11/x11_listener.h"

namespace kvn {

struct GrabbedHotkey {
    ModifierSet modifiers = 0;
    std::uint32_t keysym = 0;
    // The same for every text naming the same combination.
    std::int32_t id = 0;
};

// The keys that give the keysym, unshifted first; empty when the mapping cannot be read.
std::vector<xcb_keycode_t> x11_keycodes_of_keysym(xcb_connection_t* connection, std::uint32_t keysym);

// Tells the server's repeats of a held key from the presses of a user, from the key events
// in the order they came.
class KeyRepeatFilter {
public:
    // Whether this press repeats the key the server holds down; releases never are.
    bool is_repeat(std::uint8_t keycode, std::uint32_t time, bool pressed);

private:
    struct Key {
        bool released = false;
        std::uint32_t released_at = 0;
    };
    std::array<Key, 256> keys_{};
};

// Modifier words first, then exactly one key (a key code name or a typed character).
Result<GrabbedHotkey> parse_grab_hotkey(std::string_view text);

class X11HotkeyManager {
public:
    // Called on the manager's thread with the id and whether the key went down.
    using PressHandler = std::function<void(std::int32_t id, bool pressed)>;

    // Connects and starts the thread; the failure text when either fails.
    static Result<std::unique_ptr<X11HotkeyManager>> create(PressHandler handler);
    ~X11HotkeyManager();

    // Grabs the combination; waits for the server's verdict.
    Result<void> register_hotkey(const GrabbedHotkey& hotkey);

private:
    struct Shared;
    X11HotkeyManager() = default;
    std::shared_ptr<Shared> shared_;
    X11Listener listener_;
};

}  // namespace kvn
