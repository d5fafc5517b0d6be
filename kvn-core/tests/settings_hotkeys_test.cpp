/*
 * Feeds made-up key events to the hot key capture and compares the outcome, a kind plus a text,
 * with the expected one. Single events go through a fresh KeyCaptureState; chords of modifiers
 * alone run several events through one state, because the release has to know what was pressed
 * before. The remaining tests cover conflicts, first between two texts and then between a new text
 * and the rows of a Config.
 */
#include "settings/hotkey_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvn {
namespace {

using Kind = CaptureOutcome::Kind;

// The bits follow the order in which modifiers are written into a hot key text: control, alt,
// shift, super, whatever order they were pressed in.
constexpr ModifierSet control = modifier_bit(0), alt = modifier_bit(1), shift = modifier_bit(2), super = modifier_bit(3);

// The typed text is what the layout produced, and the field after it, unset here, carries a dead
// key's character. In the chord tests the held set is the state before the event, so the first
// modifier arrives with nothing held.
CaptureKeyEvent press(std::string code, ModifierSet held = 0, std::optional<std::string> typed = std::nullopt) {
    return CaptureKeyEvent{std::move(code), std::move(typed), std::nullopt, true, held};
}

// The held set still includes the key being let go, as in the chord tests, where Alt goes up with
// control and alt held.
CaptureKeyEvent release(std::string code, ModifierSet held = 0) {
    return CaptureKeyEvent{std::move(code), std::nullopt, std::nullopt, false, held};
}

// A function key may stand alone, but a letter needs a modifier other than Shift, as Shift+M only
// types a capital. The typed character goes before the key's code: KeyY typing z is stored as
// KeyZ, and Semicolon typing ö as Ö. A not_usable outcome still carries the refused combination;
// the hint, end and nothing outcomes carry an empty text.
TEST(SettingsKeyCapture, KeysPressedWhileARowCaptures) {
    const struct {
        const char* what;
        CaptureKeyEvent event;
        CaptureOutcome outcome;
    } cases[] = {
        {"Ctrl+Super+M", press("KeyM", control | super, "m"), {Kind::store, "control+super+KeyM"}},
        {"the order of the modifiers is fixed", press("KeyA", super | shift | alt | control, "A"),
         {Kind::store, "control+alt+shift+super+KeyA"}},
        {"M alone", press("KeyM", 0, "m"), {Kind::modifier_hint, ""}},
        {"Shift+M", press("KeyM", shift, "M"), {Kind::not_usable, "shift+KeyM"}},
        {"F5 alone", press("F5"), {Kind::store, "F5"}},
        {"F24 alone", press("F24"), {Kind::store, "F24"}},
        {"Alt+digit", press("Digit1", alt, "1"), {Kind::store, "alt+Digit1"}},
        {"the layout's letter (Z on a German Y key)", press("KeyY", control, "z"), {Kind::store, "control+KeyZ"}},
        {"a typed character no code names", press("Semicolon", control, "ö"), {Kind::store, "control+Ö"}},
        {"a key the parser does not know", press("NumpadAdd", control), {Kind::not_usable, "control+NumpadAdd"}},
        {"a dead key", CaptureKeyEvent{"Equal", std::nullopt, "´", true, control}, {Kind::not_usable, "control+´"}},
        {"Escape", press("Escape", control), {Kind::end_captures, ""}},
        {"a modifier alone", press("ControlLeft", control), {Kind::nothing, ""}},
        {"Caps Lock", press("CapsLock"), {Kind::nothing, ""}},
        {"a key without a known code", press("", control), {Kind::nothing, ""}},
        {"a release of another key", release("KeyM", control), {Kind::nothing, ""}},
    };
    for (const auto& c : cases) {
        // A new state for each case, so that a modifier from an earlier one cannot count towards a
        // chord. The flags below mean the main row and not Wayland.
        KeyCaptureState state;
        EXPECT_EQ(capture_key_event(state, c.event, true, false), c.outcome) << c.what;
    }
}

// A chord of modifiers can only be settled on a release, since a further key may follow while they
// are down. It needs two different modifiers and no other key in between.
TEST(SettingsKeyCapture, ModifiersAloneMakeTheMainHotKeyOnX11Only) {
    const auto chord = [](bool main_row, bool wayland, std::vector<CaptureKeyEvent> events) {
        KeyCaptureState state;
        CaptureOutcome last;
        for (const auto& event : events) last = capture_key_event(state, event, main_row, wayland);
        return last;
    };
    // Control goes down, the right Alt joins it, and letting Alt go completes the chord while both
    // are still in the held set. The right Alt key counts as alt.
    const std::vector<CaptureKeyEvent> control_alt = {press("ControlLeft"), press("AltRight", control),
                                                      release("AltRight", control | alt)};
    EXPECT_EQ(chord(true, false, control_alt), (CaptureOutcome{Kind::store, "control+alt"}));
    EXPECT_EQ(chord(true, true, control_alt).kind, Kind::nothing) << "Wayland";
    EXPECT_EQ(chord(false, false, control_alt).kind, Kind::nothing) << "the link row";
    EXPECT_EQ(chord(true, false, {press("ControlLeft"), release("ControlLeft", control)}).kind, Kind::nothing);
    // Another key in between spoils the chord.
    EXPECT_EQ(chord(true, false, {press("ControlLeft"), press("AltLeft", control), press("KeyQ", control | alt, "q"),
                                  release("AltLeft", control | alt)})
                  .kind,
              Kind::nothing);
    // So does a key no code names (a media key), which the capture otherwise passes over.
    EXPECT_EQ(chord(true, false, {press("ControlLeft"), press("AltLeft", control), press("", control | alt),
                                  release("", control | alt), release("AltLeft", control | alt)})
                  .kind,
              Kind::nothing);
    // Left and right keys of one modifier are one modifier.
    EXPECT_EQ(chord(true, false, {press("ShiftLeft"), press("ShiftRight", shift), release("ShiftRight", shift)}).kind,
              Kind::nothing);
    // Super was pressed first and is released first, yet the text reads shift+super: neither order
    // of events decides how it is written.
    EXPECT_EQ(chord(true, false, {press("SuperLeft"), press("ShiftLeft", super), release("SuperLeft", super | shift)}),
              (CaptureOutcome{Kind::store, "shift+super"}));
}

// Order, the short form ctrl, letter case and outer spaces make no difference. An empty text means
// no hot key, so it conflicts with nothing, not even another empty one. Modifiers alone do not
// conflict with the same modifiers plus a key.
TEST(SettingsHotkeyConflicts, TwoTextsOfOneTrigger) {
    const struct {
        const char* a;
        const char* b;
        bool conflict;
    } cases[] = {
        {"control+alt+KeyA", "alt+control+KeyA", true},
        {"control+alt+KeyA", "control+KeyA", false},
        {"ctrl+KeyA", "control+KeyA", true},
        {"control+alt", "alt+control", true},
        {"control+alt", "control+alt+KeyA", false},
        {"F5", "F5", true},
        {"control+KeyM", "", false},
        {"", "", false},
        {"  Foo+Bar ", "foo+bar", true},
    };
    for (const auto& c : cases) EXPECT_EQ(hotkeys_conflict(c.a, c.b), c.conflict) << c.a << " / " << c.b;
}

// A row is never compared with its own stored value, otherwise confirming an unchanged hot key
// would be refused. The result tells who holds the combination: opens_menu for the main or an
// additional menu, taken for the link hot key.
TEST(SettingsHotkeyConflicts, TheRowsAreComparedInOrderWithoutTheirOwnValue) {
    Config config = default_config();  // main: control+super+KeyM
    OtherRoot menu;
    menu.hotkey = "control+alt+KeyA";
    config.other_roots.push_back(menu);
    config.link_hotkey = "control+alt+KeyL";
    using Row = HotkeyRow::Kind;
    EXPECT_EQ(hotkey_conflict(config, {Row::main}, "control+super+KeyM"), HotkeyConflict::none) << "its own value";
    EXPECT_EQ(hotkey_conflict(config, {Row::main}, "alt+control+KeyA"), HotkeyConflict::opens_menu);
    EXPECT_EQ(hotkey_conflict(config, {Row::link}, "control+alt+KeyA"), HotkeyConflict::opens_menu);
    EXPECT_EQ(hotkey_conflict(config, {Row::menu, 0}, "control+alt+KeyL"), HotkeyConflict::taken);
    EXPECT_EQ(hotkey_conflict(config, {Row::menu, 0}, "control+alt+KeyA"), HotkeyConflict::none);
    EXPECT_EQ(hotkey_conflict(config, {Row::link}, "super+control+KeyM"), HotkeyConflict::opens_menu);
    EXPECT_EQ(hotkey_conflict(config, {Row::main}, "control+KeyX"), HotkeyConflict::none);
    // The same text was taken for the menu row above; with the link hot key empty it is free
    // again.
    config.link_hotkey.clear();
    EXPECT_EQ(hotkey_conflict(config, {Row::main}, "control+alt+KeyL"), HotkeyConflict::none) << "no link hot key";
}

}  // namespace
}  // namespace kvn
