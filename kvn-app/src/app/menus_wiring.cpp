#include "app/menus_wiring.h"

#include <QObject>

#include "app/app_state.h"
#include "app/config_apply.h"
#include "app/window_steps.h"
#include "instance/instance_run.h"
#include "menu_show/menu_show.h"
#include "placement/menu_move.h"
#include "placement/menu_window_place.h"

namespace kvn {

void connect_menus(App& app) {
    App* const owner = &app;  // the hooks and connections live in the App they call back into
    Menus* const menus = &app.menu;
    auto& hooks = app.hooks;
    // A seam filled before (a test's own) stays.
    const auto fill = [](auto& hook, auto body) {
        if (!hook) hook = std::move(body);
    };
    fill(hooks.menu_shown, [menus] { return is_menu_shown(*menus); });
    fill(hooks.close_menu, [menus] { close_menu(*menus); });
    fill(hooks.open_main_menu, [menus](Instant requested) { open_main_menu(*menus, requested); });
    fill(hooks.open_folder_menu, [menus](std::size_t n) { open_folder_menu(*menus, n); });
    // A menu with settings of its own brings them to the windows as it opens.
    QObject::connect(
        menus, &Menus::menu_config_taken, menus,
        [owner](std::shared_ptr<const Config> config) { apply_config_to_windows(*owner, std::move(config)); },
        Qt::DirectConnection);
    QObject::connect(menus, &Menus::window_framed, menus, [owner] { note_window_frame(*owner); });
    QObject::connect(menus, &Menus::restart_requested, menus, [owner] {
        InstanceRequest restart;
        restart.kind = InstanceRequest::Kind::restart;
        run_instance_request(*owner, restart, RequestOrigin::app_menu);
    });
    sync_menu_window(app.menu);
}

}  // namespace kvn
