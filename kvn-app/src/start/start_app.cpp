#include "start/start_app.h"

#include <QApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSocketNotifier>
#include <QtGlobal>
#include <QtQml/qqmlextensionplugin.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string_view>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "config/config_save.h"
#include "config/locations.h"
#include "config/save_queue.h"
#include "app/config_apply.h"
#include "app/window_wiring.h"
#include "menu_window/menu_window.h"
#include "menu_show/first_open.h"
#include "placement/other_windows.h"
#include "start/folder_probe.h"
#include "folder_watching/folder_watching.h"
#include "globals/appearance.h"
#include "globals/window_globals.h"
#include "key_input/hotkey_log.h"
#include "hotkeys/hotkeys.h"
#include "instance/instance_claim.h"
#include "file_manager/file_manager_actions.h"
#include "file_work/file_action_run.h"
#include "run/run_end.h"
#include "lib/freed_memory.h"
#include "lib/home_folder.h"
#include "lib/main_thread.h"
#include "lib/program_file.h"
#include "lib/thread.h"
#include "http/curl.h"
#include "report/report_send.h"
#include "report/running_marker.h"
#include "base/child_process.h"
#include "base/command_output.h"
#include "base/qt_main_thread.h"
#include "dbus/a11y_bus_check.h"
#include "dbus/desktop_settings.h"
#include "desktop/desktop_hooks.h"
#include "x11/clipboard_change_filter.h"
#include "x11/pointer_button.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_clipboard.h"
#include "levels/level_fill.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "log/timing.h"
#include "cache/preload.h"
#include "run/run_end.h"
#include "start/post_start.h"
#include "start/scripted_run.h"
#include "start/start_files.h"
#include "start/start_notices.h"
#include "v1_offer/v1_start.h"
#include "notices/level_notices.h"
#include "open_entry/web_links.h"
#include "start/start_switches.h"
#include "start_switches.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"
#include "xdg/desktop_entry.h"
#include "tray/tray_icons.h"
#include "start/update_check.h"
#include "start/update_handover.h"
#include "update/update_install.h"
#include "globals/window_look.h"
#include "zip/zip_sweep.h"

Q_IMPORT_QML_PLUGIN(KorvelinPlugin)
Q_IMPORT_QML_PLUGIN(Korvelin_AppPlugin)

namespace kvn {

namespace fs = std::filesystem;

namespace {

int signal_pipe[2] = {-1, -1};

// How long work on a drive that may hang holds the end at most: as long as the log is given
// at the very end.
constexpr auto end_work_wait = std::chrono::seconds(5);
// A clipboard manager reads a few targets from us: a local round trip each.
constexpr auto clipboard_handover_wait = std::chrono::seconds(2);
// As long as the start gives each menu folder's drive.
constexpr auto settings_answer_wait = std::chrono::milliseconds(2000);

// A save on a drive that stopped answering holds neither the end nor the instance: it is
// logged and left to the process's end.
bool saves_done_by(std::chrono::steady_clock::time_point deadline) {
    const auto outstanding = wait_for_all_saves(deadline);
    for (const auto& path : outstanding) {
        log_line("Nicht gespeichert ({}): {}", path.string(), "Beenden wartet nicht länger");
    }
    return outstanding.empty();
}

// The usage counts' save still running writes from the cache's stores, whose end would wait
// for it: never destroyed.
void keep_to_process_end(std::shared_ptr<FolderCache> cache) {
    static auto* kept = new std::shared_ptr<FolderCache>();
    *kept = std::move(cache);
}

// Marks the lines of a start that met a running instance, in that instance's log.
constexpr std::string_view second_start_mark = "Zweiter Start";

// Only async-signal-safe work here: the event loop picks the number up from the pipe.
void on_quit_signal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] auto n = ::write(signal_pipe[1], &byte, 1);
}

// From the first moment on, so that a SIGTERM during the start still ends the program
// through its event loop with its end line.
void catch_quit_signals() {
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // The session's end sends SIGHUP right after SIGTERM; a start under nohup keeps ignoring it.
    struct sigaction hangup {};
    if (::sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN)
        ::sigaction(SIGHUP, &action, nullptr);
}

