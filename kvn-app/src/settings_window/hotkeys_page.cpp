/*
 * Turns clicks on the hot-key rows, and the input that follows them, into saved shortcuts. A click
 * arms one row through toggle_capture; a key then arrives through key_event or as a grabbed hot
 * key, is checked for conflicts in store_captured_hotkey and is saved by the row's apply method,
 * while a mouse button goes straight to its own. Which row captures is held in the window model's
 * flags, so each step reads it from there. The session can be null: the input handlers test it
 * first, but end_captures, tell and the apply methods rely on their caller for that.
 */
#include "settings_window/hotkeys_page.h"

#include <QQuickWindow>

#include <algorithm>
#include <string_view>

#include "config/hotkey.h"
#include "key_input/hotkey_notice.h"
#include "key_input/hotkey_state.h"
#include "log/timed_step.h"
#include "settings_window/settings.h"
#include "settings_window/settings_session.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

QString hotkeys_text(TextId id, const QStringList& arguments = {}) { return tr(ui_context(), id, arguments); }

// For display only: the configuration and the conflict checks keep the hot key in its stored
// spelling.
QString display_text(std::string_view hotkey) {
    return QString::fromStdString(hotkey_display_text(hotkey, hotkey_display_names()));
}

// Everything but `taken` gets the other text, `none` included, so callers test for `none` first.
TextId conflict_text(HotkeyConflict conflict) {
    return conflict == HotkeyConflict::taken ? txt::shortcut_taken : txt::shortcut_opens_other_menu;
}

}  // namespace

HotkeysPage::HotkeysPage(Settings& settings, const HotkeyState* hotkeys) : settings_(settings), hotkeys_(hotkeys) {}

SettingsSession* HotkeysPage::session() const { return settings_.session(); }

// Where they can change while the program runs, a new hot key works at once: no restart.
bool HotkeysPage::live() const { return hotkeys_ && hotkeys_->changes_live(); }

// Dereferences the session untested, so one must exist. The mouse row has a flag to clear but no
// message.
void HotkeysPage::end_captures() {
    SettingsWindowModel& m = *session()->model;
    m.set_hotkey_capturing(false);
    m.set_menu_hotkey_capturing(false);
    m.set_link_hotkey_capturing(false);
    m.set_mouse_capturing(false);
    tell(CaptureRow::main, std::nullopt);
    tell(CaptureRow::menu, std::nullopt);
    tell(CaptureRow::link, std::nullopt);
}

// Sets a row's message, or empties it when there is none, and keeps the row's record in step with
// the model. Only for the three key rows: the mouse row would fall through to the main row's
// record and status.
void HotkeysPage::tell(CaptureRow row, const std::optional<Message>& message) {
    SettingsWindowModel& m = *session()->model;
    const QString shown =
        message ? hotkeys_text(message->id, message->hotkey.empty() ? QStringList() : QStringList{display_text(message->hotkey)})
                : QString();
    std::optional<Told>& told = row == CaptureRow::menu ? menu_told_ : row == CaptureRow::link ? link_told_ : main_told_;
    // The finished text is kept beside the message so that tell_again can recognise whether the
    // row still shows it.
    told = message ? std::optional<Told>(Told{*message, shown}) : std::nullopt;
    if (row == CaptureRow::menu) {
        m.set_captured_hotkey_text(shown);
    } else if (row == CaptureRow::link) {
        m.set_link_hotkey_status(shown);
    } else {
        m.set_hotkey_status(shown);
    }
}

void HotkeysPage::tell_again() {
    if (!session()) return;
    const SettingsWindowModel& m = *session()->model;
    // A message another part of the window has replaced meanwhile is not brought back.
    const auto again = [this](CaptureRow row, const std::optional<Told>& told, const QString& now) {
        // tell takes an optional, so the message is copied into a temporary before tell overwrites
        // the record that `told` refers to.
        if (told && told->shown == now) tell(row, told->message);
    };
    again(CaptureRow::main, main_told_, m.hotkey_status());
    again(CaptureRow::menu, menu_told_, m.captured_hotkey_text());
    again(CaptureRow::link, link_told_, m.link_hotkey_status());
}

// The message goes to the row that captures; with neither the menu nor the link row capturing it
// lands on the main row.
void HotkeysPage::show_captured_hotkey(const Message& message) {
    const SettingsWindowModel& m = *session()->model;
    tell(m.menu_hotkey_capturing() ? CaptureRow::menu : m.link_hotkey_capturing() ? CaptureRow::link : CaptureRow::main,
         message);
}

