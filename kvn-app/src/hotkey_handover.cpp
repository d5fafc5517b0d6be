#include "hotkey_handover.h"

#include "app_state.h"
#include "hotkey_log.h"
#include "log/timed_step.h"

namespace kvn {

namespace {

bool menu_shown(const App& app) {
    return app.hooks.menu_shown && app.hooks.menu_shown();
}

void close_menu(App& app) {
    if (app.hooks.close_menu) app.hooks.close_menu();
}

void open_main_menu(App& app, EventTime requested) {
    if (app.hooks.open_main_menu) app.hooks.open_main_menu(requested);
}

}  // namespace

HotkeyToggle decide_hotkey_toggle(bool shown, std::optional<EventTime> last_close, EventTime press) {
    if (shown) return HotkeyToggle::close;
    if (last_close && press <= *last_close) return HotkeyToggle::swallow;
    return HotkeyToggle::open;
}

void toggle_by_hotkey(App& app, EventTime press, EventTime event) {
    const auto last_close = app.hooks.last_close_time ? app.hooks.last_close_time() : std::nullopt;
    switch (decide_hotkey_toggle(menu_shown(app), last_close, press)) {
        case HotkeyToggle::close:
            hotkey_log("App", "schließen");
            close_menu(app);
            return;
        case HotkeyToggle::swallow:
            hotkey_log("App", "verschluckt: Menü schloss sich, während die Tasten gehalten wurden");
            return;
        case HotkeyToggle::open:
            hotkey_log("App", "öffnen");
            open_main_menu(app, event);
            return;
    }
}

void toggle_by_trigger(App& app, EventTime event) {
    if (menu_shown(app)) {
        close_menu(app);
    } else {
        open_main_menu(app, event);
    }
}

void on_main_hotkey(EventTime press, EventTime event) {
    post_timed_to_main_thread([press, event] { with_app([&](App& app) { toggle_by_hotkey(app, press, event); }); });
}

void on_mouse_trigger(EventTime event) {
    post_timed_to_main_thread([event] { with_app([&](App& app) { toggle_by_trigger(app, event); }); });
}

}  // namespace kvn
