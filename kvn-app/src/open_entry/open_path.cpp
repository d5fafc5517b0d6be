#include "open_entry/open_path.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "config/config.h"
#include "entry/menu_entry.h"
#include "lib/thread.h"
#include "base/child_process.h"
#include "desktop/mime_data.h"
#include "desktop/open_default.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "levels/level_fill.h"
#include "levels/levels.h"
#include "lib/path_key.h"
#include "menu_show/showing.h"
#include "open_entry/opening.h"
#include "open_entry/start_tracking.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "text/lowercase.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

bool open_path_names_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);  // follows links; unreadable counts as no folder
}

void open_path_record_test(Levels& menu, std::string line) {
    log_line("[test] {}", line);
    menu.run().recorded_actions.push_back(std::move(line));
}

std::string open_path_failure_text(const LaunchFailure& failure) {
    return failure.untrusted ? failure.untrusted->message() : failure.error.message;
}

}  // namespace

void Opening::track_start(const fs::path& display, std::chrono::steady_clock::time_point click) {
    if (!showing_.menu_shown()) return;
    set_starting_program(menu_, display);
    state_.start_click_time = click;
    showing_.stop_close_delay();
    if (!state_.start_timer) {
        state_.start_timer = std::make_unique<QTimer>();
        state_.start_timer->setSingleShot(true);
        // The timer is the opening's own: it never outlives it.
        QObject::connect(state_.start_timer.get(), &QTimer::timeout, state_.start_timer.get(),
                         [this] { finish_program_start("Zeitlimit"); });
    }
    state_.start_timer->start(start_time_limit_ms);
}

// The worker's answer, on the UI thread: a start is tracked while the menu is shown, a failure
// is logged, the level of an entry found gone read again and an untrusted launcher asked about.
void Opening::answer(const fs::path& path, const fs::path& display, std::chrono::steady_clock::time_point click,
                     const LaunchResult<>& result, bool gone) {
    auto& opening = state_.opening;
    if (const auto found = std::find(opening.begin(), opening.end(), display); found != opening.end()) {
        opening.erase(found);
    }
    if (result) {
        track_start(display, click);
        return;
    }
    log_line("Öffnen fehlgeschlagen ({}): {}", path.string(), open_path_failure_text(result.error()));
    if (menu_.pending_start() && same_path(*menu_.pending_start(), display)) abandon_program_start();
    restore_menu_above_after_start();
    if (gone) entry_gone(display);
    if (result.error().untrusted) launchers_.ask(*result.error().untrusted, {});
}

// The level that lists the entry reads its folder again, past the cache that still holds it;
// the failure itself goes to the log only, as every failed opening does.
void Opening::entry_gone(const fs::path& display) {
    const fs::path folder = display.parent_path();
    for (std::size_t index = menu_.count(); index-- > 0;) {
        if (!same_path(menu_.at(index).path, folder)) continue;
        if (menu_.folder_cache()) menu_.folder_cache()->invalidate_cached_folder(folder);
        load_level(menu_, index);
    }
}

const Config& open_entry_config(const Levels& menu) {
    static const Config defaults = config_default_values();
    return menu.run().effective_config ? *menu.run().effective_config : defaults;
}

std::optional<std::pair<std::string, std::string>> configured_file_manager(const Levels& menu) {
    const Config& config = open_entry_config(menu);
    std::string_view program = config.file_manager;
    while (!program.empty() && std::isspace(static_cast<unsigned char>(program.front()))) program.remove_prefix(1);
    while (!program.empty() && std::isspace(static_cast<unsigned char>(program.back()))) program.remove_suffix(1);
    if (program.empty()) return std::nullopt;
    return std::pair{std::string(program), config.file_manager_args};
}