void HotkeysPage::show_rows() {
    if (!session()) return;
    SettingsSession& s = *session();
    SettingsWindowModel& m = *s.model;
    const auto* refused = hotkeys_ ? &hotkeys_->refused_hotkey() : nullptr;
    // Three tests in order: a hot-key state exists, it holds a refusal, and the refused key is
    // still the configured one. Once the main hot key has been changed to another, the old refusal
    // is no longer told.
    if (refused && *refused && **refused == s.edited.hotkey) {
        tell(CaptureRow::main, Message{txt::shortcut_taken, **refused});
    } else {
        tell(CaptureRow::main, std::nullopt);
    }
    // The other rows tell a refusal too; a row that captures keeps its message.
    const auto refusal = [&](const std::string& hotkey) {
        return hotkeys_ && hotkeys_->refused(hotkey) ? std::optional<Message>(Message{txt::shortcut_taken, hotkey})
                                                     : std::nullopt;
    };
    if (!m.link_hotkey_capturing()) tell(CaptureRow::link, refusal(s.edited.link_hotkey));
    const int index = m.rules_menu_index();
    // Without a valid selected menu there is no hot key to ask about, and the menu row's message
    // stays as it is.
    if (!m.menu_hotkey_capturing() && index >= 0 && static_cast<std::size_t>(index) < s.edited.other_roots.size())
        tell(CaptureRow::menu, refusal(s.edited.other_roots[static_cast<std::size_t>(index)].hotkey));
}

// A click on a row starts its capture and ends any other; a second click on the row stops it.
// A key row starts with its message emptied and no modifier seen.
void HotkeysPage::toggle_capture(CaptureRow row) {
    if (!session()) return;
    // A pinned shortcut waits for no keys it could never take.
    const Policy& policy = session()->policy;
    // The menu row has no policy key; its empty string skips the check below.
    const std::string_view key = row == CaptureRow::main    ? "hotkey"
                                 : row == CaptureRow::link  ? "link_hotkey"
                                 : row == CaptureRow::mouse ? "mouse_hotkey"
                                                            : "";
    if (!key.empty() && policy.contains(key)) return;
    SettingsWindowModel& m = *session()->model;
    // Read before the setters below, which overwrite all four flags.
    const bool was = row == CaptureRow::main   ? m.hotkey_capturing()
                     : row == CaptureRow::menu ? m.menu_hotkey_capturing()
                     : row == CaptureRow::link ? m.link_hotkey_capturing()
                                               : m.mouse_capturing();
    if (row != CaptureRow::mouse) {
        // A fresh capture state, so that nothing seen in an earlier capture counts towards this
        // one.
        session()->capture = {};
        tell(row, std::nullopt);
    }
    // Example: the link row captures and the main row is clicked. `was` is false, so main goes on
    // and link off. A second click on main finds `was` true, and all four flags end up off.
    m.set_hotkey_capturing(row == CaptureRow::main && !was);
    m.set_menu_hotkey_capturing(row == CaptureRow::menu && !was);
    m.set_link_hotkey_capturing(row == CaptureRow::link && !was);
    m.set_mouse_capturing(row == CaptureRow::mouse && !was);
    if (row == CaptureRow::main) session()->hotkey_capture_active = !was;
}

void HotkeysPage::hotkey_capture() {
    auto step = open_timed_step();
    toggle_capture(CaptureRow::main);
}

void HotkeysPage::menu_hotkey_capture() {
    auto step = open_timed_step();
    toggle_capture(CaptureRow::menu);
}

void HotkeysPage::link_hotkey_capture() {
    auto step = open_timed_step();
    toggle_capture(CaptureRow::link);
}

void HotkeysPage::mouse_button_capture() {
    auto step = open_timed_step();
    toggle_capture(CaptureRow::mouse);
}

// Only the session's mark is dropped; the model's capturing flag and the row's message stay.
void HotkeysPage::hotkey_capture_changed() {
    auto step = open_timed_step();
    if (session()) session()->hotkey_capture_active = false;
}

void HotkeysPage::hotkey_default() {
    auto step = open_timed_step();
    if (!session()) return;
    SettingsWindowModel& m = *session()->model;
    // The capture ends even when the default turns out to be in conflict; in that case the
    // configured hot key stays unchanged.
    m.set_hotkey_capturing(false);
    const HotkeyConflict conflict = hotkey_conflict(session()->edited, {HotkeyRow::Kind::main}, default_hotkey);
    if (conflict != HotkeyConflict::none) {
        tell(CaptureRow::main, Message{conflict_text(conflict), std::string(default_hotkey)});
        return;
    }
    tell(CaptureRow::main, std::nullopt);
    apply_main_hotkey(default_hotkey);
}

