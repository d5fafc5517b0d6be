/*
 * Converts hotkey texts such as "control+alt+KeyK" into modifier bits with a keysym or mouse
 * button, into a trigger string, or into text for display, and turns captured keys into names. The
 * readers split the text with hotkey_pieces and ask modifier_index about each piece; what remains
 * is looked up as a key or button. The index from modifier_index links everything: it selects the
 * bit in a ModifierSet and the entry in each table of modifier names. The tables are constant, so
 * the functions share no changing state and can be called in any order.
 */
#include "config/hotkey.h"

#include <unicode/uchar.h>

#include <array>
#include <charconv>

#include <fmt/format.h>

#include "text/utf8.h"

namespace kvn {

namespace {

// One key that key_code_name may rename by what it types; the same row also serves the trigger
// text, the keysym and the display.
struct PunctuationKey {
    std::string_view code;
    // Compared with the typed character in key_code_name and shown by hotkey_display_text.
    char32_t character;
    std::string_view keysym_name;
    // Equal to the code point for Latin-1 characters, as 0x2c for the comma, but not beyond them:
    // kana_RO is 0x4db.
    std::uint32_t keysym;
};

// The keys whose character depends on the layout, with what they give on the reference one.
constexpr std::array<PunctuationKey, 14> punctuation_keys{{
    {"Backquote", U'`', "grave", 0x60},
    {"Backslash", U'\\', "backslash", 0x5c},
    {"BracketLeft", U'[', "bracketleft", 0x5b},
    {"BracketRight", U']', "bracketright", 0x5d},
    {"Comma", U',', "comma", 0x2c},
    {"Equal", U'=', "equal", 0x3d},
    {"IntlBackslash", U'\\', "backslash", 0x5c},
    {"IntlRo", U'\u30ED', "kana_RO", 0x4db},
    {"IntlYen", U'\u00A5', "yen", 0xa5},
    {"Minus", U'-', "minus", 0x2d},
    {"Period", U'.', "period", 0x2e},
    {"Quote", U'\u2018', "leftsinglequotemark", 0xad0},
    {"Semicolon", U';', "semicolon", 0x3b},
    {"Slash", U'/', "slash", 0x2f},
}};

// A key whose name doesn't depend on the layout. The trigger spelling often differs from the code,
// as "Return" for "Enter" or "Page_Up" for "PageUp".
struct NamedKey {
    std::string_view code;
    std::string_view trigger;
    std::uint32_t keysym;
};

constexpr std::array<NamedKey, 15> named_keys{{
    {"Tab", "Tab", 0xff09},
    {"End", "End", 0xff57},
    {"Home", "Home", 0xff50},
    {"Space", "space", 0x20},
    {"Enter", "Return", 0xff0d},
    {"Escape", "Escape", 0xff1b},
    {"PageUp", "Page_Up", 0xff55},
    {"PageDown", "Page_Down", 0xff56},
    {"Insert", "Insert", 0xff63},
    {"Delete", "Delete", 0xffff},
    {"Backspace", "BackSpace", 0xff08},
    {"ArrowUp", "Up", 0xff52},
    {"ArrowDown", "Down", 0xff54},
    {"ArrowLeft", "Left", 0xff51},
    {"ArrowRight", "Right", 0xff53},
}};

// Both arrays are indexed by the result of modifier_index, so their order must stay control, alt,
// shift, super.
constexpr std::array<std::string_view, 4> modifier_words{"control", "alt", "shift", "super"};
constexpr std::array<std::string_view, 4> trigger_modifier_names{"CTRL", "ALT", "SHIFT", "LOGO"};

// Changes A to Z only, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through intact.
std::string ascii_lower(std::string_view word) {
    std::string lower(word);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The match is exact and case-sensitive. The pointer refers to the constant table and stays valid;
// null means the code is not a punctuation key.
const PunctuationKey* punctuation_by_code(std::string_view code) {
    for (const PunctuationKey& key : punctuation_keys) {
        if (key.code == code) return &key;
    }
    return nullptr;
}

const NamedKey* named_by_code(std::string_view code) {
    for (const NamedKey& key : named_keys) {
        if (key.code == code) return &key;
    }
    return nullptr;
}

bool is_ascii_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Upper case is required: "KeyA" passes, "Keya" does not. The size check comes first and makes the
// access to code[3] valid.
bool is_letter_code(std::string_view code) {
    return code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z';
}

bool is_digit_code(std::string_view code) {
    return code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9';
}

// The one character of a text, or none when it holds none or several.
std::optional<char32_t> single_character(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t pos = 0;
    const char32_t c = decode_utf8(text, pos);
    // Bytes left after the first decoded character mean there are several: for "ab" decoding stops
    // at 1 while the size is 2.
    if (pos != text.size()) return std::nullopt;
    return c;
}

// Gives the key part of a trigger: "KeyK" becomes "k", "Digit7" becomes "7", "F5" stays as it is,
// and the rest comes from the two tables. A text of another form gives none.
std::optional<std::string> key_trigger_name(std::string_view key) {
    if (key.size() == 4 && key.starts_with("Key")) {
        char c = key[3];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return std::string(1, c);
    }
    if (key.size() == 6 && key.starts_with("Digit")) return std::string(1, key[5]);
    if (key.size() > 1 && key[0] == 'F' && is_ascii_digits(key.substr(1))) return std::string(key);
    if (const NamedKey* named = named_by_code(key)) return std::string(named->trigger);
    if (const PunctuationKey* punctuation = punctuation_by_code(key)) return std::string(punctuation->keysym_name);
    return std::nullopt;
}

}  // namespace

// Returns the position shared by the modifier tables, ignoring ASCII case; "Cmd" and "META" both
// give 3. An empty word is no modifier.
std::optional<unsigned> modifier_index(std::string_view word) {
    const std::string lower = ascii_lower(word);
    if (lower == "ctrl" || lower == "control") return 0;
    if (lower == "alt" || lower == "option") return 1;
    if (lower == "shift") return 2;
    if (lower == "super" || lower == "meta" || lower == "cmd" || lower == "command") return 3;
    return std::nullopt;
}

// Splits at every plus sign and keeps empty pieces, so callers can reject them: "control++KeyA"
// gives "control", "" and "KeyA". An empty text gives one empty piece, never an empty vector. The
// pieces are views, so the text must outlive them.
std::vector<std::string_view> hotkey_pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (true) {
        const auto plus = text.find('+');
        // On the last round plus is npos, and substr then takes all the remaining text.
        pieces.push_back(trim_unicode_space(text.substr(0, plus)));
        if (plus == std::string_view::npos) break;
        text.remove_prefix(plus + 1);
    }
    return pieces;
}

// Accepts modifiers alone; a piece of another kind, an empty one included, makes the whole text
// invalid.
std::optional<ModifierSet> parse_modifier_combo(std::string_view text) {
    ModifierSet set = 0;
    for (std::string_view piece : hotkey_pieces(text)) {
        const auto index = modifier_index(piece);
        if (!index) return std::nullopt;
        set |= modifier_bit(*index);
    }
    // Distinct modifiers are counted, not pieces: "ctrl+control" sets one bit twice and is
    // refused, while "ctrl+alt" passes.
    if (__builtin_popcount(set) < 2) return std::nullopt;
    return set;
}

// Needs exactly one button word, in any position among the modifiers, so "middle+ctrl" reads the
// same as "ctrl+middle". Modifiers are optional.
std::optional<MouseHotkey> parse_mouse_hotkey(std::string_view text) {
    MouseHotkey hotkey;
    bool button_found = false;
    for (std::string_view piece : hotkey_pieces(text)) {
        if (const auto index = modifier_index(piece)) {
            hotkey.modifiers |= modifier_bit(*index);
            continue;
        }
        // Checked before the word is examined, so a second piece that is no modifier fails even if
        // it repeats the same button.
        if (button_found) return std::nullopt;
        const std::string lower = ascii_lower(piece);
        if (lower == "middle") {
            hotkey.button = MouseButton::middle;
        } else if (lower == "back") {
            hotkey.button = MouseButton::back;
        } else if (lower == "forward") {
            hotkey.button = MouseButton::forward;
        } else {
            return std::nullopt;
        }
        button_found = true;
    }
    if (!button_found) return std::nullopt;
    return hotkey;
}

// Appends to out without clearing it. Modifiers come out in table order whatever order they were
// read in: "shift+ctrl+back" is written as "control+shift+back", which parse_mouse_hotkey reads
// again.
void format_hotkey(ModifierSet modifiers, MouseButton button, std::string& out) {
    for (unsigned i = 0; i < modifier_count; ++i) {
        if (modifiers & modifier_bit(i)) {
            out += modifier_words[i];
            out += '+';
        }
    }
    switch (button) {
        case MouseButton::middle: out += "middle"; break;
        case MouseButton::back: out += "back"; break;
        case MouseButton::forward: out += "forward"; break;
    }
}

// Names a captured key by what it types rather than where it sits: code "KeyQ" with typed "a"
// becomes "KeyA". Keys outside the letter, digit and punctuation groups, and captures without
// exactly one typed character, keep their code.
CapturedKey key_code_name(std::string_view code, std::optional<std::string_view> typed) {
    const CapturedKey unchanged{CapturedKey::Kind::code, std::string(code)};
    const bool layout_dependent = is_letter_code(code) || is_digit_code(code) || punctuation_by_code(code);
    if (!layout_dependent) return unchanged;
    const std::optional<char32_t> typed_character = typed ? single_character(*typed) : std::nullopt;
    if (!typed_character) return unchanged;
    const char32_t c = *typed_character;
    // Lower and upper case lie 32 apart in ASCII, so 'a' (97) becomes 'A' (65).
    if (c >= U'a' && c <= U'z') return {CapturedKey::Kind::code, "Key" + std::string(1, static_cast<char>(c - 32))};
    if (c >= U'A' && c <= U'Z') return {CapturedKey::Kind::code, "Key" + std::string(1, static_cast<char>(c))};
    if (c >= U'0' && c <= U'9') return {CapturedKey::Kind::code, "Digit" + std::string(1, static_cast<char>(c))};
    // Backslash is found first, so it wins over the second key that types it.
    for (const PunctuationKey& key : punctuation_keys) {
        if (key.character == c) return {CapturedKey::Kind::code, std::string(key.code)};
    }
    // A digit key typing some other symbol keeps its code: "Digit1" with "&" stays "Digit1". This
    // must follow the table search, which turns "Digit6" with "-" into "Minus".
    if (code.starts_with("Digit")) return unchanged;
    // A letter key typing a letter beyond A to Z, such as a Cyrillic one, also keeps its code.
    if (code.starts_with("Key") && u_isalpha(static_cast<UChar32>(c))) return unchanged;
    // What is left is stored as the character itself in upper case: "Semicolon" with "ö" gives
    // "Ö". hotkey_keysym lowers it again.
    std::string text;
    append_utf8(text, static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
    return {CapturedKey::Kind::character, std::move(text)};
}

// Builds text such as "CTRL+ALT+k" from "control+alt+KeyK". An empty string means failure: an
// empty piece, an unknown key, a second key or no key at all.
std::string shortcut_trigger_text(std::string_view text) {
    std::string modifiers;
    std::optional<std::string> key;
    for (std::string_view piece : hotkey_pieces(text)) {
        if (piece.empty()) return {};
        if (const auto index = modifier_index(piece)) {
            modifiers += trigger_modifier_names[*index];
            modifiers += '+';
            continue;
        }
        if (key) return {};
        key = key_trigger_name(piece);
        if (!key) return {};
    }
    if (!key) return {};
    // Modifiers are gathered apart from the key, so they precede it even when the text has them
    // after it; among themselves they keep the order of the text.
    return modifiers + *key;
}

// Tries the code names first and a single literal character last, so "KeyA" and "a" both give
// 0x61.
std::optional<std::uint32_t> hotkey_keysym(std::string_view key) {
    if (is_letter_code(key)) return static_cast<std::uint32_t>(key[3] - 'A' + 'a');
    if (is_digit_code(key)) return static_cast<std::uint32_t>(key[5]);
    // The size check leaves a lone "F" to the single-character case below, where it becomes the
    // letter key 0x66.
    if (key.size() > 1 && key[0] == 'F' && is_ascii_digits(key.substr(1))) {
        unsigned n = 0;
        const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
        // A number too large for unsigned sets the error, so it is refused like F0 or F36.
        if (error != std::errc() || n < 1 || n > 35) return std::nullopt;
        // The function keysyms are consecutive: F12 is 0xffbe + 11 = 0xffc9.
        return 0xffbe + (n - 1);  // XK_F1
    }
    if (const NamedKey* named = named_by_code(key)) return named->keysym;
    if (const PunctuationKey* punctuation = punctuation_by_code(key)) return punctuation->keysym;
    // A typed character from the capture: Latin-1 keysyms are the code point, the rest lie
    // in the Unicode keysym range.
    if (const auto c = single_character(key); c && *c != U'\uFFFD' && *c >= 0x20 && *c != 0x7f) {
        // Keyboard maps list a letter key by its lower-case keysym.
        const char32_t lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(*c)));
        if (lower < 0x100) return static_cast<std::uint32_t>(lower);
        // For example "Ł" is lowered to U+0142 and gives 0x01000142.
        return 0x01000000u + static_cast<std::uint32_t>(lower);
    }
    return std::nullopt;
}

