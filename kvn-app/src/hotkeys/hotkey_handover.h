#pragma once

// Hot keys and the mouse trigger fire on listener threads; these hand them to the hot keys'
// controller on the UI thread, where the menu opens or closes. A press made while the menu was
// closing (the keys were still held) never opens it again.

#include <QPointer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log/timed_step.h"

namespace kvn {

class Hotkeys;

using EventTime = std::chrono::steady_clock::time_point;

enum class HotkeyToggle : unsigned char { close, swallow, open };

HotkeyToggle decide_hotkey_toggle(bool menu_shown, std::optional<EventTime> last_close, EventTime press);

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

// The listener-thread callbacks: they only post to `target`, taken on the UI thread; a target
// gone by the time the post runs drops it, and so does a missing event loop.
void on_main_hotkey(const QPointer<Hotkeys>& target, EventTime press, EventTime event);
void on_mouse_trigger(const QPointer<Hotkeys>& target, EventTime event);

// The shortcut routes' callbacks: post the menu action with the time of the call. An id not in
// the table, a release or an index past the end posts nothing; so does a missing event loop.
// True when posted.
bool on_hotkey_id(const QPointer<Hotkeys>& target, const ShortcutTable& table, std::int32_t id, bool released,
                  CallSite site = CallSite::current());
bool on_hotkey_index(const QPointer<Hotkeys>& target, const ShortcutTable& table, std::size_t index,
                     CallSite site = CallSite::current());

}  // namespace kvn
