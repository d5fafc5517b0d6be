// The Advanced and About pages' buttons: the update check, export and import of a settings
// file, the copy of config.toml made before the defaults replace it, the version-1 import,
// the log, the menu's position, and the links that leave the program.

#include <QTimer>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "config/config_load.h"
#include "config/config_save.h"
#include "config/config_table.h"
#include "config/save_queue.h"
#include "config/settings_file_write.h"
#include "config/settings_text.h"
#include "feedback/support_mail.h"
#include "file_work/file_action_run.h"
#include "globals/window_look.h"
#include "http/service_settings.h"
#include "lib/home_folder.h"
#include "lib/install.h"
#include "lib/path_text.h"
#include "lib/program_file.h"
#include "lib/thread.h"
#include "desktop/open_default.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menu_show/menu_show.h"
#include "menus/menus.h"
#include "probe/hang_guard.h"
#include "report/report_event.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "settings_window/file_picker.h"
#include "settings_window/settings.h"
#include "state/places_file.h"
#include "text/utf8.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"
#include "update/update_feed.h"
#include "update/update_install.h"
#include "v1import/v1_settings.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

void open_logged(const std::string& target) {
    if (auto opened = open_with_default_app(target); !opened)
        log_line("Öffnen fehlgeschlagen ({}): {}", lossy_utf8(target), opened.error().error.message);
}

QString advanced_text(TextId id, const QStringList& arguments = {}) { return tr(ui_context(), id, arguments); }

QString advanced_qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A path as the result lines show it: "~" for the home folder, "~/…" inside it.
QString advanced_home_form(const fs::path& path) {
    std::string text = lossy_utf8(path.native());
    if (const auto home = home_folder()) {
        std::string prefix = lossy_utf8(home->native());
        while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
        if (text == prefix) return QStringLiteral("~");
        if (prefix != "/" && text.starts_with(prefix + "/")) return advanced_qt("~" + text.substr(prefix.size()));
    }
    return advanced_qt(text);
}

// A name without an extension ("." after its first character) gets ".toml", unless a file has
// that name: the save dialog confirmed the name typed, not that one. Asks the disk.
fs::path advanced_export_path(fs::path path) {
    const std::string name = path.filename().native();
    if (name.find('.', 1) != std::string::npos) return path;
    fs::path with_extension = path;
    with_extension += ".toml";
    std::error_code ec;
    return fs::symlink_status(with_extension, ec).type() == fs::file_type::not_found ? with_extension : path;
}

// The folder both backup dialogs start in: the one last used while it exists, else home.
// It is asked with a deadline: a remembered folder on a silent drive would hold the dialog
// back for as long as the drive stays silent.
std::string advanced_backup_start_folder(const fs::path& places_path) {
    if (!places_path.empty()) {
        if (auto places = load_places(places_path); places && places->backup_folder) {
            const std::vector<ProbeAnswer> answer = probe_paths_parallel({*places->backup_folder});
            if (!answer.empty() && answer.front().is_dir()) return places->backup_folder->string();
        }
    }
    if (const char* home = std::getenv("HOME")) return home;
    return {};
}

void advanced_remember_backup_folder(const fs::path& places_path, const fs::path& chosen) {
    const fs::path folder = chosen.parent_path();
    if (folder.empty() || places_path.empty()) return;
    queue_places_update(
        places_path, [folder](Places& places) { places.backup_folder = folder; }, "Ordner nicht gemerkt ({}): {}");
}

