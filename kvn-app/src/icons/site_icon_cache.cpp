#include "icons/site_icon_cache.h"

#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "desktop/xdg_paths.h"
#include "icons/link_icon_roots.h"
#include "icons/site_icons.h"
#include "lib/unique_fd.h"
#include "log/log.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Site icons are small; anything larger is not taken from a menu folder.
constexpr std::size_t site_cache_most_bytes = 1024 * 1024;

struct SiteCacheStored {
    std::string bytes;
    std::chrono::system_clock::time_point mtime;
};

std::chrono::system_clock::time_point site_cache_mtime(const struct stat& info) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

// A regular file of `folder` read without following a link in its place.
std::optional<SiteCacheStored> site_cache_read_at(int folder, const std::string& name) {
    const UniqueFd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > site_cache_most_bytes) {
        return std::nullopt;
    }
    SiteCacheStored icon{std::string(static_cast<std::size_t>(info.st_size), '\0'), site_cache_mtime(info)};
    std::size_t done = 0;
    while (done < icon.bytes.size()) {
        const ssize_t n = ::read(file.get(), icon.bytes.data() + done, icon.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return icon;
}

std::optional<SiteCacheStored> site_cache_read(const fs::path& path) {
    const UniqueFd folder(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return std::nullopt;
    return site_cache_read_at(folder.get(), path.filename().native());
}

std::optional<SiteCacheStored> site_cache_read_copy(const fs::path& menu_folder, const std::string& name) {
    const UniqueFd menu(::open(menu_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (menu.get() < 0) return std::nullopt;
    const std::string folder_name(link_icon_folder_name);
    const UniqueFd folder(::openat(menu.get(), folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) return std::nullopt;
    return site_cache_read_at(folder.get(), name);
}

std::optional<fs::path> site_cache_menu_folder(const fs::path& folder) {
    return link_icon_menu_folder(link_icon_roots(), folder);
}

}  // namespace

std::optional<std::string> url_host_text(std::string_view url) {
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
    if (!parsed.isValid()) return std::nullopt;
    std::string host = parsed.host().toStdString();
    if (host.empty()) return std::nullopt;
    return host;
}

std::optional<fs::path> site_icon_path(std::string_view url) {
    const auto host = url_host_text(url);
    if (!host) return std::nullopt;
    const auto name = site_icon_file_name(*host);
    const auto cache = xdg_dir("XDG_CACHE_HOME", ".cache");
    if (!name || !cache) return std::nullopt;
    return *cache / "korvelin" / "site-icons" / *name;
}

std::optional<fs::path> link_icon_copy_path(const fs::path& folder, std::string_view url) {
    const auto menu = site_cache_menu_folder(folder);
    const auto host = url_host_text(url);
    if (!menu || !host) return std::nullopt;
    const auto name = site_icon_file_name(*host);
    if (!name) return std::nullopt;
    return *menu / link_icon_folder_name / *name;
}

bool sync_icon_copy(const fs::path& cache_path, const std::optional<fs::path>& menu_folder) {
    const auto cached = site_cache_read(cache_path);
    if (!menu_folder) return cached.has_value();
    const std::string name = cache_path.filename().native();
    const auto copy = site_cache_read_copy(*menu_folder, name);
    if (!cached && !copy) return false;
    if (cached && copy && cached->bytes == copy->bytes) return true;
    const bool copy_wins = !cached || (copy && copy->mtime > cached->mtime);
    if (copy_wins) {
        if (const std::string error = write_site_icon_file(cache_path, copy->bytes, copy->mtime); !error.empty()) {
            log_line("Linksymbol nicht gespeichert ({}): {}", cache_path.native(), error);
        }
    } else if (const std::string error = write_link_icon_copy(*menu_folder, name, cached->bytes, cached->mtime);
               !error.empty()) {
        log_line("Linksymbol nicht gespeichert ({}): {}", (*menu_folder / link_icon_folder_name / name).native(), error);
    }
    return true;
}

void backdate_icon_file(const fs::path& path, bool backdate) {
    auto when = std::chrono::system_clock::now();
    if (backdate) when -= site_icon_service_backdate;
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(seconds.count()),
         static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool icon_is_stale(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    return std::chrono::system_clock::now() - site_cache_mtime(info) > site_icon_refresh_age;
}

std::string fetch_page_text(const std::string& url, const SiteFetchOptions& options) {
    const auto body = fetch_guarded_url(url, options);
    return body ? lossy_utf8(*body) : std::string();
}

std::optional<std::string> site_icon_lookup(const std::string& url, const fs::path& folder,
                                            const SiteFetchOptions& options) {
    const auto cache_path = site_icon_path(url);
    if (!cache_path) return std::nullopt;
    const auto menu = site_cache_menu_folder(folder);
    if (sync_icon_copy(*cache_path, menu)) {
        if (auto cached = site_cache_read(*cache_path)) return std::move(cached->bytes);
    }
    const std::string page = fetch_page_text(url, options);
    auto found = find_site_icon(url, page, [&](const std::string& address) { return fetch_guarded_url(address, options); },
                                options.services);
    if (!found) return std::nullopt;
    store_site_icon(*cache_path, menu, found->ico, found->from_service);
    return std::move(found->ico);
}

std::optional<std::string> refresh_site_icon(const std::string& url, std::string_view page_text, const fs::path& folder,
                                             const SiteFetchOptions& options) {
    const auto cache_path = site_icon_path(url);
    if (!cache_path) return std::nullopt;
    const auto cached = site_cache_read(*cache_path);
    auto found =
        find_site_icon(url, page_text, [&](const std::string& address) { return fetch_guarded_url(address, options); },
                                options.services);
    if (!found) {
        backdate_icon_file(*cache_path, false);
        return std::nullopt;
    }
    if (!cached || cached->bytes != found->ico) {
        store_site_icon(*cache_path, site_cache_menu_folder(folder), found->ico, found->from_service);
        return std::move(found->ico);
    }
    backdate_icon_file(*cache_path, found->from_service);
    return std::nullopt;
}

}  // namespace kvn
