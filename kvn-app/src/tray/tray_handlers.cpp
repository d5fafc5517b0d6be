/*
 * Carries out clicks on the tray icons and the entries of their menus, through the hooks and
 * instance requests of the App. A press that closes the menu by taking its focus leaves its
 * instant in the App; the icon click that follows takes that instant out and, if it belongs to the
 * press, does nothing. The instant is dropped by that click or by a timer, whichever comes first.
 * follow_closing_presses has to run before such presses can be noticed.
 */
#include "tray_handlers.h"

#include <QTimer>

#include "app/app_state.h"
#include "key_input/hotkey_log.h"
#include "instance/instance_run.h"
#include "tray/tray_rules.h"

namespace kvn {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int closing_press_memory_ms = 1000;

// An unset hook counts as a hidden menu, so a click then takes the opening branch, which tests its
// own hook.
bool tray_menu_shown(App& app) {
    return app.hooks.menu_shown && app.hooks.menu_shown();
}

// Takes the instant of a press that closed the menu, with its timer; true when this click
// belongs to that press and does nothing.
bool take_swallowed_tray_click(App& app, Clock::time_point now) {
    if (app.pending_close_timer) app.pending_close_timer->stop();
    // Emptied whatever the answer is, so one press can swallow one click at most and the next
    // click works as usual.
    const auto closed_at = std::exchange(app.pending_close_at, std::nullopt);
    return tray_click_swallowed(closed_at, now);
}

// After a click that showed a menu, the pointer counts as moving: hovering opens folders at
// once, as after any pointer move.
void note_tray_menu_shown(App& app) {
    if (tray_menu_shown(app)) app.menu.input.pointer_moved = true;
}

void open_other_menu(App& app, std::size_t index) {
    if (app.hooks.open_folder_menu) app.hooks.open_folder_menu(index);
}

}  // namespace

void on_main_tray_activated(App& app) {
    main_tray_activated_at(app, Clock::now());
}

void main_tray_activated_at(App& app, Clock::time_point now) {
    if (take_swallowed_tray_click(app, now)) {
        hotkey_log("Klick", "verschluckt: das Drücken hatte das Menü schon geschlossen");
        return;
    }
    if (tray_menu_shown(app)) {
        hotkey_log("Klick", "schließen");
        if (app.hooks.close_menu) app.hooks.close_menu();
    } else {
        hotkey_log("Klick", "öffnen");
        if (app.hooks.open_main_menu) app.hooks.open_main_menu(now);
    }
    // Asked again after the action: a click that closed the menu leaves the pointer state alone.
    note_tray_menu_shown(app);
}

// This entry leaves the remembered press untouched; the swallowing rule is for clicks on the icon
// itself.
void on_main_tray_open_menu(App& app) {
    if (tray_menu_shown(app)) {
        if (app.hooks.close_menu) app.hooks.close_menu();
    } else if (app.hooks.open_main_menu) {
        app.hooks.open_main_menu(Clock::now());
    }
}

void on_tray_open_other_menu(App& app, int row) {
    // A negative row would turn into a huge index in the cast.
    if (row >= 0) open_other_menu(app, static_cast<std::size_t>(row));
}

void on_tray_open_folder(App& app, const std::filesystem::path& folder) {
    open_folder_in_file_manager(app.run, folder);
}

void on_main_tray_settings(App& app) {
    run_instance_request(app, InstanceRequest{InstanceRequest::Kind::settings, std::nullopt});
}

void on_other_tray_settings(App& app) {
    on_main_tray_settings(app);
}

void on_main_tray_reset_position(App& app) {
    run_instance_request(app, InstanceRequest{InstanceRequest::Kind::reset, std::nullopt});
}

void on_main_tray_feedback(App& app) {
    run_instance_request(app, InstanceRequest{InstanceRequest::Kind::feedback, std::nullopt});
}

void on_main_tray_restart(App& app) {
    run_instance_request(app, InstanceRequest{InstanceRequest::Kind::restart, std::nullopt});
}

void on_main_tray_quit(App&) {
    end_event_loop("Beenden im Menü des Tray-Symbols");
}

void on_other_tray_activated(App& app, std::size_t index) {
    other_tray_activated_at(app, index, Clock::now());
}

void other_tray_activated_at(App& app, std::size_t index, Clock::time_point now) {
    if (take_swallowed_tray_click(app, now)) return;
    open_other_menu(app, index);
    note_tray_menu_shown(app);
}

void on_other_tray_open_menu(App& app, std::size_t index) {
    open_other_menu(app, index);
}

void on_other_tray_quit(App&) {
    end_event_loop("Beenden im Menü eines weiteren Tray-Symbols");
}

// To be called once per App, since a second call would add a second connection. The App must keep
// its address while its menu lives, because the lambda holds a plain pointer.
void follow_closing_presses(App& app) {
    App* const owner = &app;  // the connection lives in the App it calls back into
    QObject::connect(&app.menu, &Menus::closed_by_focus_loss, &app.menu,
                     [owner] { note_menu_closed_by_press(*owner, Clock::now()); });
}

// The timer is made at the first such press and reused. Starting it while it runs begins the
// second anew: after presses at 0 ms and 600 ms the instant is forgotten at 1600 ms.
void note_menu_closed_by_press(App& app, Clock::time_point now) {
    app.pending_close_at = now;
    if (!app.pending_close_timer) {
        app.pending_close_timer = std::make_shared<QTimer>();
        app.pending_close_timer->setSingleShot(true);
        app.pending_close_timer->setInterval(closing_press_memory_ms);
        QObject::connect(app.pending_close_timer.get(), &QTimer::timeout, [] {
            // The App is looked up when the timer fires, so the callback holds no reference to the
            // one that made it.
            with_app([](App& current) { current.pending_close_at.reset(); });
        });
    }
    app.pending_close_timer->start();
}

}  // namespace kvn
