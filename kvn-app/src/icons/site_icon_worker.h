#pragma once

// The "site-icon" threads: they fetch the icon of a web link's site (or look again at a stale
// one) while the link's row shows what it has, and tell the UI thread when an icon changed.

#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>

#include "icons/site_fetch.h"

namespace kvn {

// What the icon loader shares with the threads it starts for site icons.
struct SiteIconWork {
    SiteFetchOptions fetch;
    // The IconLoader, told on the UI thread while it lives that an icon was stored.
    QPointer<QObject> loader;
};

// Claims the cache file for this run of the program: true the first time only, so each site's
// icon is fetched at most once per run, even when that fetch failed.
bool claim_site_icon_fetch(const std::filesystem::path& cache_path);

// Starts a "site-icon" thread for the link at `link_path` with the address `url`: with
// `icon_exists` it searches the site's page again (refresh), else it looks the icon up.
void spawn_site_icon_thread(std::string url, std::filesystem::path link_path, bool icon_exists,
                            std::shared_ptr<const SiteIconWork> work);

}  // namespace kvn
