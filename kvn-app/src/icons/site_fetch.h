#pragma once

// Downloads for site icons of web links. The address of a link is outside input: every URL
// actually fetched (the first and each redirect) is resolved here, refused when any address is
// loopback, private, link-local, multicast or otherwise not public, and fetched with the
// checked address pinned, http/https only, within a size and a time limit.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linux/host_addresses.h"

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
    std::size_t max_bytes = 1024 * 1024;
    std::chrono::milliseconds time_limit{15000};
    int max_redirects = 5;
    // Test seam: the system's name lookup and the public-address rule, so that tests reach a
    // local server; the program keeps these.
    SiteResolver resolve = resolve_host_addresses;
    std::function<bool(std::string_view address)> address_allowed = site_address_is_public;
    SiteIconServices services;
};

// The body of a 200 answer, or none (refused, failed, too large, too slow, too many redirects).
std::optional<std::string> fetch_guarded_url(const std::string& url, const SiteFetchOptions& options = {});

// The file name of a site's icon: the host after IDNA, lower case, of [a-z0-9.-] only, then
// ".ico"; none for anything else (empty, ".", "..", slashes, other bytes).
std::optional<std::string> site_icon_file_name(std::string_view host);

// Name of the hidden folder that carries link icons inside a menu folder.
inline constexpr std::string_view link_icon_folder_name = ".kvn-linksymbole";

// Icons larger than this are not copied into menu folders (the write then succeeds unwritten).
inline constexpr std::size_t link_icon_copy_most_bytes = 65536;

// Writes `bytes` as `file_name` into the link-icon folder of `menu_folder`, creating the folder.
// Neither the folder nor the file is reached through a symbolic link: a link planted in their
// place makes the write fail. The file is replaced atomically and carries `mtime`. Empty on
// success, else the error.
std::string write_link_icon_copy(const std::filesystem::path& menu_folder, std::string_view file_name,
                                 std::string_view bytes,
                                 std::chrono::system_clock::time_point mtime = std::chrono::system_clock::now());

// The same for the per-user cache file at `path`, creating its folders.
std::string write_site_icon_file(const std::filesystem::path& path, std::string_view bytes,
                                 std::chrono::system_clock::time_point mtime);

// An icon from a public service is looked at again after 7 days instead of 30.
inline constexpr std::chrono::seconds site_icon_service_backdate{1987200};

// Writes the cache file and, when a menu folder is given, its copy there (named like the cache
// file). A failed write is logged; after a failed cache write the copy is not written.
bool store_site_icon(const std::filesystem::path& cache_path, const std::optional<std::filesystem::path>& menu_folder,
                     std::string_view bytes, bool from_service);

}  // namespace kvn
