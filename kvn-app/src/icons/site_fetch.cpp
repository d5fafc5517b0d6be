/*
 * Fetches site icons and web pages through the guarded downloader and stores icon files. The
 * caller's options are translated into the downloader's settings for each request. Storing writes
 * the cache file first and then the copy in the menu folder, both with the same time stamp. Icons
 * the cache refuses go into a list in memory, shared by all threads behind one mutex, where
 * lookups find them by normalised cache path.
 */
#include "icons/site_fetch.h"

#include "log/log.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace kvn {

bool site_address_is_public(std::string_view address) { return !is_private_address(address); }

// The translation adjusts units and senses where the two option types differ. An empty `resolve`
// or `address_allowed` leaves the downloader's own default in place.
WebFetchOptions web_fetch_options(const SiteFetchOptions& options) {
    WebFetchOptions web;
    web.budget = options.time_limit;
    web.max_body = options.max_bytes;
    // Counts requests, not redirects: 5 redirects allow 6 requests, the first one included.
    web.max_requests = options.max_redirects + 1;
    if (options.resolve) {
        web.resolve = [resolve = options.resolve](const std::string& host, std::uint16_t) {
            std::string name = host;
            // An IPv6 host comes in brackets, but the resolver expects the bare address:
            // "[2001:db8::1]" becomes "2001:db8::1". The length test comes first because front()
            // and back() need a non-empty string and a lone "[" must not pass.
            if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
            return resolve(name);
        };
    }
    if (options.address_allowed) {
        // The senses are opposite: an address that is not allowed is reported as private.
        web.is_private = [allowed = options.address_allowed](std::string_view address) { return !allowed(address); };
    }
    return web;
}

