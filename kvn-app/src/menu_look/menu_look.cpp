/*
 * Applies a configuration's look to a menu and brings its open levels into line. apply_menu_look()
 * reports whether sizes changed, and follow_applied_look() takes that answer.
 */
#include "menu_look/menu_look.h"

#include "globals/window_globals.h"
#include "levels/level_fill.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "levels/relayout.h"
#include "menu_look/look_settings.h"
#include "menu_window/menu_window.h"
#include "title/folder_title.h"

namespace kvn {

bool apply_menu_look(Levels& menu, const Config& config) {
    const auto& window = menu.menu_window();
    // Null without a window or its globals; the metrics are written all the same.
    MenuGlobals* globals = window && window->globals() ? window->globals()->menu_globals.get() : nullptr;
    return apply_menu_look_settings(menu.metrics(), globals, config);
}

void refresh_level_title(Levels& menu, const Config& config) {
    if (menu.empty()) return;
    MenuLevel& level = menu.at(0);
    set_level_header(level, menu_title_for_folder(config, level.path));
    // Comes after the new header, so that the row shown is refreshed from it.
    refresh_level_row(menu, 0);
}

void follow_applied_look(Levels& menu, bool metrics_changed) {
    if (menu.empty()) return;
    // Closed before the layout, which then deals with the first level alone.
    if (metrics_changed) close_levels_after(menu, 0, false);
    relayout_levels(menu);
}

}  // namespace kvn