// Stricter about order than parse_mouse_hotkey: modifiers must come before the single main key. An
// empty text is reported as an empty token, since it splits into one empty piece.
Result<HotkeyCombination> parse_hotkey_combination(std::string_view text) {
    HotkeyCombination hotkey;
    std::optional<std::uint32_t> keysym;
    const auto wrong_form = [&] {
        return fail(fmt::format("Unexpected hotkey string format: \"{}\", expected modifiers first and exactly one "
                                "main key",
                                text));
    };
    for (std::string_view piece : hotkey_pieces(text)) {
        if (piece.empty()) return fail(fmt::format("Found empty token while parsing hotkey: {}", text));
        // Once a key is found, a modifier no longer enters this branch and falls to the check
        // below, so "KeyA+ctrl" is an error of form.
        if (const auto index = modifier_index(piece); index && !keysym) {
            hotkey.modifiers |= modifier_bit(*index);
            continue;
        }
        if (keysym) return wrong_form();
        keysym = hotkey_keysym(piece);
        if (!keysym) return fail(fmt::format("Couldn't recognize \"{}\" as a valid key in hotkey \"{}\"", piece, text));
    }
    // Reached with modifiers alone, as in "ctrl+alt".
    if (!keysym) return wrong_form();
    hotkey.keysym = *keysym;
    return hotkey;
}