// Parses the whole table before it touches `options`, so a malformed item late in the table leaves
// them unchanged.
bool apply_site_host_table(SiteFetchOptions& options, std::string_view table) {
    std::vector<std::pair<std::string, std::string>> hosts;
    while (!table.empty()) {
        // Without a further comma find() gives npos, which min() turns into the length, so the
        // last item runs to the end. One trailing comma is accepted, but an empty item, as in
        // "a=1,,b=2", is malformed.
        const std::size_t comma = std::min(table.find(','), table.size());
        const std::string_view item = table.substr(0, comma);
        table.remove_prefix(std::min(comma + 1, table.size()));
        const std::size_t eq = item.find('=');
        // Refuses "=1", "a" and "a=". The split is at the first equals sign, so later ones belong
        // to the address.
        if (eq == 0 || eq == std::string_view::npos || eq + 1 == item.size()) return false;
        hosts.emplace_back(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
    }
    if (hosts.empty()) return false;
    // A name listed twice yields both addresses in table order. A name not in the table yields an
    // empty list, which means it does not resolve.
    options.resolve = [hosts](const std::string& host) {
        std::vector<std::string> found;
        for (const auto& [name, address] : hosts) {
            if (name == host) found.push_back(address);
        }
        return found;
    };
    options.address_allowed = [hosts](std::string_view address) {
        for (const auto& entry : hosts) {
            // Compared as text: an address written in another form than in the table is not
            // matched here and falls to the public-address rule.
            if (entry.second == address) return true;
        }
        return site_address_is_public(address);
    };
    return true;
}

std::optional<std::string> fetch_guarded_url(const std::string& url, const SiteFetchOptions& options,
                                             std::string* content_type, std::string* failure, std::string* final_url) {
    return fetch_url_guarded(url, false, web_fetch_options(options), content_type, failure, final_url);
}

std::optional<std::string> fetch_for_page(const std::string& url, const std::string& page_url,
                                          const SiteFetchOptions& options, std::string* content_type,
                                          std::string* failure, std::string* final_url) {
    // With the option off `page_url` is not consulted at all, and the address gets the same rule
    // as one without a page.
    if (!options.private_pages_reach_private) return fetch_guarded_url(url, options, content_type, failure, final_url);
    return fetch_page_resource(url, page_url, web_fetch_options(options), content_type, failure, final_url);
}

namespace {

// The name is appended to a folder as a single component; a slash or ".." would lead out of that
// folder.
bool site_valid_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

timespec site_timespec(std::chrono::system_clock::time_point when) {
    const auto since = when.time_since_epoch();
    // Rounds down and not towards zero, so the nanoseconds stay between 0 and 999999999 for times
    // before 1970 too: -0.25 s becomes -1 s and 750000000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
}

}  // namespace

std::string write_link_icon_copy(const std::filesystem::path& menu_folder, std::string_view file_name,
                                 std::string_view bytes, std::chrono::system_clock::time_point mtime) {
    if (!site_valid_file_name(file_name)) return "ungültiger Dateiname";
    const auto written =
        write_site_icon_file(menu_folder / link_icon_folder_name / std::string(file_name), bytes, site_timespec(mtime));
    return written ? std::string() : written.error().message;
}

namespace {

// Icons fetched in this run that the cache refused (read-only, full), by cache path, oldest
// first: their rows show them until the program ends.
struct UnstoredIcons {
    std::mutex lock;
    std::deque<std::pair<std::string, std::string>> icons;
    // Sum of the sizes of the held icons, without their keys; each change to `icons` must adjust
    // it under the same lock.
    std::uintmax_t bytes = 0;
};

UnstoredIcons& unstored_icons() {
    // Kept past static destruction: a "site-icon" thread may store at the program's end.
    static auto* kept = new UnstoredIcons();
    return *kept;
}

// An icon already held for the path is removed first, so the new one joins at the end as the
// newest and the byte sum counts it once.
void hold_unstored_icon(const std::filesystem::path& cache_path, std::string_view bytes) {
    auto& all = unstored_icons();
    const std::string key = cache_path.lexically_normal().native();
    const std::lock_guard guard(all.lock);
    if (const auto held = std::ranges::find(all.icons, key, &std::pair<std::string, std::string>::first);
        held != all.icons.end()) {
        all.bytes -= held->second.size();
        all.icons.erase(held);
    }
    // Tested after the removal: a new icon that is too large still displaces the old one, and then
    // nothing is held for this path.
    if (bytes.size() > site_icon_held_most_bytes) return;
    all.icons.emplace_back(key, std::string(bytes));
    all.bytes += bytes.size();
    // The oldest go first until both limits hold; a 257th icon pushes out the first. An empty list
    // has a sum of 0, so the loop ends.
    while (all.icons.size() > site_icons_held_most || all.bytes > site_icons_held_most_total) {
        all.bytes -= all.icons.front().second.size();
        all.icons.pop_front();
    }
}

}  // namespace

// Returns a copy made under the lock, as another thread may drop the entry right afterwards.
// Reading does not make an icon newer in the order of removal.
std::optional<std::string> unstored_site_icon(const std::filesystem::path& cache_path) {
    auto& all = unstored_icons();
    const std::string key = cache_path.lexically_normal().native();
    const std::lock_guard guard(all.lock);
    if (all.icons.empty()) return std::nullopt;
    const auto held = std::ranges::find(all.icons, key, &std::pair<std::string, std::string>::first);
    if (held == all.icons.end()) return std::nullopt;
    return held->second;
}

bool store_site_icon(const std::filesystem::path& cache_path, const std::optional<std::filesystem::path>& menu_folder,
                     std::string_view bytes, bool from_service) {
    auto mtime = std::chrono::system_clock::now();
    // An icon from a service gets an older time stamp than one from the site itself, and the copy
    // below inherits it.
    if (from_service) mtime -= site_icon_service_backdate;
    if (const auto written = write_site_icon_file(cache_path, bytes, site_timespec(mtime)); !written) {
        log_line("Linksymbol nicht gespeichert ({}): {}", cache_path.native(), written.error().message);
        hold_unstored_icon(cache_path, bytes);
        return false;
    }
    {
        auto& all = unstored_icons();
        const std::lock_guard guard(all.lock);
        // The cache now has the icon, so bytes held from an earlier refusal would be outdated. The
        // path is normalised only when something is held.
        if (!all.icons.empty()) {
            const std::string key = cache_path.lexically_normal().native();
            std::erase_if(all.icons, [&](const auto& held) {
                if (held.first != key) return false;
                all.bytes -= held.second.size();
                return true;
            });
        }
    }
    // Without a menu folder the cache file alone counts as success. With one, a failed copy gives
    // false although the cache file has been written and stays.
    if (!menu_folder) return true;
    if (const std::string error = write_link_icon_copy(*menu_folder, cache_path.filename().native(), bytes, mtime);
        !error.empty()) {
        log_line("Linksymbol nicht gespeichert ({}): {}",
                 (*menu_folder / link_icon_folder_name / cache_path.filename()).native(), error);
        return false;
    }
    return true;
}

}  // namespace kvn
