#pragma once

// Hot keys and the mouse trigger fire on listener threads; these hand them to the UI thread,
// where the menu opens or closes. A press made while the menu was closing (the keys were
// still held) never opens it again.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log/timed_step.h"

namespace kvn {

struct App;

using EventTime = std::chrono::steady_clock::time_point;

enum class HotkeyToggle : unsigned char { close, swallow, open };

HotkeyToggle decide_hotkey_toggle(bool menu_shown, std::optional<EventTime> last_close, EventTime press);

// The UI-thread closures.
void toggle_by_hotkey(App& app, EventTime press, EventTime event);
void toggle_by_trigger(App& app, EventTime event);

// The listener-thread callbacks: they only post. Dropped while no event loop runs.
void on_main_hotkey(EventTime press, EventTime event);
void on_mouse_trigger(EventTime event);

// Which menu a registered shortcut opens.
struct HotkeyAction {
    enum class Kind : std::uint8_t { main_menu, folder_menu, link_from_clipboard };
    Kind kind = Kind::main_menu;
    std::size_t menu_index = 0;  // into `other_roots`, for folder_menu

    bool operator==(const HotkeyAction&) const = default;
};

// "Hauptmenü", "Menü <n>" (counted from 1) or "Link aus der Zwischenablage".
std::string hotkey_action_text(const HotkeyAction& action);

struct ShortcutEntry {
    std::int32_t id = 0;
    HotkeyAction action;
};
using ShortcutTable = std::vector<ShortcutEntry>;

// On the UI thread: what a shortcut press does to the menus. A press within 150 ms of the
// close it caused opens nothing again.
void hotkey_menu_action(App& app, const HotkeyAction& action, EventTime pressed);

// Listener-thread callbacks of the shortcut routes: post hotkey_menu_action with the time of
// the call. An id not in the table, a release or an index past the end posts nothing; so does a
// missing event loop. True when posted.
bool on_hotkey_id(const ShortcutTable& table, std::int32_t id, bool released, CallSite site = CallSite::current());
bool on_hotkey_index(const ShortcutTable& table, std::size_t index, CallSite site = CallSite::current());

}  // namespace kvn
