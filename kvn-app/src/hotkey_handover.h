#pragma once

// Hot keys and the mouse trigger fire on listener threads; these hand them to the UI thread,
// where the menu opens or closes. A press made while the menu was closing (the keys were
// still held) never opens it again.

#include <chrono>
#include <optional>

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

}  // namespace kvn
