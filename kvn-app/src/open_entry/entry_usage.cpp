/*
 * Counts an opened entry for the sort by usage, after ruling out test runs, a missing cache or
 * configuration, and paths without a real parent.
 */
#include "open_entry/entry_usage.h"

#include "cache/folder_cache.h"
#include "entry/menu_entry.h"
#include "levels/levels.h"
#include "run/run_state.h"
#include "sort/order_stores.h"

namespace kvn {

void record_entry_usage(const Levels& menu, const MenuEntry& entry) {
    if (menu.run().test_mode || !menu.folder_cache()) return;
    const std::filesystem::path path = entry_path(entry);
    if (!path.has_parent_path() || path.parent_path() == path) return;
    FolderCache& cache = *menu.folder_cache();
    const auto config = cache.current_config();
    if (!config) return;
    bool in_use = false;
    {
        // The scope ends this read before count_use works on the same cache.
        const auto menus = cache.menu_configs.read();
        in_use = usage_sort_in_use(*config, *menus);
    }
    if (in_use) count_use(cache, path);
}

}  // namespace kvn
