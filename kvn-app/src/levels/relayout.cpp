#include "levels/relayout.h"

#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/levels.h"

namespace kvn {

void relayout_levels(Levels& menu) {
    for (std::size_t i = 0; i < menu.count(); ++i) {
        menu.at(i).column_width = level_column_width(menu, i, menu.at(i));
        // Every row of a large level made again in one step held the UI thread for many frames.
        rebuild_level_rows(menu, i, screenful_row_budget(menu, menu.at(i)));
    }
    request_all_level_icons(menu);
    refresh_all_level_rows(menu);
    Q_EMIT menu.level_signals().relayout_columns();
    Q_EMIT menu.level_signals().refit_menu_window();
}

}  // namespace kvn
