/*
 * Runs the hotkey text functions over tables of input and expected result: reading modifier words
 * and whole combinations, naming a captured key, and turning a hotkey text into a trigger, a
 * keysym or a label. Each test walks its own rows and prints the input on a mismatch, so one bad
 * row doesn't hide the next. Strictness differs between the functions: the parsers answer a
 * malformed text with nullopt, the trigger becomes empty, and the label shows whatever can still
 * be made out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/hotkey.h"

namespace kvn {
namespace {

// The bit numbers have to match the indexes modifier_index returns, control 0 up to super 3.
constexpr ModifierSet ctrl = modifier_bit(0);
constexpr ModifierSet alt = modifier_bit(1);
constexpr ModifierSet shift = modifier_bit(2);
constexpr ModifierSet super = modifier_bit(3);

// Case is ignored and aliases share an index: option gives 1 like alt, and meta, cmd and command
// give 3 like super.
TEST(HotkeyText, ModifierWordsAndAliases) {
    struct Case {
        std::string_view word;
        std::optional<unsigned> index;
    };
    const Case cases[] = {
        {"ctrl", 0},   {"Control", 0}, {"CTRL", 0},   {"alt", 1},     {"Option", 1},    {"shift", 2},
        {"SHIFT", 2},  {"super", 3},   {"Meta", 3},   {"cmd", 3},     {"command", 3},   {"", std::nullopt},
        {"win", std::nullopt},         {"KeyM", std::nullopt},        {"contrôl", std::nullopt},
        {" ctrl", std::nullopt},  // only the splitting trims
    };
    for (const Case& c : cases) EXPECT_EQ(modifier_index(c.word), c.index) << c.word;
}

// Takes at least two different modifiers and nothing else. Repeats merge before the count:
// ctrl+control+alt leaves two and passes, ctrl+control leaves one and fails. An empty part, as in
// control++alt, rejects the whole text.
TEST(HotkeyText, ModifierOnlyCombinations) {
    struct Case {
        std::string_view text;
        std::optional<ModifierSet> set;
    };
    const Case cases[] = {
        {"control+alt", ctrl | alt},
        {"super+shift", super | shift},
        {"Shift + Alt", shift | alt},
        {"\u00A0ctrl\u2003+\tmeta ", ctrl | super},  // Unicode blanks around the words
        {"ctrl+control+alt", ctrl | alt},
        {"control+alt+shift+super", ctrl | alt | shift | super},
        {"control+super+KeyM", std::nullopt},
        {"alt+alt", std::nullopt},
        {"ctrl+control", std::nullopt},
        {"control", std::nullopt},
        {"control+", std::nullopt},
        {"control++alt", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_modifier_combo(c.text), c.set) << c.text;
}

// Exactly one button is needed, at any place in the text, and modifiers are optional. Writing back
// normalises: aliases turn into control, alt, shift, super in that order with the button last, so
// back+shift+command+ALT returns as alt+shift+super+back.
TEST(HotkeyText, MouseHotkeysReadAndWrittenBack) {
    struct Case {
        std::string_view text;
        std::optional<MouseHotkey> hotkey;
        std::string_view written;  // format_hotkey of the result
    };
    const Case cases[] = {
        {"forward", MouseHotkey{0, MouseButton::forward}, "forward"},
        {"control+Back", MouseHotkey{ctrl, MouseButton::back}, "control+back"},
        {" control + middle ", MouseHotkey{ctrl, MouseButton::middle}, "control+middle"},
        {"meta+forward", MouseHotkey{super, MouseButton::forward}, "super+forward"},
        {"ctrl+option+back", MouseHotkey{ctrl | alt, MouseButton::back}, "control+alt+back"},
        {"back+shift+command+ALT", MouseHotkey{alt | shift | super, MouseButton::back}, "alt+shift+super+back"},
        {"", std::nullopt, ""},
        {"control+", std::nullopt, ""},
        {"back+forward", std::nullopt, ""},
        {"left", std::nullopt, ""},
        {"control+alt", std::nullopt, ""},
        {"middles", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto hotkey = parse_mouse_hotkey(c.text);
        EXPECT_EQ(hotkey, c.hotkey) << c.text;
        // Nothing to format for a rejected text; one rejected by mistake has already failed the
        // comparison above and must not be dereferenced.
        if (!hotkey) continue;
        // The prefix shows that format_hotkey appends and keeps what the string already holds.
        std::string out = "x:";
        format_hotkey(hotkey->modifiers, hotkey->button, out);
        EXPECT_EQ(out, "x:" + std::string(c.written)) << c.text;
    }
}

// A typed Latin letter or digit picks the code, and some other characters map to one too: - typed
// on Period gives Minus. Characters such as # or ä are kept as themselves, upper-cased where a
// single capital exists. The physical code stays for & on Digit1, for named keys such as Escape,
// and when the typed text is missing, empty or longer than one character.
TEST(HotkeyText, CapturedKeyFollowsThePrintedCharacter) {
    using K = CapturedKey::Kind;
    struct Case {
        std::string_view code;
        std::optional<std::string_view> typed;
        CapturedKey result;
    };
    const Case cases[] = {
        {"KeyQ", "a", {K::code, "KeyA"}},  // AZERTY
        {"KeyY", "z", {K::code, "KeyZ"}},  // QWERTZ
        {"KeyM", "M", {K::code, "KeyM"}},
        {"Digit1", "&", {K::code, "Digit1"}},
        {"Digit7", "7", {K::code, "Digit7"}},
        {"KeyQ", "1", {K::code, "Digit1"}},
        {"Minus", "\u00DF", {K::character, "\u00DF"}},  // ß has no single upper-case character
        {"Minus", "\u00E4", {K::character, "\u00C4"}},
        {"BracketLeft", "\u00FF", {K::character, "\u0178"}},
        {"Semicolon", "\u00B5", {K::character, "\u039C"}},
        {"KeyQ", "#", {K::character, "#"}},
        {"KeyM", "\u044C", {K::code, "KeyM"}},  // a Cyrillic layout keeps the physical key
        {"Quote", "'", {K::character, "'"}},
        {"Quote", "\u2018", {K::code, "Quote"}},
        {"Equal", "\\", {K::code, "Backslash"}},
        {"Slash", "\u00A5", {K::code, "IntlYen"}},
        {"Comma", "\u30ED", {K::code, "IntlRo"}},
        {"Period", "-", {K::code, "Minus"}},
        {"Minus", std::nullopt, {K::code, "Minus"}},
        {"KeyA", "ab", {K::code, "KeyA"}},
        {"KeyA", "", {K::code, "KeyA"}},
        {"F5", std::nullopt, {K::code, "F5"}},
        {"Escape", "x", {K::code, "Escape"}},
        {"KeyAB", "x", {K::code, "KeyAB"}},
        {"Key\u00C4", "x", {K::code, "Key\u00C4"}},
        {"", "x", {K::code, ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_code_name(c.code, c.typed), c.result) << c.code << " " << c.typed.value_or("(none)");
    }
}

// Repeated modifiers stay, so ctrl+control gives CTRL twice. Key codes are case-sensitive although
// modifier words are not: ctrl+keym yields nothing, as does a text without exactly one key.
TEST(HotkeyText, ShortcutTriggerForm) {
    struct Case {
        std::string_view text;
        std::string_view trigger;  // empty: cannot be written
    };
    const Case cases[] = {
        {"control+super+KeyM", "CTRL+LOGO+m"},
        {"KeyM+ctrl", "CTRL+m"},
        {"shift+F5", "SHIFT+F5"},
        {"Option+cmd+Digit3", "ALT+LOGO+3"},
        {"ctrl+control+F12", "CTRL+CTRL+F12"},
        {" alt + Enter ", "ALT+Return"},
        {"PageDown", "Page_Down"},
        {"ArrowLeft", "Left"},
        {"Backspace", "BackSpace"},
        {"Space", "space"},
        {"super+Quote", "LOGO+leftsinglequotemark"},
        {"IntlRo", "kana_RO"},
        {"IntlBackslash", "backslash"},
        {"ctrl+Backquote", "CTRL+grave"},
        {"", ""},
        {"control+alt", ""},
        {"control++KeyM", ""},
        {"KeyM+KeyN", ""},
        {"F", ""},
        {"F1x", ""},
        {"ctrl+keym", ""},
        {"ctrl+#", ""},
        {"ctrl+\u00C4", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shortcut_trigger_text(c.text), c.trigger) << c.text;
}

// Letters give their lower-case keysym. Function keys count up from F1, so F35 is 0xffbe + 34 =
// 0xffe0, while F0 and F36 have none. Beyond Latin-1 the value is 0x01000000 plus the lower-cased
// code point: U+0416 becomes U+0436, then 0x01000436.
TEST(HotkeyText, KeysymsOfKeyParts) {
    struct Case {
        std::string_view key;
        std::optional<std::uint32_t> keysym;
    };
    const Case cases[] = {
        {"KeyM", 0x6d},   {"Digit0", 0x30},     {"F1", 0xffbe},          {"F12", 0xffc9},
        {"F35", 0xffe0},  {"F36", std::nullopt}, {"F0", std::nullopt},   {"Escape", 0xff1b},
        {"Space", 0x20},  {"ArrowUp", 0xff52},  {"Quote", 0xad0},        {"IntlYen", 0xa5},
        {"#", 0x23},      {"\u00C4", 0xe4},     {"\u0416", 0x01000436},  {"", std::nullopt},
        {"keym", std::nullopt},                 {"Nonsense", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(hotkey_keysym(c.key), c.keysym) << c.key;
}

// Modifiers appear in index order whatever the input order, and a later key part replaces an
// earlier one: ctrl+KeyA+KeyB shows Ctrl+B, and the empty part ending ctrl+KeyA+ leaves just Ctrl.
TEST(HotkeyText, DisplayTexts) {
    const HotkeyDisplayNames english{{"Ctrl", "Alt", "Shift", "Win"}, {"Middle button", "Back button", "Forward button"}, "Space"};
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    const Case cases[] = {
        {"control+super+KeyM", "Ctrl+Win+M"},  {"super+control+KeyM", "Ctrl+Win+M"},
        {"alt+shift+Digit1", "Alt+Shift+1"},   {"control+Comma", "Ctrl+,"},
        {"super+ArrowUp", "Win+\u2191"},       {"control+alt+Space", "Ctrl+Alt+Space"},
        {"alt+middle", "Alt+Middle button"},   {"F5", "F5"},
        {"control+alt", "Ctrl+Alt"},           {"", ""},
        {"cmdorctrl+Quote", "Win+\u2018"},     {"ctrl+KeyA+KeyB", "Ctrl+B"},
        {"ctrl+KeyA+", "Ctrl"},                {"Key", ""},
        {"shift+Tab", "Shift+\u21E5"},         {"FORWARD", "Forward button"},
    };
    for (const Case& c : cases) EXPECT_EQ(hotkey_display_text(c.text, english), c.shown) << c.text;
}

}  // namespace
}  // namespace kvn