void HotkeysPage::menu_hotkey_remove() {
    auto step = open_timed_step();
    if (!session()) return;
    session()->model->set_menu_hotkey_capturing(false);
    tell(CaptureRow::menu, std::nullopt);
    // Removing is saving an empty hot key, by the same path as a captured one.
    apply_menu_hotkey("");
}

void HotkeysPage::link_hotkey_remove() {
    auto step = open_timed_step();
    if (!session()) return;
    session()->model->set_link_hotkey_capturing(false);
    tell(CaptureRow::link, std::nullopt);
    apply_link_hotkey("");
}

void HotkeysPage::mouse_button_remove() {
    auto step = open_timed_step();
    if (!session()) return;
    session()->model->set_mouse_capturing(false);
    apply_mouse_hotkey("");
}

// Settings the administrator pins are never changed here, whatever the window sends.
void HotkeysPage::apply_main_hotkey(const std::string& hotkey) {
    if (session()->policy.contains("hotkey")) return;
    session()->model->set_hotkey_text(display_text(hotkey));
    session()->edited.hotkey = hotkey;
    // A restart is due only where the running program cannot change its hot keys.
    settings_.apply_and_save(!live());
}

void HotkeysPage::apply_link_hotkey(const std::string& hotkey) {
    if (session()->policy.contains("link_hotkey")) return;
    session()->model->set_link_hotkey_text(display_text(hotkey));
    session()->edited.link_hotkey = hotkey;
    settings_.apply_and_save(!live());
}

void HotkeysPage::apply_menu_hotkey(const std::string& hotkey) {
    SettingsSession& s = *session();
    const int index = s.model->rules_menu_index();
    // The selection may be none (negative) or beyond the list; either way nothing is changed or
    // saved. The sign is tested first because a negative index would turn into a huge one in the
    // cast.
    if (index < 0 || static_cast<std::size_t>(index) >= s.edited.other_roots.size()) return;
    s.edited.other_roots[static_cast<std::size_t>(index)].hotkey = hotkey;
    settings_.apply_and_save(!live());
    s.model->set_menu_hotkey_text(display_text(hotkey));
}

void HotkeysPage::apply_mouse_hotkey(const std::string& hotkey) {
    if (session()->policy.contains("mouse_hotkey")) return;
    SettingsWindowModel& m = *session()->model;
    // Text, button and availability are set from the same string, also when the trigger is removed
    // with an empty one.
    m.set_mouse_hotkey_text(display_text(hotkey));
    m.set_mouse_button(mouse_button_index(hotkey));
    m.set_mouse_trigger_available(true);
    session()->edited.mouse_hotkey = hotkey;
    settings_.apply_and_save(!live());
}

// Saves the key for the row that captures, the main row being the fallback. The row is settled
// before anything else, because its flag is cleared on the way to saving.
void HotkeysPage::store_captured_hotkey(const std::string& hotkey) {
    SettingsSession& s = *session();
    SettingsWindowModel& m = *s.model;
    HotkeyRow row{HotkeyRow::Kind::main, 0};
    bool check = true;
    if (m.menu_hotkey_capturing()) {
        // With no menu selected the index is -1; it is raised to 0 only to make the cast valid.
        // `check` is then false, so menu 0 is not compared by mistake, and apply_menu_hotkey later
        // drops the key.
        row = {HotkeyRow::Kind::menu, static_cast<std::size_t>(std::max(0, m.rules_menu_index()))};
        check = m.rules_menu_index() >= 0;
    } else if (m.link_hotkey_capturing()) {
        row = {HotkeyRow::Kind::link, 0};
    }
    if (check) {
        if (const HotkeyConflict conflict = hotkey_conflict(s.edited, row, hotkey); conflict != HotkeyConflict::none) {
            // The row goes on capturing and nothing is saved, so another key can be pressed right
            // away.
            show_captured_hotkey(Message{conflict_text(conflict), hotkey});
            return;
        }
    }
    switch (row.kind) {
        case HotkeyRow::Kind::menu:
            m.set_menu_hotkey_capturing(false);
            tell(CaptureRow::menu, std::nullopt);
            apply_menu_hotkey(hotkey);
            return;
        case HotkeyRow::Kind::link:
            m.set_link_hotkey_capturing(false);
            tell(CaptureRow::link, std::nullopt);
            apply_link_hotkey(hotkey);
            return;
        case HotkeyRow::Kind::main:
            m.set_hotkey_capturing(false);
            tell(CaptureRow::main, std::nullopt);
            apply_main_hotkey(hotkey);
            return;
    }
}

