#include "instance/instance_run.h"

#include <QCoreApplication>

#include <chrono>
#include <utility>

#include "app/app_state.h"
#include "feedback/feedback_window.h"
#include "lib/thread.h"
#include "linux/open_default.h"
#include "log/log.h"

namespace kvn {

namespace {

// Only the UI thread reads and writes it.
bool restart_wish = false;

void open_menu_folder(const App& app, std::optional<std::uint64_t> index) {
    if (!app.run.raw_config) return;
    if (auto folder = requested_menu_folder(*app.run.raw_config, index)) open_folder_in_file_manager(app, *folder);
}

}  // namespace

// The file manager may take its time, and the folder may lie on a drive that hangs: never on
// the UI thread. A failure stays silent, as a click on a folder that is gone would.
void open_folder_in_file_manager(const App& app, const std::filesystem::path& folder) {
    if (app.run.test_mode) {
        log_line("würde öffnen: {}", folder.string());
        return;
    }
    start_detached_thread("open-folder", [folder] { (void)open_with_default_app(folder); });
}

std::optional<std::filesystem::path> requested_menu_folder(const Config& config, std::optional<std::uint64_t> index) {
    if (!index) return config.root;
    if (*index >= config.other_roots.size()) return std::nullopt;
    return config.other_roots[*index].path;
}

void end_event_loop(std::string_view reason) {
    log_line("Beendet: {}", reason);
    if (QCoreApplication::instance()) QCoreApplication::quit();
}

void run_instance_request(App& app, const InstanceRequest& request, RequestOrigin origin) {
    using Kind = InstanceRequest::Kind;
    switch (request.kind) {
        case Kind::restart:
            restart_wish = true;
            end_event_loop("Neustart");
            return;
        case Kind::quit:
            end_event_loop(origin == RequestOrigin::app_menu ? "Beenden im App-Menü"
                                                             : "ein Start mit eigener Einstellungsdatei übernimmt");
            return;
        case Kind::menu:
            if (app.hooks.menu_shown && app.hooks.menu_shown()) return;
            if (app.hooks.open_main_menu) app.hooks.open_main_menu(std::chrono::steady_clock::now());
            return;
        case Kind::settings:
            if (app.hooks.open_settings_at) app.hooks.open_settings_at(std::nullopt, std::nullopt);
            return;
        case Kind::folder: open_menu_folder(app, request.index); return;
        case Kind::menu_at:
            if (app.hooks.open_folder_menu && request.index && app.run.raw_config &&
                *request.index < app.run.raw_config->other_roots.size())
                app.hooks.open_folder_menu(static_cast<std::size_t>(*request.index));
            return;
        case Kind::reset:
            if (app.hooks.reset_menu_position) app.hooks.reset_menu_position();
            return;
        case Kind::feedback: on_feedback(app.menu.feedback); return;
    }
}

bool take_restart_wish() {
    return std::exchange(restart_wish, false);
}

}  // namespace kvn
