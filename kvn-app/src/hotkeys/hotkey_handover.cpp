#include "hotkeys/hotkey_handover.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "hotkeys/hotkeys.h"
#include "log/timed_step.h"

namespace kvn {

namespace {

template <class F>
bool post_to_hotkeys(const QPointer<Hotkeys>& target, F step, CallSite site) {
    return post_timed_to_main_thread(
        [target, step = std::move(step)] {
            if (target) step(*target);
        },
        site);
}

bool post_hotkey_menu_action(const QPointer<Hotkeys>& target, const HotkeyAction& action, CallSite site) {
    const EventTime pressed = std::chrono::steady_clock::now();
    return post_to_hotkeys(
        target, [action, pressed](Hotkeys& hotkeys) { hotkeys.run_menu_action(action, pressed); }, site);
}

}  // namespace

HotkeyToggle decide_hotkey_toggle(bool shown, std::optional<EventTime> last_close, EventTime press) {
    if (shown) return HotkeyToggle::close;
    if (last_close && press <= *last_close) return HotkeyToggle::swallow;
    return HotkeyToggle::open;
}

void on_main_hotkey(const QPointer<Hotkeys>& target, EventTime press, EventTime event) {
    post_to_hotkeys(
        target, [press, event](Hotkeys& hotkeys) { hotkeys.toggle_by_hotkey(press, event); }, CallSite::current());
}

void on_mouse_trigger(const QPointer<Hotkeys>& target, EventTime event) {
    post_to_hotkeys(target, [event](Hotkeys& hotkeys) { hotkeys.toggle_by_trigger(event); }, CallSite::current());
}

std::string hotkey_action_text(const HotkeyAction& action) {
    switch (action.kind) {
        case HotkeyAction::Kind::main_menu: return "Hauptmenü";
        case HotkeyAction::Kind::folder_menu: return fmt::format("Menü {}", action.menu_index + 1);
        case HotkeyAction::Kind::link_from_clipboard: return "Link aus der Zwischenablage";
    }
    return "Hauptmenü";
}

bool on_hotkey_id(const QPointer<Hotkeys>& target, const ShortcutTable& table, std::int32_t id, bool released,
                  CallSite site) {
    if (released) return false;
    const auto entry = std::find_if(table.begin(), table.end(), [id](const ShortcutEntry& e) { return e.id == id; });
    if (entry == table.end()) return false;
    return post_hotkey_menu_action(target, entry->action, site);
}

bool on_hotkey_index(const QPointer<Hotkeys>& target, const ShortcutTable& table, std::size_t index, CallSite site) {
    if (index >= table.size()) return false;
    return post_hotkey_menu_action(target, table[index].action, site);
}

}  // namespace kvn
