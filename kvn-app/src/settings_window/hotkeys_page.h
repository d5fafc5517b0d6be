#pragma once

// The hot-key rows of the settings window (the menu's hot key, the link hot key, a separate
// menu's hot key and the mouse trigger): their key capture, conflicts and refusals. A captured
// key is saved and applied at once; where the running program can change its hot keys, it
// works without a restart.

#include <QString>

#include <chrono>
#include <optional>
#include <string>

#include "config/hotkey.h"
#include "settings/hotkey_capture.h"
#include "settings_window/settings_window_model.h"
#include "texts/text_id.h"

namespace kvn {

class HotkeyState;
class Settings;
struct SettingsSession;

class HotkeysPage : public HotkeyActions {
public:
    HotkeysPage(Settings& settings, const HotkeyState* hotkeys);

    // Whether a new hot key works at once: the running program can change its hot keys.
    bool live() const;
    // Every row's capture ends and its message is emptied.
    void end_captures();
    // Each row's message tells whether the desktop refused its hot key.
    void show_rows();
    // The rows' messages in the window's language, after it changed.
    void tell_again();
    // The window's raw input while a row captures; true when it was taken.
    bool key_event(const CaptureKeyEvent& event);
    bool mouse_button_pressed(MouseButton button, ModifierSet held);
    // A grabbed hot key pressed while a key row captures in the focused window; true when the
    // row took it.
    bool take_grabbed_hotkey(const std::string& hotkey);
    // The grabbed mouse trigger pressed while the mouse row captures in the focused window;
    // true when the row took it.
    bool take_grabbed_mouse_hotkey(const std::string& hotkey);
    // Whether a modifier-only chord that completed at `chord` belongs to a key capture: one
    // runs in the focused window, or one ended by a key since. The listener reads the keys
    // apart from the window, so its release may come before or after the window's.
    bool holds_chord(std::chrono::steady_clock::time_point chord) const;

    void hotkey_capture() override;
    void hotkey_capture_changed() override;
    void menu_hotkey_capture() override;
    void link_hotkey_capture() override;
    void link_hotkey_remove() override;
    void menu_hotkey_remove() override;
    void hotkey_default() override;
    void mouse_button_capture() override;
    void mouse_button_remove() override;

private:
    SettingsSession* session() const;
    enum class CaptureRow { main, menu, link, mouse };
    // A row's message by its text and the hot key it names (none: empty), so that it can be
    // said again in another language, the key's names too.
    struct Message {
        TextId id;
        std::string hotkey;
    };
    struct Told {
        Message message;
        QString shown;
    };
    void toggle_capture(CaptureRow row);
    void store_captured_hotkey(const std::string& text);
    void show_captured_hotkey(const Message& message);
    void tell(CaptureRow row, const std::optional<Message>& message);
    void apply_main_hotkey(const std::string& text);
    void apply_link_hotkey(const std::string& text);
    void apply_menu_hotkey(const std::string& text);
    void apply_mouse_hotkey(const std::string& text);

    Settings& settings_;
    const HotkeyState* hotkeys_;
    std::optional<std::chrono::steady_clock::time_point> key_capture_ended_;
    // What each key row's message was made from, while the row still shows it.
    std::optional<Told> main_told_, menu_told_, link_told_;
};

}  // namespace kvn
