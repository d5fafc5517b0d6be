#pragma once

// The settings window's hot-key rows: turning the keys pressed while a row captures into a
// hot-key text, and the check that a new hot key is not already another row's.

#include "config/config.h"
#include "config/hotkey.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// One key event of the window while a hot-key row captures.
struct CaptureKeyEvent {
    std::string code;                   // the physical key's code name ("KeyM", "F5"); empty: unknown
    std::optional<std::string> typed;   // what the key types in the current layout
    std::optional<std::string> dead;    // the character of a dead key
    bool pressed = true;
    ModifierSet held = 0;               // the modifiers held, as the window system reports them
};

// Which modifier keys were pressed or released since the last other key.
struct KeyCaptureState {
    ModifierSet seen = 0;
};

struct CaptureOutcome {
    enum class Kind : std::uint8_t {
        nothing,      // the event is taken, the capture goes on
        modifier_hint,  // "use at least one modifier key"
        not_usable,   // `text` (a hot-key text) cannot be a shortcut
        store,        // `text` is the captured hot key
        end_captures, // Escape: every capture ends without a change
    };
    Kind kind = Kind::nothing;
    std::string text;
    bool operator==(const CaptureOutcome&) const = default;
};

// True for the eight modifier keys (Alt, Control, Super, Shift, left and right).
bool is_modifier_code(std::string_view code);

// What a key event does while a hot-key row captures. `main_row` is the capture of the main
// hot key, which alone may be made of modifiers only, and not in a Wayland session.
CaptureOutcome capture_key_event(KeyCaptureState& state, const CaptureKeyEvent& event, bool main_row, bool wayland);

// --- conflicts ---

// Whether two hot-key texts name the same trigger: ordinary hot keys by their modifiers and key,
// modifier combinations by their sets, anything else by its trimmed text, ASCII case ignored (an
// empty `other` never conflicts).
bool hotkeys_conflict(std::string_view candidate, std::string_view other);

// The row a hot key is set for; a separate menu by its place in `other_roots`.
struct HotkeyRow {
    enum class Kind : std::uint8_t { main, menu, link };
    Kind kind = Kind::main;
    std::size_t menu = 0;
};

enum class HotkeyConflict : std::uint8_t {
    none,
    opens_menu,  // the main hot key or a separate menu's
    taken,       // the link hot key
};

// The first conflict of `text` with the main hot key, the separate menus' hot keys and the link
// hot key of `config`, in that order, the row's own value skipped.
HotkeyConflict hotkey_conflict(const Config& config, HotkeyRow row, std::string_view text);

}  // namespace kvn
