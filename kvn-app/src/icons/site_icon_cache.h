#pragma once

// The stored site icons of web links: one ICO file per site in the user's cache, a copy in the
// hidden link-icon folder of the menu that keeps link icons, and the modification time that
// says when to look again. Everything here runs on worker threads.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "icons/site_fetch.h"

namespace kvn {

// The host of an address ("www.example.org" of "https://www.example.org/x"); none without one.
std::optional<std::string> url_host_text(std::string_view url);

// The site's icon file in the per-user cache; none without a cache folder or a host.
std::optional<std::filesystem::path> site_icon_path(std::string_view url);

// The menu copy of the site's icon for a link in `folder`; none when its menu keeps no link
// icons or the address gives no file name.
std::optional<std::filesystem::path> link_icon_copy_path(const std::filesystem::path& folder, std::string_view url);

// Brings the cache file and the menu copy (in `menu_folder`'s link-icon folder) together: a
// missing one is copied from the other, of two different ones the newer replaces the older.
// Whether an icon file exists afterwards.
bool sync_icon_copy(const std::filesystem::path& cache_path, const std::optional<std::filesystem::path>& menu_folder);

// Sets the file's modification time to now, or back by the service backdate.
void backdate_icon_file(const std::filesystem::path& path, bool backdate);

// Looked for again 30 days after the file's modification time.
inline constexpr std::chrono::seconds site_icon_refresh_age{2592000};
bool icon_is_stale(const std::filesystem::path& path);

// The page as text (invalid UTF-8 replaced); empty when nothing came.
std::string fetch_page_text(const std::string& url, const SiteFetchOptions& options = {});

// The cached icon of the link's site, or one found now and stored. `folder`: the folder that
// holds the link.
std::optional<std::string> site_icon_lookup(const std::string& url, const std::filesystem::path& folder,
                                            const SiteFetchOptions& options = {});

// Searches the page again: a found icon that differs from the cached one is stored and given;
// otherwise the cache file's time is renewed and nothing is given.
std::optional<std::string> refresh_site_icon(const std::string& url, std::string_view page_text,
                                             const std::filesystem::path& folder, const SiteFetchOptions& options = {});

}  // namespace kvn
