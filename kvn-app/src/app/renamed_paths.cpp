#include "app/renamed_paths.h"

#include <memory>
#include <utility>

#include "app/app_state.h"
#include "app/config_apply.h"
#include "windows/windows.h"
#include "cache/folder_cache.h"
#include "config/config_load.h"
#include "config/config_save.h"
#include "config/locations.h"
#include "config/save_queue.h"
#include "levels/level_fill.h"
#include "log/log.h"
#include "run/menu_config.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// config.toml read afresh, so that a change that reached the file meanwhile is kept.
void queue_relocation_save(const fs::path& path, const fs::path& config_folder, const fs::path& from,
                           const fs::path& to) {
    if (path.empty()) return;
    queue_save(
        path,
        [path, config_folder, from, to]() -> IoResult<> {
            auto loaded = load_config(path);
            if (!loaded) {
                log_line("Einstellungen nicht gespeichert ({}): {}", path.string(), loaded.error().message);
                return std::unexpected(loaded.error());
            }
            Config moved = clone_config(*loaded);
            const RelocatedGroups groups = relocate_config_paths(moved, config_folder, from, to);
            if (!groups.overrides_moved && !groups.others_moved) return {};
            auto saved = save_config(moved, path);
            if (!saved) log_line("Einstellungen nicht gespeichert ({}): {}", path.string(), saved.error().message);
            return saved;
        },
        [] {});
}

}  // namespace

void rules_follow_renamed_path(App& app, const fs::path& from, const fs::path& to) {
    if (!app.run.raw_config) return;
    const fs::path config_folder = app.run.config_path.parent_path();
    // An open settings window's records follow first, so no save of it writes the old paths.
    if (app.windows) app.windows->settings().follow_renamed_path(config_folder, from, to);
    Config moved = clone_config(*app.run.raw_config);
    const RelocatedGroups groups = relocate_config_paths(moved, config_folder, from, to);
    if (!groups.overrides_moved && !groups.others_moved) return;
    queue_relocation_save(app.run.config_path, config_folder, from, to);
    // The file as last read follows too: the file watcher then sees no foreign change.
    if (app.run.file_config) {
        Config file = clone_config(*app.run.file_config);
        relocate_config_paths(file, config_folder, from, to);
        app.run.file_config = std::make_shared<const Config>(std::move(file));
    }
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
    if (groups.overrides_moved)
        for (std::size_t i = 0; i < app.menu.levels().count(); ++i) load_level(app.menu.levels(), i);
}

}  // namespace kvn
