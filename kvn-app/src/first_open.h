#pragma once

// The first opening of the main menu, prepared once its folder is in the cache.

#include <filesystem>
#include <memory>

namespace kvn {

struct App;
class FolderCache;

// Prepares the first opening of the main menu, once per run.
void prepare_first_open(App& app);

// Posts prepare_first_open when the preload has already put the main menu's folder into the
// cache. True when it posted.
bool post_prewarm_if_ready(const std::shared_ptr<FolderCache>& cache, const std::filesystem::path& main_folder);

}  // namespace kvn
