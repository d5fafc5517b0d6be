/*
 * Finds, stores and renews the icon of a web link's site. A lookup tries the cheapest source
 * first: cache file and menu copy, files under an earlier name, icons held in memory, and only
 * then the network. A refresh searches the network each time and reports an icon only when its
 * bytes differ from the cached ones. Both hold a SiteSearch from before their first look at the
 * cache until they return, so threads asking for the same cache file take turns.
 */
#include "icons/site_icon_cache.h"

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

#include "http/curl.h"
#include "icons/link_icon_roots.h"
#include "icons/site_icons.h"
#include "io/whole_file.h"
#include "log/log.h"
#include "text/utf8.h"
#include "weblink/link_identity.h"
#include "weblink/page_title.h"
#include "weblink/web_url.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Takes a fresh copy of the published list at each call, so a list replaced in the meantime is
// respected.
std::optional<fs::path> site_cache_menu_folder(const fs::path& folder) {
    return link_icon_menu_folder(link_icon_roots(), folder);
}

std::optional<fs::path> site_cache_copy_path(const std::optional<fs::path>& menu, const fs::path& cache_path) {
    if (!menu) return std::nullopt;
    return *menu / link_icon_folder_name / cache_path.filename();
}

// Any failed read gives none, while an empty file gives an empty string; callers that need content
// must test for that. `info`, when given, receives the file's status.
std::optional<std::string> site_cache_read(const fs::path& path, struct stat* info = nullptr) {
    WholeFileRead how;
    how.max_bytes = 4000000;
    how.follow_links = false;
    auto bytes = read_whole_file(path, how, info);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

// The name earlier versions gave a site's icon: the host, "www." and all, without the port.
std::optional<std::string> site_cache_earlier_name(std::string_view url) {
    const auto site = site_of_url(url);
    if (!site || site->host.empty() || site->host == "." || site->host == "..") return std::nullopt;
    // The host becomes part of a file name, so only lower-case letters, digits, dots and hyphens
    // pass. A host with a colon, such as an IPv6 address, therefore has no earlier name.
    for (const char c : site->host) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return std::nullopt;
    }
    return site->host + ".ico";
}

// Copies the old file's bytes to the cache path together with its modification time, so the icon
// keeps its age and does not look freshly fetched. The source file stays, and an empty one is not
// taken over.
bool site_cache_take_over(const fs::path& source, const fs::path& cache_path) {
    struct stat info {};
    const auto bytes = site_cache_read(source, &info);
    if (!bytes || bytes->empty()) return false;
    if (const auto written = write_site_icon_file(cache_path, *bytes, info.st_mtim); !written) {
        log_line("Linksymbol nicht gespeichert ({}): {}", cache_path.native(), written.error().message);
        return false;
    }
    log_line("Linksymbol übernommen: {} -> {}", source.native(), cache_path.native());
    return true;
}

// The link dialog, the saved link and its row each ask for a new link's site icon, and a page
// without one leaves nothing in the cache: the searches of one site run one at a time, and one
// of a page that answered and found nothing is not run again by a lookup in this run (another
// page of the site may name an icon).
class SiteSearch {
public:
    // Blocks while another search for the same cache path runs. A thread that already holds one
    // for that path must not create a second, as it would wait for itself forever. Searches for
    // different cache paths do not hold each other up.
    SiteSearch(const fs::path& cache_path, std::string_view url)
        : key_(cache_path.lexically_normal().native()), page_(key_ + '\n' + std::string(url)) {
        Shared& all = shared();
        std::unique_lock guard(all.lock);
        all.ended.wait(guard, [&] { return !all.running.contains(key_); });
        all.running.insert(key_);
    }
    ~SiteSearch() {
        Shared& all = shared();
        {
            const std::lock_guard guard(all.lock);
            all.running.erase(key_);
        }
        // One condition variable serves all sites, so every waiter is woken: a single wake-up
        // could reach a thread waiting for another site, which would go back to sleep while the
        // right one is never told.
        all.ended.notify_all();
    }
    // A copy would remove the key from `running` a second time, possibly while another thread's
    // search holds it.
    SiteSearch(const SiteSearch&) = delete;
    SiteSearch& operator=(const SiteSearch&) = delete;

    bool found_nothing_before() const {
        Shared& all = shared();
        const std::lock_guard guard(all.lock);
        return all.found_nothing.contains(page_);
    }
    // A success also clears an earlier failure for the page, so later lookups may search again.
    void found(bool anything) const {
        Shared& all = shared();
        const std::lock_guard guard(all.lock);
        if (anything) {
            all.found_nothing.erase(page_);
        } else {
            all.found_nothing.insert(page_);
        }
    }

private:
    // Kept past static destruction: a search may run on a detached thread at the end.
    struct Shared {
        std::mutex lock;
        std::condition_variable ended;
        std::set<std::string> running;
        std::set<std::string> found_nothing;
    };
    static Shared& shared() {
        static auto* kept = new Shared();
        return *kept;
    }

    std::string key_;
    // Cache path, line break and page address: two pages of one site share `key_` and take turns,
    // but each has its own record of having found nothing.
    std::string page_;
};

}  // namespace

std::optional<std::string> url_host_text(std::string_view url) {
    const auto site = site_of_url(url);
    if (!site) return std::nullopt;
    return site->host;
}

