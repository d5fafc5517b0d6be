#include "run/own_config_save.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <utility>

#include "config/config_load.h"
#include "config/config_save.h"
#include "config/save_queue.h"
#include "log/log.h"

namespace kvn {

void save_own_config_change(RunState& run, ConfigChange change) {
    if (run.config_path.empty()) return;
    if (run.file_config) {
        Config file = clone_config(*run.file_config);
        change(file);
        run.file_config = std::make_shared<const Config>(std::move(file));
    }
    run.own_save_unseen = true;
    const std::filesystem::path path = run.config_path;
    queue_save(
        path,
        [path, change = std::move(change)]() -> IoResult<> {
            auto loaded = load_config(path);
            if (!loaded) {
                log_line("Einstellungen nicht gespeichert ({}): {}", path.string(), loaded.error().message);
                return std::unexpected(loaded.error());
            }
            Config changed = clone_config(*loaded);
            change(changed);
            if (config_eq(changed, *loaded)) return {};
            auto saved = save_config(changed, path);
            if (!saved) log_line("Einstellungen nicht gespeichert ({}): {}", path.string(), saved.error().message);
            return saved;
        },
        [] {});
}

}  // namespace kvn
