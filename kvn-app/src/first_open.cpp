/*
 * Runs the hook that prepares the first opening at most once per App, posted to the main thread if
 * the folder is already cached.
 */
#include "first_open.h"

#include "app_state.h"
#include "cache/folder_cache.h"
#include "log/timed_step.h"

namespace kvn {

void prepare_first_open(App& app) {
    if (app.first_open_prepared) return;
    // Set before the hook runs, so a call from within it returns at once.
    app.first_open_prepared = true;
    if (app.hooks.prepare_first_open) app.hooks.prepare_first_open();
}

bool post_prewarm_if_ready(const std::shared_ptr<FolderCache>& cache, const std::filesystem::path& main_folder) {
    if (!cache || !cache->lookup_cached_folder(main_folder)) return false;
    return post_timed_to_main_thread([] { with_app([](App& app) { prepare_first_open(app); }); });
}

}  // namespace kvn
