#include "app/renamed_paths.h"

#include <memory>
#include <utility>

#include "app/app_state.h"
#include "app/config_apply.h"
#include "windows/windows.h"
#include "cache/folder_cache.h"
#include "config/locations.h"
#include "config/policy.h"
#include "levels/level_fill.h"
#include "run/menu_config.h"
#include "run/own_config_save.h"

namespace kvn {

namespace fs = std::filesystem;

void rules_follow_renamed_path(App& app, const fs::path& from, const fs::path& to) {
    if (!app.run.raw_config) return;
    const fs::path config_folder = app.run.config_path.parent_path();
    // An open settings window's records follow first, so no save of it writes the old paths.
    if (app.windows) app.windows->settings().follow_renamed_path(config_folder, from, to);
    Config moved = clone_config(*app.run.raw_config);
    const RelocatedGroups groups = relocate_config_paths(moved, config_folder, from, to);
    // What the policy pins names the places the policy names, wherever the folder went.
    apply_policy(*app.run.policy, moved);
    if (!groups.overrides_moved && !groups.others_moved) return;
    save_own_config_change(app.run,
                           [config_folder, from, to](Config& c) { relocate_config_paths(c, config_folder, from, to); });
    if (groups.overrides_moved) {
        app.run.entry_overrides.clear();
        for (const auto& item : moved.entry_override) app.run.entry_overrides.insert_or_assign(item.path, item);
    }
    app.run.effective_config = replace_config(app, std::move(moved));
    // The listings apply the folder rules in their new place from now on.
    if (const std::shared_ptr<FolderCache>& cache = app.menu.levels().folder_cache()) {
        for (MenuRootConfig& menu : *cache->menu_configs.write()) menu.config = config_for_menu(app.run, menu.root);
        *cache->config.write() = app.run.raw_config;
    }
    // The folder's listing at its new place was read before its rules moved there.
    if (groups.rules_moved) reread_listings_below(app, {to});
    if (groups.overrides_moved)
        for (std::size_t i = 0; i < app.menu.levels().count(); ++i) load_level(app.menu.levels(), i);
}

}  // namespace kvn
