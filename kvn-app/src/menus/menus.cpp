#include "menus/menus.h"

#include <QQuickWindow>

#include "icons/icon_loader.h"
#include "level_ui/level_models.h"
#include "menu_keys/window_handlers.h"
#include "menu_window/menu_window.h"
#include "menu_window/window_filter.h"

namespace kvn {

Menus::Menus(RunState& run, FileChooser& chooser) : KeyedMenu(run), feedback(chooser), links(chooser) {}

Menus::~Menus() {
    // The window may outlive the menus or go with their layers: either way its events and
    // signals end here, while everything they would reach is still whole.
    if (QQuickWindow* window = menu_window ? menu_window->window() : nullptr) {
        remove_menu_window_events(*window);
        remove_menu_window_handlers(*window);
    }
}

}  // namespace kvn
