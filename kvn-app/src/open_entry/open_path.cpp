#include "open_entry/open_path.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/app_state.h"
#include "entry/menu_entry.h"
#include "lib/main_thread.h"
#include "lib/thread.h"
#include "linux/child_process.h"
#include "linux/mime_data.h"
#include "linux/open_default.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "levels/level_row.h"
#include "open_entry/start_tracking.h"
#include "text/lowercase.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

bool open_path_names_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);  // follows links; unreadable counts as no folder
}

void open_path_record_test(App& app, std::string line) {
    log_line("[test] {}", line);
    app.run.recorded_actions.push_back(std::move(line));
}

std::string open_path_failure_text(const LaunchFailure& failure) {
    return failure.untrusted ? failure.untrusted->message() : failure.error.message;
}

void open_path_track_start(App& app, const fs::path& display, std::chrono::steady_clock::time_point click) {
    if (!app.menu.look.menu_shown) return;
    set_starting_program(app, display);
    auto& state = app.open_entry;
    state.start_click_time = click;
    if (app.menu.show.close_timer) app.menu.show.close_timer->stop();
    if (!state.start_timer) {
        state.start_timer = std::make_unique<QTimer>();
        state.start_timer->setSingleShot(true);
        QObject::connect(state.start_timer.get(), &QTimer::timeout,
                         [] { with_app([](App& current) { finish_program_start(current, "Zeitlimit"); }); });
    }
    state.start_timer->start(start_time_limit_ms);
}

// The worker's answer, on the UI thread: a start is tracked while the menu is shown, a failure
// is logged and an untrusted launcher asked about.
void open_path_answer(App& app, const fs::path& path, const fs::path& display,
                      std::chrono::steady_clock::time_point click, const LaunchResult<>& result) {
    auto& opening = app.open_entry.opening;
    if (const auto found = std::find(opening.begin(), opening.end(), display); found != opening.end()) {
        opening.erase(found);
    }
    if (result) {
        open_path_track_start(app, display, click);
        return;
    }
    log_line("Öffnen fehlgeschlagen ({}): {}", path.string(), open_path_failure_text(result.error()));
    restore_menu_above_after_start(app);
    if (result.error().untrusted && app.open_entry.hooks.ask_launcher_question)
        app.open_entry.hooks.ask_launcher_question(app, *result.error().untrusted, {});
}

}  // namespace

std::optional<std::pair<std::string, std::string>> configured_file_manager(const App& app) {
    const Config& config = menu_config(app.menu);
    std::string_view program = config.file_manager;
    while (!program.empty() && std::isspace(static_cast<unsigned char>(program.front()))) program.remove_prefix(1);
    while (!program.empty() && std::isspace(static_cast<unsigned char>(program.back()))) program.remove_suffix(1);
    if (program.empty()) return std::nullopt;
    return std::pair{std::string(program), config.file_manager_args};
}

std::string program_display_name(std::string_view program) {
    while (!program.empty() && (program.back() == '/' || program.back() == '\\')) program.remove_suffix(1);
    if (const auto cut = program.find_last_of("/\\"); cut != std::string_view::npos) program.remove_prefix(cut + 1);
    if (program.size() >= 4) {
        const std::string tail = lowercase_text(program.substr(program.size() - 4));
        if (tail == ".exe" || tail == ".app") program.remove_suffix(4);
    }
    return std::string(program);
}

LaunchResult<bool> open_with_listed_application(const fs::path& path) {
    const std::string name = path.filename().native();
    const auto extension = file_name_extension(name);
    if (!extension) return false;
    const std::string lowered = lowercase_extension(name);
    // Links and launchers have routes of their own in the desktop's opener.
    if (lowered == "desktop" || lowered == "url" || lowered == "webloc") return false;
    const auto mime = mime_type_for_extension(*extension);
    if (!mime) return false;
    const auto handler = default_application_for_mime(*mime);
    if (!handler) return false;
    const fs::path files[] = {path};
    auto outcome = launch_desktop_entry(*handler, files, false);
    if (!outcome) return std::unexpected(LaunchFailure{outcome.error(), std::nullopt});
    auto* launched = std::get_if<Launched>(&*outcome);
    // An untrusted or broken handler entry: the desktop's opener decides instead.
    if (!launched) return false;
    reap_children(std::move(launched->children));
    return true;
}

LaunchResult<> start_open_request(const OpenRequest& request) {
    const fs::path& path = request.path;
    if (request.file_manager && open_path_names_folder(path)) {
        const auto& [program, arguments] = *request.file_manager;
        const auto ran = run_command_template(program, arguments, path.native());
        if (ran) return {};
        log_line("Dateimanager {} nicht gestartet, öffne im System ({}): {}", program, path.string(),
                 ran.error().message);
    }
    switch (request.mode) {
        case OpenMode::default_route: {
            auto listed = open_with_listed_application(path);
            if (!listed) return std::unexpected(std::move(listed.error()));
            if (*listed) return {};
            return open_with_default_app(path, request.second, request.timed_click);
        }
        case OpenMode::launch:
        case OpenMode::launch_trusted: {
            // The user answered the launcher question: no second trust check.
            auto launched = launch_executable(path, {}, request.mode == OpenMode::launch_trusted);
            if (!launched) return std::unexpected(LaunchFailure{std::move(launched.error()), std::nullopt});
            return {};
        }
    }
    return {};
}

void open_path(App& app, const fs::path& path, const std::optional<fs::path>& second, const fs::path& display,
               std::chrono::steady_clock::time_point click, OpenMode mode) {
    auto file_manager = configured_file_manager(app);
    if (app.run.test_mode) {
        // Test mode starts nothing, so the route is decided here.
        const bool to_file_manager = file_manager && open_path_names_folder(path);
        open_path_record_test(app, to_file_manager ? fmt::format("würde öffnen in {}: {}",
                                                                 program_display_name(file_manager->first), path.string())
                                                   : fmt::format("würde öffnen: {}", path.string()));
        return;
    }
    auto& opening = app.open_entry.opening;
    if (std::find(opening.begin(), opening.end(), display) != opening.end()) return;
    lower_menu_above_for_start(app);

    OpenRequest request{path, second, mode, std::move(file_manager), std::nullopt};
    if (menu_config(app.menu).log_timing) request.timed_click = click;
    opening.push_back(display);
    const bool started = start_detached_thread("open", [request = std::move(request), display, click] {
        LaunchResult<> result = start_open_request(request);
        post_to_main_thread([path = request.path, display, click, result = std::move(result)] {
            auto step = open_timed_step();
            with_app([&](App& current) { open_path_answer(current, path, display, click, result); });
        });
    });
    if (!started) {
        open_path_answer(app, path, display, click,
                         std::unexpected(LaunchFailure{IoError{IoErrorKind::other, 0, "Thread open nicht gestartet"},
                                                       std::nullopt}));
    }
}

void reveal_entry_path(App& app, const fs::path& path) {
    app.menu.reveal_path(path);
}

void open_path_or_reveal_archive(App& app, const fs::path& path) {
    if (const auto archive = split_zip_path(path); archive && !archive->second.empty()) {
        reveal_entry_path(app, archive->first);
        return;
    }
    (void)open_path(app, path, std::nullopt, path, std::chrono::steady_clock::now(), OpenMode::default_route);
}

void open_level_folder(App& app, std::size_t level) {
    if (level >= app.menu.levels.size()) return;
    const fs::path folder = app.menu.levels[level].path;
    open_path_or_reveal_archive(app, folder);
}

}  // namespace kvn
