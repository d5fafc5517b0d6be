#include "weblink/site_icon_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "io/atomic_write.h"
#include "lib/unique_fd.h"
#include "log/log.h"
#include "weblink/link_identity.h"
#include "weblink/web_url.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Site icons are small; a larger file in either place is not read.
constexpr std::size_t site_icon_read_most_bytes = 4000000;

std::optional<timespec> icon_mtime(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_mtim;
}

std::optional<std::string> icon_read(const fs::path& path) {
    // A link planted in place of an icon must not carry another file into the cache.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > site_icon_read_most_bytes) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

bool icon_set_mtime(const fs::path& path, timespec mtime) {
    const UniqueFd file(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return false;
    const timespec times[2] = {{0, UTIME_OMIT}, mtime};
    return ::futimens(file.get(), times) == 0;
}

bool icon_later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

timespec timespec_now() {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

std::optional<std::string> site_icon_file_name(std::string_view url) {
    const auto parts = parse_url(url);
    if (!parts) return std::nullopt;
    auto host = host_to_ascii(parts->host);
    if (!host) return std::nullopt;
    if (host->ends_with('.')) host->pop_back();
    if (host->size() >= 4 && host->starts_with("www.")) host->erase(0, 4);
    std::string base = *host;
    if (parts->port_given) base += "_" + std::to_string(parts->port);
    for (char& c : base) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok) c = '_';
    }
    const std::size_t first = base.find_first_not_of('.');
    if (first == std::string::npos) return std::nullopt;
    base.erase(0, first);
    if (is_reserved_device_name(base)) return "_" + base + ".ico";
    return base + ".ico";
}

std::optional<fs::path> site_icon_cache_folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    fs::path root;
    if (cache != nullptr && cache[0] == '/') {
        root = cache;
    } else if (const char* home = std::getenv("HOME"); home != nullptr) {
        root = fs::path(home) / ".cache";
    } else {
        return std::nullopt;
    }
    return root / "Korvelin" / "Linksymbole";
}

std::optional<fs::path> site_icon_path(std::string_view url) {
    const auto folder = site_icon_cache_folder();
    const auto name = site_icon_file_name(url);
    if (!folder || !name) return std::nullopt;
    return *folder / *name;
}

IoResult<> write_site_icon_file(const fs::path& path, std::string_view bytes, timespec mtime) {
    const fs::path parent = path.parent_path();
    if (parent.filename() == menu_link_icon_folder && bytes.size() > menu_link_icon_most_bytes) return {};
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) return std::unexpected(io_error_from_errno(error.value()));
    // A link planted in place of the folder would send the icon elsewhere.
    struct stat info {};
    if (::lstat(parent.c_str(), &info) != 0) return std::unexpected(io_error_from_errno(errno));
    if (!S_ISDIR(info.st_mode)) return std::unexpected(io_error_from_errno(ENOTDIR));
    if (auto written = write_file_atomic(path, bytes, true); !written) return written;
    if (!icon_set_mtime(path, mtime)) return std::unexpected(io_error_from_errno(errno));
    if (const auto cache = site_icon_cache_folder(); cache && parent == *cache) prune_site_icon_cache(parent);
    return {};
}

bool icon_is_stale(const fs::path& path) {
    const auto mtime = icon_mtime(path);
    if (!mtime) return false;
    const timespec now = timespec_now();
    if (icon_later(*mtime, now)) return false;
    std::int64_t age = static_cast<std::int64_t>(now.tv_sec) - mtime->tv_sec;
    long fraction = now.tv_nsec - mtime->tv_nsec;
    if (fraction < 0) {
        --age;
        fraction += 1000000000;
    }
    const std::int64_t limit = site_icon_stale_age.count();
    return age > limit || (age == limit && fraction > 0);
}

void backdate_icon_file(const fs::path& path, bool backdate) {
    timespec when = timespec_now();
    if (backdate) when.tv_sec -= site_icon_service_backdate.count();
    icon_set_mtime(path, when);
}

bool copy_icon_with_time(const fs::path& source, const fs::path& target) {
    const timespec mtime = icon_mtime(source).value_or(timespec_now());
    const auto bytes = icon_read(source);
    if (!bytes) return false;
    const auto written = write_site_icon_file(target, *bytes, mtime);
    if (!written) {
        log_line("Linksymbol nicht gespeichert ({}): {}", target.native(), written.error().message);
        return false;
    }
    return true;
}

bool sync_icon_copy(const fs::path& cache_path, const std::optional<fs::path>& menu_path) {
    if (!menu_path) return icon_mtime(cache_path).has_value();
    const auto cache_time = icon_mtime(cache_path);
    const auto menu_time = icon_mtime(*menu_path);
    if (!cache_time && !menu_time) return false;
    if (!menu_time) {
        copy_icon_with_time(cache_path, *menu_path);
        return true;
    }
    if (!cache_time) return copy_icon_with_time(*menu_path, cache_path);
    if (cache_time->tv_sec == menu_time->tv_sec && cache_time->tv_nsec == menu_time->tv_nsec) return true;
    const auto cache_bytes = icon_read(cache_path);
    const auto menu_bytes = icon_read(*menu_path);
    if (cache_bytes.has_value() == menu_bytes.has_value() && (!cache_bytes || *cache_bytes == *menu_bytes)) return true;
    if (icon_later(*cache_time, *menu_time)) {
        copy_icon_with_time(cache_path, *menu_path);
    } else {
        copy_icon_with_time(*menu_path, cache_path);
    }
    return true;
}

std::size_t prune_site_icon_cache(const fs::path& folder, std::size_t most_files, std::uintmax_t most_bytes) {
    struct Stored {
        fs::path path;
        timespec mtime;
        std::uintmax_t size;
    };
    std::vector<Stored> files;
    std::uintmax_t total = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        files.push_back({it->path(), info.st_mtim, static_cast<std::uintmax_t>(info.st_size)});
        total += static_cast<std::uintmax_t>(info.st_size);
    }
    if (files.size() <= most_files && total <= most_bytes) return 0;
    std::ranges::sort(files, [](const Stored& a, const Stored& b) { return icon_later(b.mtime, a.mtime); });
    std::size_t removed = 0;
    std::size_t left = files.size();
    for (const auto& file : files) {
        if (left <= most_files && total <= most_bytes) break;
        if (::unlink(file.path.c_str()) == 0) ++removed;
        --left;
        total -= file.size;
    }
    if (removed > 0) log_line("Linksymbole: {} alte Dateien entfernt", removed);
    return removed;
}

}  // namespace kvn