// Returns true when a capture used up the key, even if it led to nothing, and false when no row
// captures.
bool HotkeysPage::key_event(const CaptureKeyEvent& event) {
    if (!session()) return false;
    SettingsSession& s = *session();
    SettingsWindowModel& m = *s.model;
    // Recorded before the capture tests, so the held modifiers stay current while no row captures
    // too.
    s.modifiers = event.held;
    if (m.mouse_capturing()) {
        // While the mouse row waits, every key is swallowed, but only pressing Escape ends the
        // wait.
        if (event.pressed && event.code == "Escape") m.set_mouse_capturing(false);
        return true;
    }
    if (!m.hotkey_capturing() && !m.menu_hotkey_capturing() && !m.link_hotkey_capturing()) return false;
    const CaptureOutcome outcome = capture_key_event(s.capture, event, m.hotkey_capturing(), settings_.wayland());
    switch (outcome.kind) {
        case CaptureOutcome::Kind::nothing: break;
        case CaptureOutcome::Kind::modifier_hint: show_captured_hotkey(Message{txt::modifier_key_hint, {}}); break;
        case CaptureOutcome::Kind::not_usable: show_captured_hotkey(Message{txt::shortcut_not_usable, outcome.text}); break;
        case CaptureOutcome::Kind::store: store_captured_hotkey(outcome.text); break;
        case CaptureOutcome::Kind::end_captures:
            // The flags go off before show_rows, which skips the link and menu rows while they
            // capture. The menu message is emptied here as well, since show_rows leaves it alone
            // when no menu is selected. The main row needs no such step: show_rows sets its
            // message in every case.
            m.set_hotkey_capturing(false);
            m.set_menu_hotkey_capturing(false);
            m.set_link_hotkey_capturing(false);
            tell(CaptureRow::menu, std::nullopt);
            tell(CaptureRow::link, std::nullopt);
            show_rows();
            break;
    }
    // A key row was capturing when this event came in, so all three flags being off means that
    // this key ended the capture. holds_chord compares against this time.
    if (!m.hotkey_capturing() && !m.menu_hotkey_capturing() && !m.link_hotkey_capturing())
        key_capture_ended_ = std::chrono::steady_clock::now();
    return true;
}

// Without focus the row leaves the key alone and the caller gets false. True means the row dealt
// with it, which includes showing a conflict instead of saving.
bool HotkeysPage::take_grabbed_hotkey(const std::string& hotkey) {
    if (!session()) return false;
    const SettingsWindowModel& m = *session()->model;
    if (!m.hotkey_capturing() && !m.menu_hotkey_capturing() && !m.link_hotkey_capturing()) return false;
    const QQuickWindow* window = session()->window.window();
    if (!window || !window->isActive()) return false;
    store_captured_hotkey(hotkey);
    return true;
}

bool HotkeysPage::take_grabbed_mouse_hotkey(const std::string& hotkey) {
    if (!session() || !session()->model->mouse_capturing()) return false;
    const QQuickWindow* window = session()->window.window();
    if (!window || !window->isActive()) return false;
    // A trigger that cannot be parsed is not taken, and the capture goes on.
    const auto grabbed = parse_mouse_hotkey(hotkey);
    return grabbed && mouse_button_pressed(grabbed->button, grabbed->modifiers);
}

bool HotkeysPage::holds_chord(std::chrono::steady_clock::time_point chord) const {
    if (!session()) return false;
    const SettingsWindowModel& m = *session()->model;
    // Example: a chord completed at 10.0 s and a key ended the capture at 10.2 s, so the chord
    // belonged to the capture. A chord at 10.5 s is later than that end and is held only if a
    // capture runs now. This test comes before the focus test, so it holds even if the window is
    // no longer active.
    if (key_capture_ended_ && *key_capture_ended_ >= chord) return true;
    if (!m.hotkey_capturing() && !m.menu_hotkey_capturing() && !m.link_hotkey_capturing()) return false;
    const QQuickWindow* window = session()->window.window();
    return window && window->isActive();
}

// Ends the capture with the first button pressed, together with the modifiers held at that moment.
// False means that the mouse row was not waiting.
bool HotkeysPage::mouse_button_pressed(MouseButton button, ModifierSet held) {
    if (!session() || !session()->model->mouse_capturing()) return false;
    session()->modifiers = held;
    session()->model->set_mouse_capturing(false);
    std::string hotkey;
    format_hotkey(held, button, hotkey);
    apply_mouse_hotkey(hotkey);
    return true;
}

}  // namespace kvn
