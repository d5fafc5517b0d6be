#include "app/menus_wiring.h"

#include <QObject>

#include "app/app_state.h"
#include "app/window_steps.h"
#include "instance/instance_run.h"
#include "menu_keys/menu_keys.h"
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
    if (!hooks.active_level_state) {
        hooks.active_level_state = [menus]() -> std::optional<ActiveLevelState> {
            ActiveLevelState state;
            state.menu_shown = is_menu_shown(*menus);
            if (const auto index = menus->active_level; index && *index < menus->levels.size())
                state.search = menus->levels[*index].search_text;
            return state;
        };
    }
    fill(hooks.run_key_command, [menus](const std::string& text, bool control) {
        run_key_command(*menus, text, control, false);
    });

    QObject::connect(menus, &Menus::window_framed, menus, [owner] { note_window_frame(*owner, owner->menu); });
    QObject::connect(menus, &Menus::restart_requested, menus, [owner] {
        InstanceRequest restart;
        restart.kind = InstanceRequest::Kind::restart;
        run_instance_request(*owner, restart, RequestOrigin::app_menu);
    });
    sync_menu_window(app.menu);
}

void follow_menu_look_sizes(App& app) {
    Menus* const menus = &app.menu;  // the hook lives in the App that holds the menus
    auto apply = app.hooks.apply_menu_look_settings;
    if (!apply) return;
    app.hooks.apply_menu_look_settings = [menus, apply](const Config& config) {
        const bool changed = apply(config);
        sync_menu_window(*menus);
        return changed;
    };
    sync_menu_window(app.menu);
}

}  // namespace kvn
