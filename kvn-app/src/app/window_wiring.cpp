/*
 * Connects one menu window to the App's controllers, the look first and the previewer's key hook
 * last.
 */
#include "app/window_wiring.h"

#include <QQuickWindow>

#include "app/app_state.h"
#include "clipboard/paste_check.h"
#include "menu_window/menu_window.h"
#include "menu_window/window_filter.h"
#include "menus/menus.h"
#include "menu_keys/previewer_keys.h"

namespace kvn {

void wire_menu_window(App& app, MenuWindow& menu_window) {
    app.menu.install_look();
    // Without a QQuickWindow, its events, key handlers and paste check are left out; the app menu
    // and previewer hook are still connected.
    if (QQuickWindow* window = menu_window.window()) {
        install_menu_window_events(*window, menu_window.model(), app.menu.window_events());
        app.menu.keys().install_window_handlers(menu_window);
        menu_window.model().set_paste_check(new PasteCheck);
    }
    app.app_menu.connect_menu_window(menu_window);
    install_previewer_key_hook(app.menu.levels(), app.menu.showing(), app.menu.keys());
}

}  // namespace kvn