LaunchResult<bool> open_with_listed_application(const fs::path& path) {
    // A folder named like a file (vue.js, Notizen.txt) belongs to the folder program.
    if (open_path_names_folder(path)) return false;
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

bool open_target_gone(const fs::path& path) {
    if (!path.is_absolute()) return false;
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::not_found;
}

LaunchResult<> start_open_request(const OpenRequest& request) {
    const fs::path& path = request.path;
    if (request.file_manager && open_path_names_folder(path)) {
        const auto& [program, arguments] = *request.file_manager;
        // A file manager that ended at once with a failure showed nothing: the system shows it.
        const auto system_route = [program = std::string(program), path](const std::string& why) {
            log_line("Dateimanager {} nicht gestartet, öffne im System ({}): {}", program, path.string(), why);
            if (auto opened = open_with_default_app(path); !opened) {
                log_line("Öffnen fehlgeschlagen ({}): {}", path.string(), open_path_failure_text(opened.error()));
            }
        };
        const auto ran = run_command_template(program, arguments, path.native(), system_route);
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
            return launch_executable(path, {}, request.mode == OpenMode::launch_trusted, request.asked);
        }
    }
    return {};
}

void Opening::open_path(const fs::path& path, const std::optional<fs::path>& second, const fs::path& display,
                        std::chrono::steady_clock::time_point click, OpenMode mode,
                        std::optional<std::string> asked) {
    auto file_manager = configured_file_manager(menu_);
    if (menu_.run().test_mode) {
        // Test mode starts nothing, so the route is decided here.
        const bool to_file_manager = file_manager && open_path_names_folder(path);
        open_path_record_test(menu_, to_file_manager ? fmt::format("würde öffnen in {}: {}",
                                                                 program_display_name(file_manager->first), path.string())
                                                   : fmt::format("würde öffnen: {}", path.string()));
        return;
    }
    auto& opening = state_.opening;
    if (std::find(opening.begin(), opening.end(), display) != opening.end()) {
        // A menu shown again while the worker still waits (a silent drive) shows it busy again.
        if (!menu_.pending_start() || !same_path(*menu_.pending_start(), display)) track_start(display, click);
        return;
    }
    lower_menu_above_for_start();

    OpenRequest request{path, second, mode, std::move(file_manager), std::nullopt, std::move(asked)};
    if (open_entry_config(menu_).log_timing) request.timed_click = click;
    opening.push_back(display);
    // The row shows busy from the user's action on, not from the worker's answer: on a drive
    // that does not answer the worker waits as long as the drive does.
    track_start(display, click);
    // The answer goes to the menus' controller, which owns the opening; once it is gone,
    // nobody waits for it.
    const bool started = start_detached_thread(
        "open", [owner = QPointer<QObject>(&menu_.post_target()), opener = this, request = std::move(request),
                 display, click] {
            // A handler given a missing file would start and report nothing back.
            const bool gone = open_target_gone(request.path);
            LaunchResult<> result = gone ? std::unexpected(LaunchFailure{io_error_from_errno(ENOENT), std::nullopt})
                                         : start_open_request(request);
            post_to(owner, [opener, path = request.path, display, click, result = std::move(result), gone] {
                opener->answer(path, display, click, result, gone);
            });
        });
    if (!started) {
        answer(path, display, click,
               std::unexpected(LaunchFailure{IoError{IoErrorKind::other, 0, "Thread open nicht gestartet"},
                                             std::nullopt}),
               false);
    }
}

void Opening::open_path_or_reveal_archive(const fs::path& path) {
    const auto click = std::chrono::steady_clock::now();
    const auto open_or_reveal = [this, path, click](const std::optional<fs::path>& archive) {
        if (archive) {
            Q_EMIT menu_.level_signals().reveal_path(*archive);
            return;
        }
        open_path(path, std::nullopt, path, click, OpenMode::default_route);
    };
    const auto archive_around = [path]() -> std::optional<fs::path> {
        if (const auto archive = split_zip_path(path); archive && !archive->second.empty()) return archive->first;
        return std::nullopt;
    };
    const bool zip_named = std::ranges::any_of(path, [](const fs::path& part) { return is_zip_name(part.native()); });
    if (!zip_named || menu_.run().test_mode) {
        open_or_reveal(zip_named ? archive_around() : std::nullopt);
        return;
    }
    // Whether the path lies in an archive is a look at its drive, which may not answer.
    const bool started = start_detached_thread(
        "probe", [owner = QPointer<QObject>(&menu_.post_target()), open_or_reveal, archive_around] {
            post_to(owner, [open_or_reveal, archive = archive_around()] { open_or_reveal(archive); });
        });
    if (!started) open_or_reveal(archive_around());
}

}  // namespace kvn
