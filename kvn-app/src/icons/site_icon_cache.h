#pragma once

// The stored site icons of web links as the menus use them: the cache file and the menu copy
// of weblink/site_icon_store.h, filled through the guarded downloader. Everything here runs
// on worker threads.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "icons/site_fetch.h"
#include "weblink/site_icon_store.h"

namespace kvn {

// The host of an address ("www.example.org" of "https://www.example.org/x"); none without one.
std::optional<std::string> url_host_text(std::string_view url);

// The menu copy of the site's icon for a link in `folder`; none when its menu keeps no link
// icons or the address gives no file name.
std::optional<std::filesystem::path> link_icon_copy_path(const std::filesystem::path& folder, std::string_view url);

// Whether the site's icon is at hand, with cache file and menu copy brought together. An icon
// kept under the names of earlier versions (the host as it stands, without the port, in the
// menu's folder or in the former cache folder) is taken over when neither is there, so links
// keep the icons they showed.
bool site_icon_at_hand(const std::filesystem::path& cache_path, const std::optional<std::filesystem::path>& copy_path,
                       std::string_view url);

// The page as text (invalid UTF-8 replaced); empty when nothing came. `landed_url`, when
// given, gets the address the page came from after redirects.
std::string fetch_page_text(const std::string& url, const SiteFetchOptions& options = {},
                            std::string* landed_url = nullptr);

// The cached icon of the link's site, or one found now and stored. `folder`: the folder that
// holds the link.
std::optional<std::string> site_icon_lookup(const std::string& url, const std::filesystem::path& folder,
                                            const SiteFetchOptions& options = {});

// Searches the page again: a found icon that differs from the cached one is stored and given;
// otherwise the cache file's time is renewed and nothing is given. `landed_url`: where the
// page's fetch ended (empty: at `url`).
std::optional<std::string> refresh_site_icon(const std::string& url, std::string_view page_text,
                                             const std::filesystem::path& folder, const SiteFetchOptions& options = {},
                                             const std::string& landed_url = {});

}  // namespace kvn
