/*
 * Flips the fold of a labelled section and brings its level in line. The new fold state is queued
 * for the places file, deeper levels are closed, and then search result, rows, icons and window
 * size are renewed in that order.
 */
#include "levels/section_fold.h"

#include <vector>

#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/level_search.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "run/run_state.h"
#include "search/entry_search.h"
#include "state/places_file.h"

namespace kvn {

bool toggle_section_fold(Levels& menu, std::size_t level_index, std::int32_t row) {
    if (level_index >= menu.count() || row < 0) return false;
    const MenuEntry* entry = level_entry_at(menu.at(level_index), static_cast<std::size_t>(row));
    if (!entry) return false;
    const auto label = entry_separator_text(*entry);
    // A divider without a label has no section to fold.
    if (!label || label->empty()) return false;

    const auto path = entry_path(*entry);
    menu.toggle_folded(path);
    if (!menu.run().places_path.empty() && !menu.run().keys_mode) {
        // The folded set is copied now, so the queued write does not reach into the menu later.
        queue_places_update(menu.run().places_path, [folded = menu.folded()](Places& places) { places.folded = folded; });
    }

    close_levels_after(menu, level_index, false);
    // The fold itself is already done, so the answer is true even if the level has gone.
    if (level_index >= menu.count()) return true;
    search_levels(menu, level_index, false);
    // Cleared before the rebuild, so the new rows are made unmarked.
    menu.at(level_index).marked.clear();
    // A large level makes its rows a screenful at once, as its listing and a relayout do.
    rebuild_level_rows(menu, level_index, screenful_row_budget(menu, menu.at(level_index)));
    request_level_icons(menu, level_index);
    refresh_all_level_rows(menu);
    Q_EMIT menu.level_signals().refit_menu_window();
    return true;
}

}  // namespace kvn