void watch_quit_signals(QGuiApplication& app) {
    if (signal_pipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        unsigned char byte = 0;
        if (::read(signal_pipe[0], &byte, 1) == 1) {
            end_event_loop(byte == SIGINT ? "Signal SIGINT" : byte == SIGHUP ? "Signal SIGHUP" : "Signal SIGTERM");
        }
    });
}

// Qt's own warnings (a QML error, a missing plugin) go through the log like ours.
void forward_qt_message(QtMsgType, const QMessageLogContext&, const QString& message) {
    log_line("{}", message.toStdString());
}

void log_area(const AreaState& area) {
    switch (area.kind) {
        case AreaState::Kind::normal: return;
        case AreaState::Kind::started_from_outside:
            log_line("Aus dem Bereich der App {} außerhalb neu gestartet", area.name);
            return;
        case AreaState::Kind::inside_other_area:
            log_line("Läuft im Bereich der App {}, Dateien bleiben dort und andere Starts sehen sie nicht: {}",
                     area.name, area.path.string());
            return;
    }
}

// The folders the preload reads ahead and the watcher watches: the menu folder, the additional
// folders, the other menus' folders, then the merged application folders after the first.
std::vector<fs::path> preload_folders(const Config& config, const FolderCache& cache) {
    std::vector<fs::path> folders = configured_menu_folders(config);
    for (std::size_t i = 1; i < cache.merged_folders.size(); ++i) folders.push_back(cache.merged_folders[i]);
    return folders;
}

// Starts the program file again; after an update installed in this run, through the
// previous version as the update watcher, which puts itself back when the new one crashes.
// `lock`: the instance's lock, which the restarted program holds on; the update watcher hands
// it on to the version it starts.
void restart_program(const std::optional<fs::path>& custom_config, const UniqueFd& lock) {
    auto program = program_file_path();
    if (!program) {
        log_line("Neustart fehlgeschlagen: {}", program.error());
        return;
    }
    std::vector<std::string> handed;
    if (custom_config) handed = {"--config", custom_config->native()};
    const auto start = [&](const fs::path& file, std::vector<std::string> args) {
        ChildCommand command;
        command.handed_fd = lock.get();
        command.program = file.native();
        command.args = std::move(args);
        command.args.insert(command.args.end(), handed.begin(), handed.end());
        command.null_stdio = ::isatty(STDERR_FILENO) != 0;
        return spawn_and_reap(command);
    };
    const std::optional<std::string> version = ready_update_version();
    if (!version) {
        if (auto started = start(*program, {"--restarted"}); !started) {
            log_line("Neustart fehlgeschlagen: {}", started.error().message);
        }
        return;
    }
    auto watcher = start(update_paths(*program).old, {"--update-watch=" + *version, program->native()});
    if (watcher) return;
    log_line("Update-Wächter startet nicht: {}", watcher.error().message);
    auto direct = start(*program, {"--restarted"});
    if (direct) return;
    log_line("Neustart fehlgeschlagen: {}", direct.error().message);
    if (auto restored = restore_previous_version(*program); !restored) {
        log_line("Update: vorige Version nicht zurückgelegt: {}", restored.error());
        return;
    }
    log_line("Update: {} startet nicht, die vorige Version startet wieder", *version);
    if (auto again = start(*program, {"--restarted", "--update-blocked=" + *version}); !again) {
        log_line("Neustart fehlgeschlagen: {}", again.error().message);
    }
}

void start_menu_preload(const Config& effective, const std::shared_ptr<FolderCache>& cache) {
    auto folders = start_preload_thread(cache, effective.preload_depth, effective.preload_max_entries,
                                        first_open_preload_hooks(effective.log_timing));
    for (auto& folder : preload_folders(effective, *cache)) folders.send(std::move(folder));
}

}  // namespace

