#include "hotkeys/hotkey_handover.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/app_state.h"
#include "key_input/hotkey_log.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "levels/level_row.h"
#include "menu_show/menu_show.h"
#include "menu_show/show_rules.h"

namespace kvn {

namespace {

bool handover_menu_shown(const App& app) {
    return app.hooks.menu_shown && app.hooks.menu_shown();
}

void handover_close_menu(App& app) {
    if (app.hooks.close_menu) app.hooks.close_menu();
}

void handover_open_main_menu(App& app, EventTime requested) {
    if (app.hooks.open_main_menu) app.hooks.open_main_menu(requested);
}

bool post_hotkey_menu_action(const HotkeyAction& action, CallSite site) {
    const EventTime pressed = std::chrono::steady_clock::now();
    return post_timed_to_main_thread(
        [action, pressed] { with_app([&](App& app) { hotkey_menu_action(app, action, pressed); }); }, site);
}

}  // namespace

HotkeyToggle decide_hotkey_toggle(bool shown, std::optional<EventTime> last_close, EventTime press) {
    if (shown) return HotkeyToggle::close;
    if (last_close && press <= *last_close) return HotkeyToggle::swallow;
    return HotkeyToggle::open;
}

void toggle_by_hotkey(App& app, EventTime press, EventTime event) {
    const auto last_close = app.hooks.last_close_time ? app.hooks.last_close_time() : std::nullopt;
    switch (decide_hotkey_toggle(handover_menu_shown(app), last_close, press)) {
        case HotkeyToggle::close:
            hotkey_log("App", "schließen");
            handover_close_menu(app);
            return;
        case HotkeyToggle::swallow:
            hotkey_log("App", "verschluckt: Menü schloss sich, während die Tasten gehalten wurden");
            return;
        case HotkeyToggle::open:
            hotkey_log("App", "öffnen");
            handover_open_main_menu(app, event);
            return;
    }
}

void toggle_by_trigger(App& app, EventTime event) {
    if (handover_menu_shown(app)) {
        handover_close_menu(app);
    } else {
        handover_open_main_menu(app, event);
    }
}

void on_main_hotkey(EventTime press, EventTime event) {
    post_timed_to_main_thread([press, event] { with_app([&](App& app) { toggle_by_hotkey(app, press, event); }); });
}

void on_mouse_trigger(EventTime event) {
    post_timed_to_main_thread([event] { with_app([&](App& app) { toggle_by_trigger(app, event); }); });
}

std::string hotkey_action_text(const HotkeyAction& action) {
    switch (action.kind) {
        case HotkeyAction::Kind::main_menu: return "Hauptmenü";
        case HotkeyAction::Kind::folder_menu: return fmt::format("Menü {}", action.menu_index + 1);
        case HotkeyAction::Kind::link_from_clipboard: return "Link aus der Zwischenablage";
    }
    return "Hauptmenü";
}

void hotkey_menu_action(App& app, const HotkeyAction& action, EventTime pressed) {
    const bool shown = is_menu_shown(app.menu);
    const auto last_close = app.menu.show.closed_at;
    switch (action.kind) {
        case HotkeyAction::Kind::main_menu:
            if (shown) {
                close_menu(app.menu);
            } else if (!main_hotkey_swallowed(last_close, pressed)) {
                open_main_menu(app.menu, pressed);
            }
            return;
        case HotkeyAction::Kind::folder_menu: {
            const Config& config = app.run.raw_config ? *app.run.raw_config : menu_config(app.menu);
            if (!shown && folder_hotkey_swallowed(config, action.menu_index, last_close, pressed,
                                                  app.menu.show.shown_root))
                return;
            open_folder_menu(app.menu, action.menu_index);
            return;
        }
        case HotkeyAction::Kind::link_from_clipboard:
            if (!shown) open_main_menu(app.menu, pressed);
            // The link save dialog takes the clipboard's address once it exists.
            log_line("Tastenkürzel: {} (kein Link-Dialog)", hotkey_action_text(action));
            return;
    }
}

bool on_hotkey_id(const ShortcutTable& table, std::int32_t id, bool released, CallSite site) {
    if (released) return false;
    const auto entry = std::find_if(table.begin(), table.end(), [id](const ShortcutEntry& e) { return e.id == id; });
    if (entry == table.end()) return false;
    return post_hotkey_menu_action(entry->action, site);
}

bool on_hotkey_index(const ShortcutTable& table, std::size_t index, CallSite site) {
    if (index >= table.size()) return false;
    return post_hotkey_menu_action(table[index].action, site);
}

}  // namespace kvn
