#include "windows/windows.h"

#include <QTimer>

#include "config/save_queue.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menus/menus.h"
#include "run/post_to.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "state/state_files.h"

namespace kvn {

Windows::Windows(RunState& run, Menus& menus) : run_(run), menus_(menus) {}

Windows::~Windows() = default;

void Windows::open_settings_at(std::optional<std::int32_t>, std::optional<std::string>) {
    log_line("Noch nicht verfügbar: {}", "Einstellungen");
}

void Windows::save_settings_window_place(const WindowPlace& place) {
    if (run_.keys_mode || run_.places_path.empty()) return;
    queue_save(run_.places_path, save_window_place_job(run_.places_path, &Places::settings, place), [] {});
}

// A session that was opened again in the meantime stays.
void Windows::drop_hidden_settings_session(const std::shared_ptr<SettingsSession>& closed) {
    if (!closed || settings_session_ != closed) return;
    if (closed->window && closed->window->shown()) return;
    settings_session_.reset();
}

void Windows::settings_close_requested() {
    auto step = open_timed_step();
    key_capture_ = false;
    const std::shared_ptr<SettingsSession> session = settings_session_;
    if (!session) return;
    SettingsWindowControl* window = session->window.get();
    if (window) window->end_captures();
    if (session->stage_timer) session->stage_timer->stop();
    if (window) {
        window->reset_stage();
        if (auto place = window->place()) save_settings_window_place(*place);
        last_settings_page_ = window->current_page();
    }
    if (window && window->restart_after_closing()) end_event_loop_for_restart();
    post_to(this, [this, weak = std::weak_ptr<SettingsSession>(session)] { drop_hidden_settings_session(weak.lock()); });
}

void Windows::launcher_question_close_requested() {
    auto step = open_timed_step();
    menus_.launcher.pending.reset();
}

}  // namespace kvn