std::expected<void, StartError> start_app(int& argc, char** argv) {
    StartStages stages = new_start_stages();
    catch_quit_signals();
    keep_early_log_lines();

    std::vector<std::string> args(argv, argv + argc);
    auto early = early_start(std::move(args), stages);
    if (!early) return std::unexpected(early.error());
    if (std::holds_alternative<EarlyStartDone>(*early)) return {};
    StartInfo& info = std::get<EarlyStartGoOn>(*early).info;
    StartPolicy start_policy;

    std::shared_ptr<RequestDesk> request_desk;
    bool marks_installed = false;
    // Tells how a claim ended for a start that does not go on; none while it goes on.
    const auto claim_ends_start = [&](InstanceClaim& claim,
                                      const auto& language) -> std::optional<std::expected<void, StartError>> {
        // A start that ends without handing over leaves no notice behind.
        const auto drop_own_mark = [&] {
            if (marks_installed) take_installed_mark();
        };
        if (claim.kind == InstanceClaim::Kind::handed_over) {
            for (const auto& line : info.ignored_args) log_line("{}", line);
            // What this start did before, such as repairing config.toml, is told in the log the
            // user reads; the routine hand-over line stays on standard error.
            append_early_lines_to_log(second_start_mark);
            log_line("Korvelin läuft bereits – Anfrage weitergegeben.");
            return std::expected<void, StartError>{};
        }
        if (claim.kind == InstanceClaim::Kind::other_installation) {
            drop_own_mark();
            log_line("Eine andere Installation läuft bereits: {}", install_debug_text(claim.other));
            const auto [title, message] = other_installation_notice(language().starts_with("de"), claim.other);
            log_line("{}: {}", title, message);
            append_early_lines_to_log(second_start_mark);
            return std::expected<void, StartError>{};
        }
        if (claim.kind == InstanceClaim::Kind::holder_busy) {
            drop_own_mark();
            const std::string holder =
                claim.holder_pid ? " (Prozess " + std::to_string(*claim.holder_pid) + ")" : std::string();
            log_line("Laufende Instanz{} antwortet, nimmt die Anfrage aber nicht rechtzeitig an; sie läuft weiter, "
                     "dieser Start endet ohne zweites Menü",
                     holder);
            append_early_lines_to_log(second_start_mark);
            return std::unexpected(StartError{"die laufende Instanz hat die Anfrage nicht angenommen", 1});
        }
        // Why it stays stopped was logged by the claim.
        if (claim.kind == InstanceClaim::Kind::holder_stopped) {
            drop_own_mark();
            append_early_lines_to_log(second_start_mark);
            return std::unexpected(StartError{"die laufende Instanz ist angehalten", 1});
        }
        request_desk = std::move(claim.desk);
        return std::nullopt;
    };

    // While the settings folder's drive hangs, a request the command line alone decides reaches
    // a running instance before the settings are read, which would hold this start until the
    // drive answers; the instance does not need them from us.
    bool claimed_first = false;
    if (!info.keys_mode && request_needs_no_settings(info) &&
        !settings_file_answers(info.config_path, settings_answer_wait)) {
        claimed_first = true;
        log_line("Laufwerk der Einstellungen antwortet nicht: {}", info.config_path.string());
        if (auto task = switch_value(info.args, "--task")) info.pending_request = parse_instance_request(*task);
        InstanceClaim claim = ensure_single_instance(choose_instance_request(info), info.restarted);
        // Its notice in the language of the defaults: the settings are not read here.
        const auto language = [] { return default_config().language; };
        if (auto ended = claim_ends_start(claim, language)) return *ended;
    }

    Config config = load_start_config(info);
    mark_start_stage(stages, start_stage::settings);

    // A right-to-left language opens the menus towards the left from the first start on.
    if (!info.keys_mode && info.config_missing && right_to_left_language(config.language) &&
        config.open_direction != OpenDirection::left) {
        config.open_direction = OpenDirection::left;
        if (auto saved = save_config(config, info.config_path); !saved) {
            log_line("Öffnungsrichtung nicht gespeichert: {}", saved.error().message);
        }
    }
    apply_start_switches(info, config, start_policy);

    if (!info.keys_mode && !claimed_first) {
        marks_installed = info.installed_given && !info.custom_config_path;
        if (marks_installed) leave_installed_mark();
        InstanceClaim claim = ensure_single_instance(choose_instance_request(info), info.restarted);
        // The old instance accepted Quit and is ending: this start with its own settings takes over.
        if (info.custom_config_path && claim.kind == InstanceClaim::Kind::handed_over) {
            claim = ensure_single_instance(InstanceRequest{}, true);
        }
        const auto language = [&] { return config.language; };
        if (auto ended = claim_ends_start(claim, language)) return *ended;
    }
    if (!info.keys_mode && take_installed_mark()) info.installed_given = true;
    mark_start_stage(stages, start_stage::single_instance);

    if (info.pending_request && info.pending_request->kind == InstanceRequest::Kind::quit &&
        !info.custom_config_path) {
        if (!info.keys_mode) append_early_lines_to_log("Start zum Beenden");
        return {};
    }

    // Begun here, so that the steps up to its use hide the read.
    start_policy.begin();
    const fs::path config_folder = info.config_path.parent_path();
    Places places = read_places_at_start(info.config_path);
    if (!info.keys_mode) {
        set_up_log_file();
        log_area(info.area_state);
        apply_policy_at_start(config, start_policy);
        const bool update_crashed =
            report_update_crash(info.args, config.send_error_reports, config_folder / crash_report_folder_name);
        if (auto job = set_up_crash_reports(config_folder, config.send_error_reports)) {
            // The signal the crashed update left in the marker is the crash just reported.
            if (update_crashed) job->previous_signal.reset();
            start_crash_report_thread(std::move(*job));
        }
    }
    for (const auto& line : info.ignored_args) log_line("{}", line);
    const StartHints hints =
        start_hints(places, config, info.config_missing, !info.keys_mode && start_policy.policy().contains("menu_style"));
    places = Places{};
    mark_start_stage(stages, start_stage::log);

    // Before any entry is read: its translated names follow the program's language.
    set_desktop_entry_locale(desktop_entry_locale(config.language));
    const auto platform = make_desktop_hooks();
    Config effective_value = probe_menu_folders(resolve_config_paths(clone_config(config), config_folder), platform);
    log_line("Einstellungen: {}", info.config_path.string());
    log_line("Menüordner:    {}", effective_value.root.string());
    mark_start_stage(stages, start_stage::folders);

    const auto effective = std::make_shared<const Config>(std::move(effective_value));
    const auto cache = build_folder_cache(effective, platform, start_policy.policy());
    load_order_stores(*cache, info.config_path);
    mark_start_stage(stages, start_stage::cache);

    if (info.keys_mode) {
        if (auto snapshot = switch_value(info.args, "--snapshot"); snapshot && !snapshot->empty()) {
            std::error_code error;
            fs::path absolute = fs::absolute(fs::path(*snapshot), error);
            if (!error) info.snapshot_path = absolute;
        }
    }
    auto display = choose_display_backend(info.snapshot_path.has_value());
    if (!display) return std::unexpected(StartError{display.error(), 1});
    const bool contrast = (info.keys_mode || info.snapshot_path) && has_switch(info.args, "--contrast");

    // The software scene graph: no GL context, identical pictures under X11 and offscreen.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qInstallMessageHandler(forward_qt_message);
    // The tray item and its menu are widgets.
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korvelin"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    install_qt_main_thread_poster(&application);
    // The preload starts with the event loop: before it, its threads would take the cores (and
    // the address space's lock) from the start's own steps and the X server's answers to them.
    post_to_main_thread([cache, effective] { start_menu_preload(*effective, cache); });
    keep_clipboard_changes_from_toolkit();
    set_web_link_service(web_link_service());
    watch_quit_signals(application);
    struct PosterGuard {
        ~PosterGuard() { uninstall_qt_main_thread_poster(); }
    } poster_guard;
    // The menu window's types load on the engine's thread while the tray and the accessibility
    // bus are asked (their round trips are waits of the UI thread).
    std::optional<WindowRootLoad> menu_window_load(begin_menu_window_load());

    // The toolkit's accessibility bridge asks the accessibility bus with blocking calls when
    // the first window comes up: found out first, beside the next steps, whether it answers.
    std::future<A11yBusAnswer> a11y_bus;
    if (qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) {
        auto asked = std::make_shared<std::promise<A11yBusAnswer>>();
        a11y_bus = asked->get_future();
        if (!start_detached_thread("a11y-check", [asked] { asked->set_value(ask_a11y_bus({}, 1000)); }))
            a11y_bus = {};
    }

    const fs::path work_folder = home_from_environment().value_or(fs::path("/"));
    if (::chdir(work_folder.c_str()) != 0) {
        log_line("Arbeitsordner nicht gewechselt: {}", std::strerror(errno));
    }
    mark_start_stage(stages, start_stage::backend);

    if (!info.keys_mode) {
        start_zip_sweep();
        start_config_folder_sweep(info.config_path);
        // An empty step: a slow first pass of the event loop shows in the slow-step table.
        post_timed_to_main_thread([] {});
    }
    mark_start_stage(stages, start_stage::update);

    const bool scripted = info.keys_mode || info.snapshot_path.has_value();
    std::shared_ptr<MainTray> main_tray = build_main_tray(*effective, config_folder, scripted);
    mark_start_stage(stages, start_stage::tray);

    if (a11y_bus.valid() && (a11y_bus.wait_for(std::chrono::milliseconds(1500)) != std::future_status::ready ||
                             a11y_bus.get() == A11yBusAnswer::silent)) {
        log_line("Barrierefreiheitsbus (org.a11y.Bus) antwortet nicht, Bildschirmleser erreichen das Menü nicht");
        keep_toolkit_off_a11y_bus();
    }
    auto menu_window = build_menu_window(std::move(menu_window_load));
    if (!menu_window) return std::unexpected(StartError{menu_window.error(), 1});
    set_menu_window_flags(**menu_window, *effective, start_policy.policy());
    // A scripted run looks the same on every desktop: the desktop's wishes are not asked for.
    const bool ask_desktop = !info.snapshot_path && !info.keys_mode;
    const std::optional<ColourSet> contrast_set =
        contrast ? std::optional<ColourSet>(contrast_colour_set()) : std::nullopt;
    apply_appearance(*(*menu_window)->globals(), *effective, contrast_set, ask_desktop && reduce_motion_wanted());
    set_ui_language(effective->language);
    if (ask_desktop) follow_desktop_appearance(application, ui_context());
    if (ask_desktop) follow_compositor(application, ui_context());

    mark_start_stage(stages, start_stage::windows);
    AppSetup setup;
    setup.menu_window = *menu_window;
    setup.config = effective;
    setup.config_path = info.config_path;
    setup.folder_cache = cache;
    setup.main_tray = main_tray;
    // A scripted run is repeatable: it opens nothing and writes no state, picture or not.
    setup.test_mode = info.snapshot_path.has_value() || info.keys_mode;
    setup.keys_mode = info.keys_mode;
    setup.contrast_look = contrast;
    setup.request_desk = std::move(request_desk);
    // Empty while unanswered: the configuration's watcher compares it with the file at once and
    // lays the file's over once that answers.
    setup.policy = std::make_shared<const Policy>(start_policy.policy());
    std::shared_ptr<App> app = build_app_state(std::move(setup));
    app->run.file_config = std::make_shared<const Config>(clone_config(config));
    MenuWindow& shown_window = **menu_window;
    wire_menu_window(*app, shown_window);

    show_menu_header(app->menu, *app->run.effective_config);
    if (ask_desktop) follow_desktop_text_scale(*app);
    // A held button keeps a window move going, a dialog is placed by its real frame; a scripted
    // run asks the desktop nothing.
    if (!app->run.test_mode) {
        set_x11_link_source([] { return qt_x11_link(); });
        learn_dialog_frame();
    }
    app->config_defaulted = info.config_defaulted;
    app->run.config_reload_due = info.config_defaulted;
    app->run.size_drag_allowed = (*menu_window)->size_changes_allowed;
    app->run.header_footer_changes_allowed = (*menu_window)->header_footer_changes_allowed;
    mark_start_stage(stages, start_stage::app);

    UpdateHandover update;
    const fs::path update_record = config_folder / std::string(update_record_name);
    if (!info.keys_mode) {
        std::optional<fs::path> program_file;
        if (auto program = program_file_path()) program_file = *program;
        update =
            hand_over_update(info.args, program_file, update_record,
                             [menus = QPointer<Menus>(&app->menu)] {
                                 if (menus) menus->notices().show_whats_new_notice();
                             });
        info.show_whats_new = update.show_whats_new;
        if (!info.snapshot_path) {
            start_update_checks(*effective, has_switch(info.args, "--update-watched"), config_folder, app->menu);
        }
    }
    show_start_notices(info, *app, hints.folder_hint);
    // A scripted run asks nothing.
    if (!app->run.test_mode) {
        start_v1_search(*app->v1_questions, app->run.places_path,
                        V1StartState{hints.look_question_due, hints.v1_offer, hints.folder_hint});
    }
    app->tray.create_icons(scripted, *effective);
    // The hot keys join here.
    start_folder_action(*app, effective->file_manager_entry);
    // A scripted run grabs nothing on the desktop.
    const bool wayland_hotkeys =
        app->hotkeys->register_hotkeys(info.snapshot_path.has_value() || info.keys_mode, *effective);
    mark_start_stage(stages, start_stage::keys);

    // The system's application folders too: a program installed or removed there while the
    // program runs changes the programs menu.
    app->folder_watching->start(cache, preload_folders(*effective, *cache));
    app->menu.showing().prepare_first_open_when_preloaded();
    mark_start_stage(stages, start_stage::watching);

    hand_over_start_stages(effective->log_timing, std::move(stages));
    post_start_menu(info, app->menu, *app->instance);
    if (info.keys_mode) {
        if (auto plan = plan_scripted_run(info.args, info.snapshot_path)) schedule_scripted_run(*app, *plan);
    }
    // The hot keys, the mouse trigger and the tray icons tell their part once they exist.
    StartReachability reach;
    reach.keys_mode = info.keys_mode;
    reach.hotkeys_ok = wayland_hotkeys || app->hotkeys->in_force();
    reach.tray_icon = app->tray.has_icons();
    reach.tray_menu = reach.tray_icon;
    // A picture run opens the settings window only when asked to: the tray host's check would
    // picture a window nobody asked for.
    if (!info.snapshot_path || has_switch(info.args, "--settings")) post_start_settings(info, reach, *app->windows);

    app.reset();
    const int code = QGuiApplication::exec();
    // A start while this run ends would hand its request to nobody.
    refuse_instance_requests();
    end_waited_commands();
    end_waited_transfers();
    // Copied entries stay pasteable after the end, a restart's too.
    hand_clipboard_to_manager(std::chrono::steady_clock::now() + clipboard_handover_wait);

    // On every clean way out, a restart too: a copy under way takes its temporary file away,
    // and an order just dragged reaches its file.
    const auto end_deadline = std::chrono::steady_clock::now() + end_work_wait;
    stop_file_actions(end_deadline);
    wait_for_order_writes(end_deadline);
    if (!saves_done_by(end_deadline)) keep_to_process_end(cache);
    end_update_watch(update, update_record);
    if (code != 0) {
        drop_app_state();
        return std::unexpected(StartError{"Ereignisschleife beendet mit " + std::to_string(code), 1});
    }
    drop_app_state();
    std::fflush(stdout);
    // Frees the socket for the next start, above all for the restarted one. The lock goes on to
    // the restarted one: a start in between would take the instance and make it a second start.
    const bool restart = take_restart_wish();
    const UniqueFd lock = restart ? instance_lock_for_restart() : UniqueFd();
    stop_instance_server();
    if (restart) restart_program(info.custom_config_path, lock);
    return {};
}

int main_entry(int argc, char** argv) {
    keep_large_blocks_apart();
    auto result = start_app(argc, argv);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    flush_hotkey_log(deadline);
    flush_log_queue(main_log_queue(), deadline);
    if (result) return 0;
    if (result.error().exit_status == 2) {
        write_stderr("korvelin: " + result.error().message + "\n");
    } else {
        write_stderr("Error: " + result.error().message + "\n");
    }
    return result.error().exit_status;
}

}  // namespace kvn
