/*
 * Fills the app's two look hooks, so that code holding the app can apply a configuration without
 * knowing the menu window, and runs both once for the configuration in force.
 */
#include "menu_look/menu_look_hooks.h"

#include <QQuickWindow>

#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "menu_look/background_picture.h"
#include "menu_look/look_settings.h"

namespace kvn {

void install_menu_look(const std::shared_ptr<App>& app, const std::shared_ptr<MenuWindow>& window) {
    std::weak_ptr<App> weak_app = app;
    std::weak_ptr<MenuWindow> weak_window = window;
    // The app owns this hook: a shared pointer to the app in it would be a cycle that keeps the
    // app alive for good.
    app->hooks.apply_menu_look_settings = [weak_app, weak_window](const Config& config) {
        auto owner = weak_app.lock();
        // With the app gone nothing was changed, hence false.
        if (!owner) return false;
        auto menu = weak_window.lock();
        MenuGlobals* globals = menu && menu->globals() ? menu->globals()->menu_globals.get() : nullptr;
        return apply_menu_look_settings(owner->menu.metrics, globals, config);
    };
    auto loader = BackgroundPictureLoader::create(app->run.config_path, [weak_window](const QImage& picture) {
        if (auto menu = weak_window.lock(); menu && menu->globals() && menu->globals()->theme)
            menu->globals()->theme->set_background_image(picture);
    });
    // This copy of the pointer keeps the loader alive for as long as the hook exists.
    app->hooks.load_background_image = [loader](const Config& config) { loader->load(config); };
    if (app->run.effective_config) {
        // Called through the hooks, so both must be set by now.
        app->hooks.apply_menu_look_settings(*app->run.effective_config);
        app->hooks.load_background_image(*app->run.effective_config);
    }
}

}  // namespace kvn
