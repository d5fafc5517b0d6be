/*
 * Reads one menu level's listing on a worker thread and hands the result to whoever waits for it.
 * The level's path picks the source: menu root, merged folders or a plain folder. The result then
 * leaves by one of two ways, a channel or an event posted to the owner, where the generation tells
 * whether the level still wants it.
 */
#include "levels/level_load.h"

#include <utility>

#include "cache/menu_listing.h"
#include "config/config.h"
#include "lib/path_key.h"
#include "run/post_to.h"

namespace kvn {

namespace fs = std::filesystem;

LevelLoadResult read_level_listing(FolderCache& cache, const fs::path& path, bool first_level) {
    if (first_level) {
        const std::shared_ptr<const Config> config = cache.current_config();
        if (config && PathKey(path) == PathKey(config->root)) {
            auto root = root_listing_with_extras(cache, listing_job_reader(cache));
            // Two layers: the outer one carries a read error, passed on to be shown in the level,
            // the inner one may hold no listing.
            if (!root) return std::unexpected(std::move(root.error()));
            if (*root) return std::move(**root);
            // The reading reader never answers "not cached"; an empty menu is the safe answer.
            return make_shared_entries();
        }
        // Only the front folder stands for the merged set; another of them opened as first level
        // is read as a plain folder.
        if (!cache.merged_folders.empty() && PathKey(path) == PathKey(cache.merged_folders.front())) {
            if (auto merged = merged_folders_listing(cache, listing_job_reader(cache))) return std::move(*merged);
            return make_shared_entries();
        }
    }
    return cache.cached_or_read_listing(path);
}

void level_load_thread(LevelLoadJob job) {
    // Every step of the read, also of its helpers, is published where the load's timers look.
    if (!job.markers) job.markers = std::make_shared<StepBoard>();
    install_owner_marker(job.markers);
    LevelLoadResult result = read_level_listing(*job.cache, job.path, job.first_level);
    take_step_marker();

    if (job.rendezvous) {
        job.rendezvous->send(std::move(result));
    } else {
        // The lambda is mutable so that the captured result can be moved on.
        post_to(job.owner, [menu = job.menu, level = job.level, generation = job.generation,
                            result = std::move(result)]() mutable {
            finish_level_load(*menu, level, generation, std::move(result));
        });
    }
}

std::string level_load_position_text(const StepBoard& markers) {
    const std::optional<StepSnapshot> at = step_to_report(markers);
    if (!at || !at->path) return "noch vor dem ersten Eintrag";
    // Path "/a/b" at step "x" gives "/a/b (x)".
    return at->path->string() + " (" + std::string(at->step) + ")";
}

}  // namespace kvn
