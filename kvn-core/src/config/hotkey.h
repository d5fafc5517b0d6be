#pragma once

// The hot-key texts of the configuration ("control+super+KeyM", "control+alt",
// "shift+forward"): modifier words and one key name or mouse button word, joined by "+".
// Everything here is pure and callable from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace kvn {

// Bits in the fixed order control, alt, shift, super (positions 0 to 3).
using ModifierSet = std::uint8_t;
inline constexpr unsigned modifier_count = 4;
inline constexpr ModifierSet modifier_bit(unsigned position) {
    return static_cast<ModifierSet>(1u << position);
}

inline constexpr char default_hotkey[] = "control+super+KeyM";

// The position of a modifier word or alias ("ctrl", "Control", "option", "meta", "cmd" ...),
// ASCII case ignored; none for any other word.
std::optional<unsigned> modifier_index(std::string_view word);

// The pieces of a hot-key text: split at every "+", empty pieces kept, each trimmed of
// Unicode white space.
std::vector<std::string_view> hotkey_pieces(std::string_view text);

// A text of modifier words only, naming at least two distinct modifiers ("control+alt").
std::optional<ModifierSet> parse_modifier_combo(std::string_view text);

// An ordinary hot key: modifiers and one key.
struct HotkeyCombination {
    ModifierSet modifiers = 0;
    std::uint32_t keysym = 0;
    bool operator==(const HotkeyCombination&) const = default;
};

// Modifier words first, then exactly one key (a key code name or a typed character); the
// failure names what is wrong. What global hot-key registration takes.
Result<HotkeyCombination> parse_hotkey_combination(std::string_view text);

enum class MouseButton : std::uint8_t { middle = 0, back = 1, forward = 2 };

struct MouseHotkey {
    ModifierSet modifiers = 0;
    MouseButton button = MouseButton::middle;
    bool operator==(const MouseHotkey&) const = default;
};

// The `mouse_hotkey` setting: modifier words and exactly one of "middle", "back", "forward".
std::optional<MouseHotkey> parse_mouse_hotkey(std::string_view text);

// Appends "control+alt+shift+super+" as set, then the button word.
void format_hotkey(ModifierSet modifiers, MouseButton button, std::string& out);

// The key part a key press in the settings' capture gives: the key's code name, or the
// character it typed where the layout puts another character on a code name's key.
struct CapturedKey {
    enum class Kind : std::uint8_t { code, character };
    Kind kind = Kind::code;
    std::string text;
    bool operator==(const CapturedKey&) const = default;
};
CapturedKey key_code_name(std::string_view code, std::optional<std::string_view> typed);

// The hot key in the desktop's shortcut form ("CTRL+LOGO+m"); empty when it cannot be written
// in that form.
std::string shortcut_trigger_text(std::string_view text);

// One global hot key as a desktop shortcut service takes it; its place in the list of
// bindings is its action number.
struct HotkeyBinding {
    std::string trigger;
    std::string description;
    bool operator==(const HotkeyBinding&) const = default;
};

// The names a hot key is shown with, in the user's language.
struct HotkeyDisplayNames {
    std::array<std::string, 4> modifiers;  // control, alt, shift, super
    std::array<std::string, 3> buttons;    // middle, back, forward
    std::string space;
};

// What the user reads for a stored hot-key text: "control+super+KeyM" gives "Ctrl+Win+M".
std::string hotkey_display_text(std::string_view text, const HotkeyDisplayNames& names);

// The X keysym of a key part: key code names ("KeyM", "Digit1", "F5", "Escape", "Comma" ...)
// and single typed characters; none for anything else.
std::optional<std::uint32_t> hotkey_keysym(std::string_view key);

}  // namespace kvn
