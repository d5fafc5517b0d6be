/*
 * Runs one site-icon fetch on a detached thread and tells the loader when it yielded an icon.
 * Claiming and spawning are separate steps: the spawn does not check the claim, so keeping to one
 * fetch per cache file is up to the caller.
 */
#include "icons/site_icon_worker.h"

#include <mutex>
#include <set>

#include "icons/icon_loader.h"
#include "icons/site_icon_cache.h"
#include "lib/thread.h"
#include "run/post_to.h"

namespace kvn {

bool claim_site_icon_fetch(const std::filesystem::path& cache_path) {
    static std::mutex lock;
    static std::set<std::string> claimed;  // normal forms: paths compare by components
    const std::lock_guard guard(lock);
    // Claims stay for the life of the process. “/c/./a.ico” and “/c/a.ico” have the same normal
    // form and count as one.
    return claimed.insert(cache_path.lexically_normal().native()).second;
}

void spawn_site_icon_thread(std::string url, std::filesystem::path link_path, bool icon_exists,
                            std::shared_ptr<const SiteIconWork> work) {
    // A thread that cannot start is logged where threads are started; the row keeps its icon.
    start_detached_thread("site-icon", [url = std::move(url), link_path = std::move(link_path), icon_exists,
                                        work = std::move(work)] {
        const auto folder = link_path.parent_path();
        std::optional<std::string> icon;
        if (icon_exists) {
            std::string landed;
            const std::string page = fetch_page_text(url, work->fetch, &landed);
            icon = refresh_site_icon(url, page, folder, work->fetch, landed);
        } else {
            icon = site_icon_lookup(url, folder, work->fetch);
        }
        // A refresh that finds the cached icon again gives none, so the loader is not told.
        if (icon) post_to(work->loader, [loader = work->loader] { static_cast<IconLoader*>(loader.data())->site_icon_arrived(); });
    });
}

}  // namespace kvn