// None when `folder` belongs to no known menu folder or the address yields no file name.
std::optional<fs::path> link_icon_copy_path(const fs::path& folder, std::string_view url) {
    const auto menu = site_cache_menu_folder(folder);
    const auto name = site_icon_file_name(url);
    if (!menu || !name) return std::nullopt;
    return *menu / link_icon_folder_name / *name;
}

// Makes sure the icon is in the cache without using the network. Files under the earlier name are
// tried only when neither cache nor copy serves, the one in the menu folder before the one in the
// old cache folder.
bool site_icon_at_hand(const fs::path& cache_path, const std::optional<fs::path>& copy_path, std::string_view url) {
    if (sync_icon_copy(cache_path, copy_path)) return true;
    const auto earlier = site_cache_earlier_name(url);
    if (!earlier) return false;
    std::vector<fs::path> sources;
    if (copy_path) sources.push_back(copy_path->parent_path() / *earlier);
    // Three steps up from the cache file: for /c/a/b/x.ico the old folder is looked for under /c.
    sources.push_back(cache_path.parent_path().parent_path().parent_path() / "korvelin" / "site-icons" / *earlier);
    for (const auto& source : sources) {
        // A source that is the cache file or the copy itself has already been tried by the first
        // sync_icon_copy.
        if (source == cache_path || source == copy_path) continue;
        // The icon is in the cache now; the second sync brings the menu folder's copy into line
        // under the present name.
        if (site_cache_take_over(source, cache_path)) return sync_icon_copy(cache_path, copy_path);
    }
    return false;
}

// The address serves as its own page, so the page's address decides whether a private target may
// be reached. No answer and an empty page both give an empty text, which callers take as "did not
// answer".
std::string fetch_page_text(const std::string& url, const SiteFetchOptions& options, std::string* landed_url) {
    std::string content_type;
    std::string failure;
    const auto body = fetch_for_page(url, url, options, &content_type, &failure, landed_url);
    if (!body && !failure.empty()) {
        std::string address;
        append_debug_escaped(address, address_for_log(url));
        log_line("Seite nicht abgerufen ({}): {}", address, failure);
    }
    return body ? decode_page_text(*body, content_type) : std::string();
}

std::optional<std::string> site_icon_lookup(const std::string& url, const fs::path& folder,
                                            const SiteFetchOptions& options) {
    const auto cache_path = site_icon_path(url);
    if (!cache_path) return std::nullopt;
    const auto menu = site_cache_menu_folder(folder);
    // Created before the cache is looked at: a second caller waits here and then finds the first
    // one's icon, or its record of having found nothing, instead of fetching again.
    const SiteSearch search(*cache_path, url);
    if (site_icon_at_hand(*cache_path, site_cache_copy_path(menu, *cache_path), url)) {
        // If the file cannot be read after all, the lookup goes on with the later sources.
        if (auto cached = site_cache_read(*cache_path)) return cached;
    }
    if (auto held = unstored_site_icon(*cache_path)) return held;
    if (search.found_nothing_before()) return std::nullopt;
    std::string landed;
    const std::string page = fetch_page_text(url, options, &landed);
    auto found = find_site_icon(
        url, page, [&](const std::string& address) { return fetch_for_page(address, url, options); }, options.services,
        landed);
    // A page that did not answer (offline) tells nothing about the site's icon.
    if (found || !page.empty()) search.found(found.has_value());
    if (!found) return std::nullopt;
    // The result is ignored on purpose: the caller gets the icon even when it could not be
    // written, and store_site_icon logs the failure.
    store_site_icon(*cache_path, menu, found->ico, found->from_service);
    return std::move(found->ico);
}

// Does not ask found_nothing_before, so it also searches pages a lookup would skip. None means
// that nothing changed or nothing was found; the caller need not replace its picture.
std::optional<std::string> refresh_site_icon(const std::string& url, std::string_view page_text, const fs::path& folder,
                                             const SiteFetchOptions& options, const std::string& landed_url) {
    const auto cache_path = site_icon_path(url);
    if (!cache_path) return std::nullopt;
    const SiteSearch search(*cache_path, url);
    // Read before the search, as the old bytes decide below whether the icon is new.
    const auto cached = site_cache_read(*cache_path);
    auto found = find_site_icon(
        url, page_text, [&](const std::string& address) { return fetch_for_page(address, url, options); },
        options.services, landed_url);
    // A search the program's end broke off leaves the icon due for its check.
    if (!found && transfers_ended()) return std::nullopt;
    // A renewed icon keeps serving lookups; without one they need not search again, unless the
    // page did not answer.
    if (found || cached || !page_text.empty()) search.found(found.has_value() || cached.has_value());
    // A cached icon is not deleted when the search finds none; only its file's time is changed.
    if (!found) {
        backdate_icon_file(*cache_path, false);
        return std::nullopt;
    }
    // Only different bytes are written and returned. With equal bytes neither cache nor copy is
    // rewritten, and just the time stamp is renewed below.
    if (!cached || *cached != found->ico) {
        store_site_icon(*cache_path, site_cache_menu_folder(folder), found->ico, found->from_service);
        return std::move(found->ico);
    }
    backdate_icon_file(*cache_path, found->from_service);
    return std::nullopt;
}

}  // namespace kvn
