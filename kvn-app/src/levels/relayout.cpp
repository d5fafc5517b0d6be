#include "levels/relayout.h"

#include "app/app_state.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"

namespace kvn {

void relayout_levels(App& app) {
    auto& menu = app.menu;
    for (std::size_t i = 0; i < menu.levels.size(); ++i) {
        menu.levels[i].column_width = level_column_width(app, i, menu.levels[i]);
        rebuild_level_rows(app, i, RowBudget::all());
    }
    if (menu.hooks.request_level_icons)
        for (std::size_t i = 0; i < menu.levels.size(); ++i) menu.hooks.request_level_icons(i);
    refresh_all_level_rows(app);
    if (menu.hooks.relayout_level_columns) menu.hooks.relayout_level_columns();
    if (menu.hooks.refit_menu_window) menu.hooks.refit_menu_window();
}

}  // namespace kvn
