#include "levels/section_fold.h"

#include <vector>

#include "app/app_state.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "search/entry_search.h"
#include "state/places_file.h"

namespace kvn {

bool toggle_section_fold(App& app, std::size_t level_index, std::int32_t row) {
    auto& menu = app.menu;
    if (level_index >= menu.levels.size() || row < 0) return false;
    const MenuEntry* entry = level_entry_at(menu.levels[level_index], static_cast<std::size_t>(row));
    if (!entry) return false;
    const auto label = entry_separator_text(*entry);
    if (!label || label->empty()) return false;

    const auto path = entry_path(*entry);
    if (!menu.folded.erase(path)) menu.folded.insert(path);
    if (!app.run.places_path.empty() && !app.run.keys_mode) {
        queue_places_update(app.run.places_path, [folded = menu.folded](Places& places) { places.folded = folded; });
    }

    if (menu.hooks.close_levels_after) menu.hooks.close_levels_after(level_index, false);
    if (level_index >= menu.levels.size()) return true;
    if (menu.hooks.search_levels) menu.hooks.search_levels(level_index, false);
    menu.levels[level_index].marked.clear();
    rebuild_level_rows(app, level_index, RowBudget::all());
    if (menu.hooks.request_level_icons) menu.hooks.request_level_icons(level_index);
    refresh_all_level_rows(app);
    if (menu.hooks.refit_menu_window) menu.hooks.refit_menu_window();
    return true;
}

}  // namespace kvn
