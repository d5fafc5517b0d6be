#include "instance/instance_run.h"

#include <chrono>

#include "app/app_state.h"
#include "feedback/feedback_window.h"
#include "log/log.h"

namespace kvn {

namespace {

void open_menu_folder(const App& app, std::optional<std::uint64_t> index) {
    if (!app.run.raw_config) return;
    if (auto folder = requested_menu_folder(*app.run.raw_config, index)) open_folder_in_file_manager(app.run, *folder);
}

}  // namespace

void run_instance_request(App& app, const InstanceRequest& request, RequestOrigin origin) {
    using Kind = InstanceRequest::Kind;
    switch (request.kind) {
        case Kind::restart:
            end_event_loop_for_restart();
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

}  // namespace kvn
