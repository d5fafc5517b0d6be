/*
 * Looks a command id up in the list the app menu supplies at that moment, then toggles the pin or
 * runs the command's instance request.
 */
#include "app_menu/menu_callbacks.h"

#include "app/app_state.h"
#include "instance/instance_run.h"
#include "log/timed_step.h"

namespace kvn {

void on_head_command(App& app, std::string_view id) {
    if (!app.menu_callbacks.app_commands) return;
    for (const AppCommand& command : app.menu_callbacks.app_commands()) {
        if (command.id != id) continue;
        if (!command.request) {
            if (app.menu_callbacks.toggle_pin) app.menu_callbacks.toggle_pin();
        } else {
            run_instance_request(app, *command.request, RequestOrigin::app_menu);
        }
        // Ends at the first match, so a duplicate id later in the list does not run.
        return;
    }
}

void on_head_command(std::string_view id) {
    const TimedStep step = open_timed_step();
    with_app([&](App& app) { on_head_command(app, id); });
}

}  // namespace kvn