// Doesn't validate: an unrecognized piece is shown as written, and when there are several keys the
// last one replaces the earlier ones.
std::string hotkey_display_text(std::string_view text, const HotkeyDisplayNames& names) {
    ModifierSet modifiers = 0;
    std::string key;
    for (std::string_view part : hotkey_pieces(text)) {
        const std::string lower = ascii_lower(part);
        if (const auto index = modifier_index(part)) {
            modifiers |= modifier_bit(*index);
            continue;
        }
        // Not known to modifier_index, so this word counts as super for display only; the parsers
        // here refuse it.
        if (lower == "cmdorctrl") {
            modifiers |= modifier_bit(3);
            continue;
        }
        std::string_view bare = part;
        // Drops the code prefix, so "KeyA" shows as "A" and "Digit5" as "5".
        if (part.size() >= 3 && part.starts_with("Key")) {
            bare.remove_prefix(3);
        } else if (part.size() >= 5 && part.starts_with("Digit")) {
            bare.remove_prefix(5);
        }
        key = std::string(bare);
        // The names compared inside run from 4 characters ("back") to 13 ("IntlBackslash"); other
        // lengths can't match. A longer name added to the punctuation table would need a higher
        // bound.
        if (part.size() >= 4 && part.size() <= 13) {
            if (lower == "middle") key = names.buttons[0];
            if (lower == "back") key = names.buttons[1];
            if (lower == "forward") key = names.buttons[2];
            if (const PunctuationKey* punctuation = punctuation_by_code(part)) {
                key.clear();
                append_utf8(key, punctuation->character);
                continue;
            }
            if (lower == "middle" || lower == "back" || lower == "forward") continue;
        }
        // These comparisons are case-sensitive, unlike those for the mouse buttons. Names without
        // a case here, such as "F5" or "Escape", stay as they are.
        if (bare == "Tab") key = "\u21E5";
        if (bare == "Space") key = names.space;
        if (bare == "Enter") key = "\u21A9";
        if (bare == "ArrowUp") key = "\u2191";
        if (bare == "ArrowDown") key = "\u2193";
        if (bare == "ArrowLeft") key = "\u2190";
        if (bare == "ArrowRight") key = "\u2192";
    }
    std::string shown;
    // Going through the bits gives a fixed order and shows a repeated modifier once:
    // "shift+ctrl+shift+KeyA" lists control, then shift, then "A".
    for (unsigned i = 0; i < modifier_count; ++i) {
        if (!(modifiers & modifier_bit(i))) continue;
        if (!shown.empty()) shown += '+';
        shown += names.modifiers[i];
    }
    // With modifiers only, no plus sign is left at the end; with a key only, none is put before
    // it.
    if (!key.empty()) {
        if (!shown.empty()) shown += '+';
        shown += key;
    }
    return shown;
}

}  // namespace kvn
