/*
 * Carries out the requests handed to the running program by passing each to the menus, the event
 * loop or a signal. Requests of second starts arrive through the desk that serve() fills in and
 * run_second_start, which wraps run_request with the handling of the start-up id; other callers
 * use run_request directly.
 */
#include "instance/instance.h"

#include <chrono>
#include <utility>

#include "x11/qt_x11_link.h"
#include "x11/x11_window_properties.h"
#include "menu_show/menu_show.h"
#include "log/log.h"
#include "menus/menus.h"
#include "notices/level_notices.h"
#include "run/run_end.h"
#include "run/run_state.h"

namespace kvn {

Instance::Instance(RunState& run, Menus& menus) : run_(run), menus_(menus) {}

Instance::~Instance() = default;

void Instance::serve(const std::shared_ptr<RequestDesk>& desk) {
    // There is no desk when this start could not become the server for later ones.
    if (desk) desk->instance = this;
}

void Instance::run_second_start(const InstanceRequest& request, const std::optional<std::string>& startup_id,
                                std::optional<std::chrono::steady_clock::time_point> requested) {
    // Set before the request runs, so that a menu opened by it can use the id.
    menus_.showing().set_pending_startup_id(startup_id);
    run_request(request, RequestOrigin::second_start, requested);
    const auto left = menus_.showing().take_pending_startup_id();
    // The id has been taken by now, so it does not stay pending for a later menu even when nothing
    // is sent here.
    if (!left || run_.test_mode || !qt_uses_x11()) return;
    if (const auto link = qt_x11_link()) complete_startup_notification(*link, std::nullopt, *left);
}

void Instance::run_request(const InstanceRequest& request, RequestOrigin origin,
                           std::optional<std::chrono::steady_clock::time_point> requested) {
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
            if (menus_.menu_shown()) return;
            menus_.open_main_menu(requested.value_or(std::chrono::steady_clock::now()));
            return;
        case Kind::settings: Q_EMIT settings_requested(); return;
        case Kind::folder:
            if (!run_.raw_config) return;
            if (auto folder = requested_menu_folder(*run_.raw_config, request.index)) {
                open_folder_in_file_manager(run_, *folder);
            }
            return;
        case Kind::menu_at:
            // The index counts the other menus only, from 0: with two of them, 2 or a missing
            // index does nothing.
            if (request.index && run_.raw_config && *request.index < run_.raw_config->other_roots.size())
                menus_.showing().open_folder_menu(static_cast<std::size_t>(*request.index), requested);
            return;
        case Kind::reset: menus_.forget_menu_position(); return;
        case Kind::feedback: menus_.on_feedback(); return;
        case Kind::root_pinned:
            log_line("Menüordner von der Firma festgelegt: --set-root nicht übernommen");
            // Queued before the menu opens, so it is already waiting then. With a menu on screen,
            // queueing is all that happens.
            menus_.notices().queue_root_pinned_notice();
            if (menus_.menu_shown()) return;
            menus_.open_main_menu(requested.value_or(std::chrono::steady_clock::now()));
            return;
    }
}

}  // namespace kvn
