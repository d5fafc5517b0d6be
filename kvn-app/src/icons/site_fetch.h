#pragma once

// Downloads for site icons of web links, through the one guarded downloader of the web-link
// code (weblink/site_download.h): every address actually fetched is resolved, checked and
// pinned; redirects are followed and checked hop by hop; sizes and time are bounded.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "weblink/site_download.h"
#include "weblink/site_icon_store.h"

namespace kvn {

// Numeric addresses of a host ("192.0.2.1", "2001:db8::1"); empty when it does not resolve.
using SiteResolver = std::function<std::vector<std::string>(const std::string& host)>;

// Whether a numeric address is a public unicast one.
bool site_address_is_public(std::string_view address);

// The two public icon services, by the host of the page.
inline constexpr std::string_view site_icon_service_one = "https://icons.duckduckgo.com/ip3/";
inline constexpr std::string_view site_icon_service_two = "https://www.google.com/s2/favicons";

struct SiteIconServices {
    std::string one{site_icon_service_one};
    std::string two{site_icon_service_two};
};

struct SiteFetchOptions {
    std::size_t max_bytes = 4000000;
    std::chrono::milliseconds time_limit{8000};
    int max_redirects = 5;
    // Test seam: the system's name lookup and the public-address rule, so that tests reach a
    // local server; the program keeps these.
    SiteResolver resolve;  // empty: the system's lookup
    std::function<bool(std::string_view address)> address_allowed = site_address_is_public;
    SiteIconServices services;
    // A page on a private address may reach private addresses for its icons (the rule for the
    // links a menu already shows). An address brought in from outside, pasted or dropped, is
    // fetched, and its icons looked up, only where it is public.
    bool private_pages_reach_private = true;
};

// A run of the whole program under test reaches its own web server through a table
// "name=address,name=address" (KORVELIN_SITE_HOSTS): those names resolve to those numeric
// addresses only, and only those addresses are allowed besides public ones. False for a
// malformed table, which changes nothing.
bool apply_site_host_table(SiteFetchOptions& options, std::string_view table);

// The downloader's settings for these options.
WebFetchOptions web_fetch_options(const SiteFetchOptions& options);

// The body of the answer, or none (refused, failed, too large, too slow, too many redirects).
// Local and private targets are refused.
// `content_type`, when given, gets the answer's Content-Type; `failure` why a request sent
// brought no body.
std::optional<std::string> fetch_guarded_url(const std::string& url, const SiteFetchOptions& options = {},
                                             std::string* content_type = nullptr, std::string* failure = nullptr,
                                             std::string* final_url = nullptr);

// The same for an address found on the page at `page_url`: a page on a literal private address,
// a ".local" name or a name without a dot may reach local and private targets, unless the
// options say otherwise.
std::optional<std::string> fetch_for_page(const std::string& url, const std::string& page_url,
                                          const SiteFetchOptions& options = {}, std::string* content_type = nullptr,
                                          std::string* failure = nullptr, std::string* final_url = nullptr);

// Name of the hidden folder that carries link icons inside a menu folder.
inline constexpr std::string_view link_icon_folder_name = menu_link_icon_folder;

// Writes `bytes` as `file_name` into the link-icon folder of `menu_folder`, creating the folder.
// Neither the folder nor the file is reached through a symbolic link: a link planted in their
// place makes the write fail. The file is replaced atomically and carries `mtime`. Empty on
// success, else the error.
std::string write_link_icon_copy(const std::filesystem::path& menu_folder, std::string_view file_name,
                                 std::string_view bytes,
                                 std::chrono::system_clock::time_point mtime = std::chrono::system_clock::now());

// Writes the cache file and, when a menu folder is given, its copy there (named like the cache
// file). A failed write is logged; after a failed cache write the copy is not written.
// An icon the cache refuses is held in memory for the run instead (at most
// `site_icons_held_most` of them, each of at most `site_icon_held_most_bytes`); a later store
// that succeeds drops it.
bool store_site_icon(const std::filesystem::path& cache_path, const std::optional<std::filesystem::path>& menu_folder,
                     std::string_view bytes, bool from_service);

inline constexpr std::size_t site_icons_held_most = 256;
inline constexpr std::size_t site_icon_held_most_bytes = 4000000;
inline constexpr std::uintmax_t site_icons_held_most_total = site_icon_cache_most_bytes;

// The icon fetched in this run for the cache file `cache_path` that the cache refused.
std::optional<std::string> unstored_site_icon(const std::filesystem::path& cache_path);

}  // namespace kvn
