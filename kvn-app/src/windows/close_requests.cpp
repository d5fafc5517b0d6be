/*
 * Handles the close requests of the settings window and the launcher question. Closing ends
 * captures, stops the stage timer, keeps place and page and starts a restart if one is due; the
 * session itself is dropped in a later step.
 */
#include "windows/close_requests.h"

#include <QTimer>

#include "app/app_state.h"
#include "config/save_queue.h"
#include "instance/instance_run.h"
#include "log/timed_step.h"
#include "state/state_files.h"

namespace kvn {

namespace {

void save_settings_window_place(const App& app, const WindowPlace& place) {
    // Nothing is written in keys mode or without a file for the places.
    if (app.run.keys_mode || app.run.places_path.empty()) return;
    queue_save(app.run.places_path, save_window_place_job(app.run.places_path, &Places::settings, place), [] {});
}

// A session that was opened again in the meantime stays.
void drop_hidden_settings_session(App& app, const std::shared_ptr<SettingsSession>& closed) {
    // Compares the session, not just its presence, so a newer one is not dropped in place of the
    // closed one.
    if (!closed || app.settings_session != closed) return;
    if (closed->window && closed->window->shown()) return;
    app.settings_session.reset();
}

}  // namespace

void on_settings_close_requested(App& app) {
    auto step = open_timed_step();
    app.key_capture = false;
    const std::shared_ptr<SettingsSession> session = app.settings_session;
    if (!session) return;
    SettingsWindowControl* window = session->window.get();
    if (window) window->end_captures();
    if (session->stage_timer) session->stage_timer->stop();
    if (window) {
        window->reset_stage();
        if (auto place = window->place()) save_settings_window_place(app, *place);
        app.last_settings_page = window->current_page();
    }
    if (window && window->restart_after_closing()) {
        run_instance_request(app, InstanceRequest{InstanceRequest::Kind::restart, std::nullopt});
    }
    // Posted because the window may still be in use by the close event. The weak pointer keeps the
    // waiting step from prolonging the session's life.
    post_timed_to_main_thread([weak = std::weak_ptr<SettingsSession>(session)] { with_app([&weak](App& current) {
        drop_hidden_settings_session(current, weak.lock());
    }); });
}

void launcher_question_close_requested(App& app) {
    auto step = open_timed_step();
    app.menu.launcher.pending.reset();
}

}  // namespace kvn