// One line per changed key, "key = value" as the file writes it, cut to its first line. The
// file manager's keys come first: they name a program the menus start.
QString advanced_change_lines(const Config& before, const Config& after) {
    std::vector<std::string_view> keys = changed_config_keys(before, after);
    std::stable_partition(keys.begin(), keys.end(), [](std::string_view key) { return key.starts_with("file_manager"); });
    auto table = config_to_table(config_paths_are_utf8(after) ? after : config_with_lossy_paths(after));
    QStringList lines;
    for (const std::string_view key : keys) {
        std::string line(key);
        if (table) {
            if (const toml::node* node = table->get(key)) {
                toml::table one;
                one.insert(key, *node);
                std::ostringstream out;
                out << one;
                line = out.str();
                line = line.substr(0, line.find('\n'));
                if (line.empty()) line = std::string(key);
            }
        }
        if (line.size() > 160) line = line.substr(0, 157) + "…";
        lines.push_back(advanced_qt(lossy_utf8(line)));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// --- updates ---

void Settings::check_updates() {
    auto step = open_timed_step();
    if (!session_) return;
    SettingsWindowModel& m = *session_->model;
    // One check at a time: a second press while one runs changes nothing.
    if (m.update_check_running()) return;
    const bool prereleases = m.auto_update() == 0 && m.beta_updates();
    std::optional<UpdateTarget> target;
    if (const auto program = setup_.program_file()) target = detect_update_target(*program);
    if (!target) {
        tell_update_status(ToldLine{txt::cannot_update_itself, {}});
        return;
    }
    const QPointer<QObject> owner(this);
    UpdateInstall install{update_feeds(services()), run_.config_path.parent_path() / "update-ordner.txt",
                          [owner, menus = &menus_] {
                              // The restart waits until no window is open and no file action runs.
                              if (owner) restart_for_update_when_due(menus->showing());
                          }};
    m.set_update_check_running(true);
    tell_update_status(ToldLine{txt::checking_for_updates, {}});
    const bool started = setup_.start_update_thread(
        "update-check", [owner, target = *target, prereleases, install = std::move(install)] {
            UpdateCheckResult result = check_and_install_update(target, prereleases, install);
            post_to(owner, [owner, result = std::move(result)] {
                auto posted_step = open_timed_step();
                static_cast<Settings*>(owner.data())->update_check_done(result);
            });
        });
    if (!started) {
        // The refusal is logged where the thread is started. A check that never runs must not leave the button disabled for good.
        m.set_update_check_running(false);
        tell_update_status(ToldLine{txt::update_check_failed, {QStringLiteral("Thread update-check nicht gestartet")}});
    }
}

// What the checks of this run found, from memory: the window asks no server as it opens.
void Settings::show_known_update() {
    SettingsWindowModel& m = *session_->model;
    // A version waiting for the restart is installed already; a check says so at once.
    if (ready_update_version()) return;
    const auto known = known_newer_version();
    // A version whose installation failed in this run is not installed again before a restart:
    // its button could only fail.
    if (!known || *known == update_status()) return;
    m.set_available_version(advanced_qt(*known));
    if (!m.update_check_running()) tell_update_status(ToldLine{txt::version_available, {advanced_qt(*known)}});
}

void Settings::update_check_done(const UpdateCheckResult& result) {
    if (!session_) return;
    SettingsWindowModel& m = *session_->model;
    m.set_update_check_running(false);
    m.set_available_version({});
    if (!result) {
        tell_update_status(ToldLine{txt::update_check_failed, {advanced_qt(result.error())}});
    } else if (*result) {
        tell_update_status(ToldLine{txt::update_loaded_restarts, {advanced_qt(**result)}});
    } else {
        tell_update_status(ToldLine{txt::version_up_to_date, {advanced_qt(program_version())}});
    }
}

// --- export and import ---

void Settings::export_settings() {
    auto step = open_timed_step();
    if (session_) pick_backup_file(true);
}

void Settings::import_settings() {
    auto step = open_timed_step();
    if (session_) pick_backup_file(false);
}

void Settings::pick_backup_file(bool export_file) {
    const QPointer<QObject> owner(this);
    PickRequest request;
    request.dialog.kind = export_file ? PickKind::save_settings : PickKind::settings_file;
    if (export_file) request.dialog.proposed_name = "Korvelin-Einstellungen.toml";
    request.dialog.title = advanced_text(export_file ? txt::export_settings : txt::import_settings).toStdString();
    request.dialog.labels = current_pick_labels();
    // The remembered folder is read off the UI thread; the dialog starts from there.
    start_detached_thread("file-picker", [owner, request = std::move(request), export_file,
                                          places = run_.places_path]() mutable {
        request.dialog.start_folder = advanced_backup_start_folder(places);
        post_to(owner, [owner, request = std::move(request), export_file, places]() mutable {
            auto* self = static_cast<Settings*>(owner.data());
            start_file_picker(
                owner, std::move(request),
                [self, export_file, places](const fs::path& chosen, const std::string&) {
                    auto posted_step = open_timed_step();
                    const fs::path path = chosen;
                    advanced_remember_backup_folder(places, path);
                    if (!self->session_) return;
                    const QPointer<QObject> back(self);
                    if (!export_file) {
                        const std::uint64_t asked = ++self->import_requests_;
                        start_detached_thread("settings-import", [back, path, asked,
                                                                  config_path = self->run_.config_path] {
                            // A version-1 file goes through its own mapping; a settings file
                            // through the configuration's reader, as config.toml itself.
                            auto taken = import_v1_settings(path);
                            IoResult<Config> read = std::unexpected(IoError{IoErrorKind::invalid_data, 0, {}});
                            bool from_v1 = false;
                            if (!taken) {
                                read = std::unexpected(std::move(taken.error()));
                            } else if (taken->from_v1) {
                                from_v1 = true;
                                // A portable set-up keeps the folders beside the program relative.
                                relativize_import_paths(taken->config, config_path);
                                read = std::move(taken->config);
                            } else {
                                read = load_config(path);
                            }
                            post_to(back, [back, path, read = std::move(read), from_v1, asked]() mutable {
                                auto read_step = open_timed_step();
                                static_cast<Settings*>(back.data())->import_file_read(path, std::move(read), from_v1,
                                                                                      asked);
                            });
                        });
                        return;
                    }
                    SettingsSession& s = *self->session_;
                    auto folded = self->effective_settings();
                    if (!folded) return;
                    Config to_write = std::move(*folded);
                    // The file never holds what the administrator pins: the user's own values.
                    drop_policy_overrides(s.policy, to_write, s.on_disk);
                    start_detached_thread("settings-export", [back, typed = path, to_write = std::move(to_write)] {
                        const fs::path target = advanced_export_path(typed);
                        IoResult<> written = save_config(to_write, target);
                        post_to(back, [back, target, written = std::move(written)] {
                            auto written_step = open_timed_step();
                            static_cast<Settings*>(back.data())->settings_exported(target, written);
                        });
                    });
                },
                [self] {
                    if (self->session_)
                        self->session_->model->set_file_chooser_notice(advanced_text(txt::file_chooser_missing));
                });
        });
    });
}

void Settings::tell_update_status(std::optional<ToldLine> told) {
    tell(&ToldLines::update_status, &SettingsWindowModel::set_update_status, std::move(told));
}

void Settings::tell_backup_result(std::optional<ToldLine> told) {
    tell(&ToldLines::config_file_result, &SettingsWindowModel::set_config_file_result, std::move(told));
}

void Settings::settings_exported(const fs::path& path, const IoResult<>& written) {
    if (!written) log_line("Einstellungen nicht exportiert ({}): {}", path.string(), written.error().message);
    if (!session_) return;
    tell_backup_result(
        written ? ToldLine{txt::exported_to, {isolated_path(advanced_home_form(path))}}
                : ToldLine{txt::export_failed, {}, written.error()});
}

void Settings::import_file_read(const fs::path& path, IoResult<Config> read, bool from_v1, std::uint64_t asked) {
    // A file chosen later has the say: a reading that was slow to come is dropped.
    if (!session_ || import_requests_ != asked) return;
    SettingsSession& s = *session_;
    if (!read) {
        log_line("Einstellungen nicht importiert ({}): {}", path.string(), read.error().message);
        IoError shown = read.error();
        shown.message = shown.message.substr(0, shown.message.find('\n'));
        if (!shown.message.empty() && shown.message.back() == '\r') shown.message.pop_back();
        // An earlier file's offer goes with it: the refusal is the answer to the file chosen last.
        s.import_pending.reset();
        s.model->set_import_changes({});
        tell_backup_result(ToldLine{txt::invalid_settings_file, {}, std::move(shown)});
        return;
    }
    // An earlier file's refusal does not stand beside this file's changes.
    tell_backup_result(std::nullopt);
    Config taken = std::move(*read);
    if (from_v1) taken.menu_style = MenuStyle::classic;
    auto folded = effective_settings();
    if (!folded) return;
    // What would change is shown first; nothing takes effect before the user agrees.
    Config pinned = clone_config(taken);
    apply_policy(s.policy, pinned);
    s.import_pending = std::move(taken);
    s.import_path = path;
    s.import_from_v1 = from_v1;
    QString lines = advanced_change_lines(*folded, pinned);
    if (lines.isEmpty()) lines = advanced_home_form(path);
    s.model->set_import_changes(lines);
}

void Settings::import_cancelled() {
    auto step = open_timed_step();
    if (!session_) return;
    session_->import_pending.reset();
    session_->model->set_import_changes({});
}

void Settings::import_confirmed() {
    auto step = open_timed_step();
    if (!session_ || !session_->import_pending) return;
    SettingsSession& s = *session_;
    Config taken = std::move(*s.import_pending);
    s.import_pending.reset();
    s.model->set_import_changes({});
    const fs::path path = s.import_path;
    // The main menu is edited from now on. config.toml stays the base of the save, so every
    // key the file changes is written.
    s.edited_menu.reset();
    // The file's values of the keys the policy pins are the user's own, which its export
    // wrote in place of the pinned ones: config.toml keeps them, not those it had before.
    const Config own = clone_config(taken);
    s.edited = std::move(taken);
    apply_policy(s.policy, s.edited);
    s.pending_reset.reset();
    const bool queued = apply_and_save(true, std::nullopt, &own);
    refresh_window();
    if (!queued) {
        tell_backup_result(s.told.save_status);
        return;
    }
    // The result line comes once the save is done.
    const QPointer<QObject> owner(this);
    start_detached_thread("settings-import", [owner, config_path = run_.config_path, places = run_.places_path, path] {
        wait_for_pending_save(config_path);
        post_to(owner, [owner, places, path] {
            auto posted_step = open_timed_step();
            auto* self = static_cast<Settings*>(owner.data());
            if (!self->session_) return;
            const bool saved = self->report_last_save_result();
            if (saved) {
                queue_places_update(places, [](Places& p) {
                    p.v1_look_done = true;
                    p.v1_offer = false;
                });
            }
            std::optional<ToldLine> told = self->session_->told.save_status;
            if (saved) told = ToldLine{txt::imported_from, {isolated_path(advanced_home_form(path))}};
            self->tell_backup_result(std::move(told));
        });
    });
}

// --- restoring the defaults ---

void Settings::restore_defaults() {
    auto step = open_timed_step();
    if (!session_ || session_->defaults_backup_running) return;
    // config.toml as it is now goes aside first, so nothing of it is lost for good.
    session_->defaults_backup_running = true;
    const QPointer<QObject> owner(this);
    const bool started = start_detached_thread("settings-backup", [owner, path = run_.config_path] {
        wait_for_pending_save(path);
        IoResult<> written;
        std::error_code error;
        if (fs::exists(path, error)) {
            auto bytes = read_settings_file(path);
            if (!bytes) {
                written = std::unexpected(std::move(bytes.error()));
            } else {
                fs::path backup = path;
                backup += ".sicherung";
                written = write_config_file(backup, *bytes);
            }
        }
        post_to(owner, [owner, written = std::move(written)] {
            auto posted_step = open_timed_step();
            static_cast<Settings*>(owner.data())->defaults_backup_written(written);
        });
    });
    if (!started) defaults_backup_written(std::unexpected(IoError{IoErrorKind::other, 0, "Thread settings-backup nicht gestartet"}));
}

void Settings::defaults_backup_written(const IoResult<>& written) {
    if (!session_) return;
    SettingsSession& s = *session_;
    s.defaults_backup_running = false;
    if (!written) {
        log_line("Sicherung nicht geschrieben ({}.sicherung): {}", run_.config_path.string(), written.error().message);
        tell(&ToldLines::restore_defaults_note, &SettingsWindowModel::set_restore_defaults_note,
             ToldLine{txt::settings_not_saved, {}, written.error()});
        return;
    }
    restore_defaults_now();
}

// --- the version-1 import, the log, the menu's position ---

void Settings::look_for_v1_files() {
    const QPointer<QObject> owner(this);
    start_detached_thread("v1-search", [owner] {
        std::vector<FoundV1File> found = v1_search_main();
        post_to(owner, [owner, found = std::move(found)]() mutable {
            auto* self = static_cast<Settings*>(owner.data());
            if (!self->session_) return;
            self->session_->model->set_show_v1_import(!found.empty());
            self->session_->v1_imports = std::move(found);
        });
    });
}

void Settings::open_v1_import() {
    auto step = open_timed_step();
    Q_EMIT v1_import_requested(session_ ? session_->v1_imports : std::vector<FoundV1File>{});
}

void Settings::show_log_folder() {
    auto step = open_timed_step();
    start_detached_thread("open", [] {
        std::error_code error;
        if (const auto log = existing_log_path(); log && fs::exists(*log, error)) open_logged(log->native());
    });
}

void Settings::reset_menu_position() {
    auto step = open_timed_step();
    menus_.forget_menu_position();
}

// --- the About page's links ---

void Settings::open_web_page(const std::string& address) {
    if (run_.test_mode) {
        log_line("[test] würde öffnen: {}", address);
        run_.recorded_actions.push_back("würde öffnen: " + address);
        return;
    }
    open_detached(address);
}

void Settings::open_detached(std::string target) {
    start_detached_thread("open", [target = std::move(target)] { open_logged(target); });
}

void Settings::show_help() {
    auto step = open_timed_step();
    if (!session_) return;
    if (const auto base = site_page_base(help_page_path)) open_web_page(help_page_url(*base, session_->edited.language));
}

void Settings::show_whats_new() {
    auto step = open_timed_step();
    if (!session_) return;
    if (const auto base = site_page_base(whats_new_page_path))
        open_web_page(localized_page_url(*base, session_->edited.language) + "#v" + std::string(program_version()));
}

void Settings::write_support_mail() {
    auto step = open_timed_step();
    std::vector<std::string> questions;
    for (const TextId id : {txt::feedback_prompt_what, txt::feedback_prompt_reproduce, txt::feedback_prompt_always,
                            txt::feedback_prompt_screenshot}) {
        questions.push_back(advanced_text(id).toStdString());
    }
    const QPointer<QObject> owner(this);
    // The system's description is read off the UI thread.
    start_detached_thread("support-mail", [owner, questions = std::move(questions), address = services().support_mail] {
        std::string link = support_mail_link(address, questions, read_os_release());
        post_to(owner, [owner, link = std::move(link)] {
            static_cast<Settings*>(owner.data())->open_web_page(link);
        });
    });
}

// --- the Interaction page's file manager ---

}  // namespace kvn
