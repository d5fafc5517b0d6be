#include "app/menus_wiring.h"

#include <QObject>

#include <functional>
#include <string>
#include <utility>

#include "app/app_menu_actions.h"
#include "app/app_state.h"
#include "app/config_apply.h"
#include "app/renamed_paths.h"
#include "app/window_steps.h"
#include "app_menu/app_menu.h"
#include "instance/instance.h"
#include "menu_show/menu_show.h"
#include "placement/placement.h"
#include "placement/menu_window_place.h"

namespace kvn {

void connect_menus(App& app) {
    App* const owner = &app;  // the connections live in the App they call back into
    Menus* const menus = &app.menu;
    // A menu with settings of its own brings them to the windows as it opens.
    QObject::connect(
        menus, &Menus::menu_config_taken, menus,
        [owner](std::shared_ptr<const Config> config) { apply_config_to_windows(*owner, std::move(config)); },
        Qt::DirectConnection);
    QObject::connect(menus, &Menus::window_framed, menus, [owner] { note_window_frame(*owner); });
    QObject::connect(menus, &Menus::restart_requested, menus, [owner] {
        InstanceRequest restart;
        restart.kind = InstanceRequest::Kind::restart;
        owner->instance->run_request(restart, RequestOrigin::app_menu);
    });
    // As the app menu's row does: the settings window, unless the settings are locked.
    QObject::connect(menus, &Menus::settings_requested, menus, [owner] {
        InstanceRequest settings;
        settings.kind = InstanceRequest::Kind::settings;
        owner->instance->run_request(settings, RequestOrigin::app_menu);
    });
    // The part menus' options, and the undo of hiding a part with them.
    QObject::connect(&app.app_menu, &AppMenu::part_action_chosen, menus,
                     [owner](const AppMenuItem& item, std::size_t level) { run_app_menu_action(*owner, item, level); });
    QObject::connect(menus, &Menus::header_footer_restore_requested, menus,
                     [owner](std::shared_ptr<const Config> before) { restore_header_footer_settings(*owner, before); });
    QObject::connect(menus, &Menus::renamed_path_settings_requested, menus,
                     [owner](const std::filesystem::path& from, const std::filesystem::path& to) {
                         rules_follow_renamed_path(*owner, from, to);
                     });
    app.menu.placement().sync_menu_window();
}

}  // namespace kvn
