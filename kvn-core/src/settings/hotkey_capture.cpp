/*
 * Turns key events into hotkey texts and tells whether a text clashes with a configured hotkey.
 * The caller passes the same KeyCaptureState for successive events: its `seen` gathers modifiers
 * for a combination made of modifiers alone, while an ordinary key uses the modifiers in its own
 * event. A text is offered for storing only if the matching parser accepts it. Clashes are judged
 * on parsed hotkeys where both sides parse, and on the plain text otherwise.
 */
#include "settings/hotkey_capture.h"

#include <array>
#include <charconv>

#include "text/utf8.h"

namespace kvn {

namespace {

// The position is the modifier's bit number in ModifierSet and must agree with modifier_of_code.
// It also fixes the order in the text: bits 0 and 2 give "control+shift".
constexpr std::array<std::string_view, 4> modifier_words = {"control", "alt", "shift", "super"};

// The modifier a key code names, by its position (control, alt, shift, super).
std::optional<unsigned> modifier_of_code(std::string_view code) {
    if (code == "ControlLeft" || code == "ControlRight") return 0;
    if (code == "AltLeft" || code == "AltRight") return 1;
    if (code == "ShiftLeft" || code == "ShiftRight") return 2;
    if (code == "SuperLeft" || code == "SuperRight") return 3;
    return std::nullopt;
}

bool is_function_key(std::string_view code) {
    if (code.size() < 2 || code[0] != 'F') return false;
    unsigned n = 0;
    const auto [end, error] = std::from_chars(code.data() + 1, code.data() + code.size(), n);
    // The number must reach the end of the code: "F12" passes, while "F1x", "F0" and a lone "F" do
    // not. There is no upper limit here.
    return error == std::errc() && end == code.data() + code.size() && n >= 1;
}

std::string modifier_text(ModifierSet set) {
    std::string text;
    for (unsigned i = 0; i < modifier_count; ++i) {
        if (!(set & modifier_bit(i))) continue;
        if (!text.empty()) text += '+';
        text += modifier_words[i];
    }
    return text;
}

std::string joined(ModifierSet modifiers, std::string_view key) {
    std::string text = modifier_text(modifiers);
    if (!text.empty()) text += '+';
    text += key;
    return text;
}


bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

bool is_modifier_code(std::string_view code) { return modifier_of_code(code).has_value(); }

CaptureOutcome capture_key_event(KeyCaptureState& state, const CaptureKeyEvent& event, bool main_row, bool wayland) {
    using Kind = CaptureOutcome::Kind;
    if (event.code.empty()) {
        // Such a key is no modifier: the modifiers held with it make no chord of their own.
        if (event.pressed) state.seen = 0;
        return {};
    }
    const auto modifier = modifier_of_code(event.code);
    if (modifier) state.seen |= modifier_bit(*modifier);

    if (!event.pressed) {
        // A combination of modifiers alone is taken when one of them is let go.
        if (wayland || !main_row || !modifier) return {};
        // `seen` still holds the modifier being released: control down, alt down, then either one
        // up gives "control+alt".
        const std::string text = modifier_text(state.seen);
        state.seen = 0;
        if (parse_modifier_combo(text)) return {Kind::store, text};
        return {};
    }

    if (modifier || event.code == "CapsLock" || event.code == "Fn") return {};
    // Tested before the modifiers are looked at, so Escape ends the capture even when some are
    // held.
    if (event.code == "Escape") return {Kind::end_captures, {}};

    // An ordinary key uses up the modifiers pressed so far; otherwise letting go of control after
    // control and a letter would also store a modifier combination.
    state.seen = 0;
    const ModifierSet held = event.held;
    const bool control = held & modifier_bit(0), alt = held & modifier_bit(1), shift = held & modifier_bit(2),
               super = held & modifier_bit(3);
    // Shift alone is not enough for an ordinary key: with shift the text is reported as not
    // usable, without it the hint is given. A function key passes with no modifier.
    if (!(control || alt || super || is_function_key(event.code))) {
        if (shift) return {Kind::not_usable, joined(modifier_bit(2), event.code)};
        return {Kind::modifier_hint, {}};
    }
    if (event.dead) return {Kind::not_usable, joined(held, *event.dead)};
    const CapturedKey key = key_code_name(event.code, event.typed);
    const std::string text = joined(held, key.text);
    if (parse_hotkey_combination(text)) return {Kind::store, text};
    return {Kind::not_usable, text};
}

// Parsed forms are compared first, so different spellings of one hotkey still clash. If the two do
// not parse as the same sort, the trimmed texts decide, and an empty `other` clashes with nothing.
bool hotkeys_conflict(std::string_view candidate, std::string_view other) {
    const auto a = parse_hotkey_combination(candidate);
    const auto b = parse_hotkey_combination(other);
    if (a && b) return *a == *b;
    const auto combo_a = parse_modifier_combo(candidate);
    const auto combo_b = parse_modifier_combo(other);
    if (combo_a && combo_b) return *combo_a == *combo_b;
    const std::string_view x = trim_ascii_space(candidate), y = trim_ascii_space(other);
    return !y.empty() && same_ignoring_ascii_case(x, y);
}

// The row being edited is left out, so a hotkey does not clash with itself. Menus are checked
// before the link hotkey, so a text matching both reports opens_menu.
HotkeyConflict hotkey_conflict(const Config& config, HotkeyRow row, std::string_view text) {
    using Kind = HotkeyRow::Kind;
    if (row.kind != Kind::main && hotkeys_conflict(text, config.hotkey)) return HotkeyConflict::opens_menu;
    for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
        if (row.kind == Kind::menu && row.menu == i) continue;
        if (hotkeys_conflict(text, config.other_roots[i].hotkey)) return HotkeyConflict::opens_menu;
    }
    if (row.kind != Kind::link && hotkeys_conflict(text, config.link_hotkey)) return HotkeyConflict::taken;
    return HotkeyConflict::none;
}

}  // namespace kvn
