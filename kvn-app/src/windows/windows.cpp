/*
 * Controls the settings window, the choice of another main menu folder and the restart that may
 * follow. Restart wishes from the settings and from a saved folder meet in restart_when_idle,
 * which tries again by timer until nothing would be lost. The folder travels from the picker
 * through the save queue, and the restart is asked for only after the file has been written.
 */
#include "windows/windows.h"

#include <QTimer>

#include "config/config_load.h"
#include "config/config_save.h"
#include "config/save_queue.h"
#include "file_work/file_action_run.h"
#include "lib/home_folder.h"
#include "notices/level_notices.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "settings_window/file_picker.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menus/menus.h"
#include "run/own_config_save.h"
#include "run/post_to.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "state/state_files.h"

namespace kvn {

namespace {

constexpr int restart_wait_ms = 250;

}  // namespace

Windows::Windows(RunState& run, Menus& menus, const HotkeyState* hotkeys, SettingsSetup setup)
    : run_(run), menus_(menus), settings_(run, menus, hotkeys, std::move(setup)) {
    // The timer repeats: while a restart is refused it asks again every 250 ms, until
    // restart_when_idle stops it.
    restart_wait_.setInterval(restart_wait_ms);
    connect(&restart_wait_, &QTimer::timeout, this, [this] {
        auto step = open_timed_step();
        restart_when_idle();
    });
    connect(&settings_, &Settings::restart_requested, this, &Windows::restart_when_idle);
}

Windows::~Windows() = default;

void Windows::open_settings_at(std::optional<std::int32_t> page, std::optional<std::string> row) {
    settings_.open_when_loaded(page, std::move(row));
}

void Windows::settings_close_requested() { settings_.close_requested(); }

void Windows::restart_when_idle() {
    // A pinned menu may stay shown for hours; the change the user asked for should not wait on it.
    if (!restart_loses_nothing(menus_.showing())) {
        // Starting a running timer would begin its interval anew, so further wishes would push the
        // next try back.
        if (!restart_wait_.isActive()) restart_wait_.start();
        return;
    }
    restart_wait_.stop();
    end_event_loop_for_restart();
}

void Windows::choose_main_menu_folder() {
    PickRequest request;
    request.dialog.kind = PickKind::folder;
    request.kept_in_config = true;
    // Without a known home folder the dialog gets an empty start folder.
    request.dialog.start_folder = home_from_environment().value_or(std::filesystem::path()).string();
    request.dialog.title = kvn::tr(ui_context(), txt::choose_main_menu_folder).toStdString();
    request.dialog.labels = current_pick_labels();
    // The path goes along with the request and comes back with the chosen folder, so the save goes
    // to the file that was in use when the dialog was opened.
    request.extra = run_.config_path.string();
    start_file_picker(
        this, std::move(request),
        [this](const std::filesystem::path& chosen, const std::string& extra) {
            auto step = open_timed_step();
            main_menu_folder_picked(chosen, extra);
        },
        [this] {
            auto step = open_timed_step();
            show_missing_file_chooser_notice();
        });
}

// The file is read and written on the save thread, after any save of it queued before, so
// changes made meanwhile survive; only a written folder restarts the program.
void Windows::main_menu_folder_picked(const std::filesystem::path& chosen, const std::filesystem::path& config_path) {
    // Without a configuration file there is nowhere to keep the folder, so neither a save nor a
    // restart follows.
    if (config_path.empty()) return;
    // Made absolute here, so the stored folder does not depend on the working directory of the
    // next start. The cleaning is by text only: "/a/b/../c" becomes "/a/c", and links are not
    // resolved.
    const std::filesystem::path root = std::filesystem::absolute(chosen).lexically_normal();
    queue_save(
        config_path,
        [owner = QPointer<QObject>(this), config_path, root]() -> IoResult<> {
            // A file that cannot be read ends the job before anything is written, so it is not
            // replaced by defaults.
            auto loaded = load_config(config_path);
            if (!loaded) {
                log_line("Menüordner nicht gespeichert: {}", loaded.error().message);
                return std::unexpected(loaded.error());
            }
            Config changed = clone_config(*loaded);
            changed.root = root;
            auto saved = save_config(changed, config_path);
            if (!saved) {
                log_line("Menüordner nicht gespeichert: {}", saved.error().message);
                return saved;
            }
            // The job runs on the save thread, while the restart works with a timer that belongs
            // to this object's thread, so the call is posted there.
            post_to(owner, [owner] { static_cast<Windows*>(owner.data())->restart_when_idle(); });
            return saved;
        },
        [] {});
    // While the restart waits, the watcher's reading of the folder is no edit from outside.
    if (run_.file_config && config_path == run_.config_path) {
        // Only the root changes in the copy; the rest must match the known file.
        Config file = clone_config(*run_.file_config);
        file.root = root;
        note_own_config_save(run_, std::make_shared<const Config>(std::move(file)));
    }
}

// The settings window shows it while it is open; else the menu does.
void Windows::show_missing_file_chooser_notice() {
    const QString notice = kvn::tr(ui_context(), txt::file_chooser_missing);
    if (SettingsSession* session = settings_.session()) {
        session->model->set_file_chooser_notice(notice);
        return;
    }
    menus_.notices().show_level_notice_timed(0, notice.toStdString(), 0);
}

void Windows::launcher_question_close_requested() {
    auto step = open_timed_step();
    menus_.launcher().close_question();
}

}  // namespace kvn
