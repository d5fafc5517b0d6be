#include "icons/site_fetch.h"

#include <QHostAddress>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "lib/unique_fd.h"
#include "linux/command_output.h"
#include "log/log.h"

namespace kvn {

namespace {

std::string site_errno_text(int error) { return std::strerror(error); }

}  // namespace

bool site_address_is_public(std::string_view address) {
    QHostAddress parsed(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
    if (parsed.isNull()) return false;
    // An IPv4 address wrapped in IPv6 is judged as the IPv4 one.
    bool mapped = false;
    const quint32 v4 = parsed.toIPv4Address(&mapped);
    if (mapped) parsed = QHostAddress(v4);
    if (parsed.isLoopback() || parsed.isLinkLocal() || parsed.isSiteLocal() || parsed.isUniqueLocalUnicast() ||
        parsed.isMulticast() || parsed.isBroadcast() || parsed.isNull()) {
        return false;
    }
    if (parsed.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 a = parsed.toIPv4Address();
        const auto in = [a](quint32 net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
        // This network, private, shared (carrier NAT), IETF, benchmarking and reserved ranges.
        if (in(0x00000000, 8) || in(0x0A000000, 8) || in(0x64400000, 10) || in(0xAC100000, 12) ||
            in(0xC0A80000, 16) || in(0xC0000000, 24) || in(0xC6120000, 15) || in(0xF0000000, 4)) {
            return false;
        }
        return true;
    }
    const Q_IPV6ADDR v6 = parsed.toIPv6Address();
    // Unspecified (::) and the IPv4-compatible, NAT64 and 6to4 forms that hide an inner address.
    bool all_zero = true;
    for (int i = 0; i < 12; ++i) all_zero = all_zero && v6[i] == 0;
    if (all_zero) return false;
    if (v6[0] == 0x00 && v6[1] == 0x64 && v6[2] == 0xff && v6[3] == 0x9b) return false;
    if (v6[0] == 0x20 && v6[1] == 0x02) return false;
    return true;
}

std::optional<std::string> fetch_guarded_url(const std::string& start_url, const SiteFetchOptions& options) {
    std::string url = start_url;
    for (int hop = 0; hop <= options.max_redirects; ++hop) {
        const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        if (!parsed.isValid() || (scheme != "http" && scheme != "https") || parsed.host().isEmpty()) {
            log_line("Adresse nicht abgerufen: {}", url);
            return std::nullopt;
        }
        const std::string host = parsed.host(QUrl::FullyEncoded).toStdString();
        const int port = parsed.port(scheme == "https" ? 443 : 80);
        const QHostAddress literal(parsed.host());
        const std::vector<std::string> addresses =
            literal.isNull() ? options.resolve(host) : std::vector<std::string>{literal.toString().toStdString()};
        if (addresses.empty()) return std::nullopt;
        // Every address must pass: a name that also points inside would let the fetch go there.
        for (const auto& address : addresses) {
            if (!options.address_allowed(address)) {
                log_line("Adresse nicht abgerufen, {} ist nicht öffentlich: {}", address, url);
                return std::nullopt;
            }
        }
        const std::string& pinned = addresses.front();
        const std::string pin_text = pinned.find(':') != std::string::npos ? "[" + pinned + "]" : pinned;
        const std::string fetched = parsed.toEncoded().toStdString();
        std::vector<std::string> args{"curl", "-q", "--silent", "--noproxy", "*", "--proto", "=http,https",
                                      "--max-time",
                                      std::to_string(std::max<long long>(1, options.time_limit.count() / 1000)),
                                      "--max-filesize", std::to_string(options.max_bytes),
                                      "--write-out", "\n%{http_code} %{redirect_url}"};
        // The checked address is the one connected to: no second lookup in between.
        if (literal.isNull()) {
            args.insert(args.end(), {"--resolve", host + ":" + std::to_string(port) + ":" + pin_text});
        }
        args.insert(args.end(), {"--", fetched});
        const auto output = command_output(args, options.time_limit + std::chrono::seconds(2),
                                           options.max_bytes + 4096);
        if (!output) return std::nullopt;
        const std::size_t line = output->rfind('\n');
        if (line == std::string::npos) return std::nullopt;
        const std::string status_line = output->substr(line + 1);
        const std::string body = output->substr(0, line);
        const int status = std::atoi(status_line.c_str());
        if (status == 200) {
            if (body.size() > options.max_bytes) return std::nullopt;
            return body;
        }
        const std::size_t space = status_line.find(' ');
        if (status < 300 || status >= 400 || space == std::string::npos || space + 1 >= status_line.size()) {
            return std::nullopt;
        }
        url = status_line.substr(space + 1);
    }
    return std::nullopt;
}

std::optional<std::string> site_icon_file_name(std::string_view host) {
    const QByteArray ace = QUrl::toAce(QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())));
    std::string name = ace.toLower().toStdString();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok) return std::nullopt;
    }
    return name + ".ico";
}

namespace {

// Replaces `name` in the open folder atomically with `bytes`, modified at `mtime`. A link in
// place of the file is replaced, never written through.
std::string site_write_icon_at(int folder, const std::string& name, std::string_view bytes,
                               std::chrono::system_clock::time_point mtime) {
    std::random_device random;
    const std::string temp = "." + name + "." + std::to_string(random()) + ".tmp";
    UniqueFd file(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0) return site_errno_text(errno);
    const auto fail = [&](int error) {
        ::unlinkat(folder, temp.c_str(), 0);
        return site_errno_text(error);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    const auto since_epoch = mtime.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(seconds.count()),
                                static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds).count())}};
    if (::futimens(file.get(), times) != 0 || ::fsync(file.get()) != 0) return fail(errno);
    if (const int error = file.close(); error != 0) return fail(error);
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) return fail(errno);
    return {};
}

bool site_valid_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

std::string write_link_icon_copy(const std::filesystem::path& menu_folder, std::string_view file_name,
                                 std::string_view bytes, std::chrono::system_clock::time_point mtime) {
    if (!site_valid_file_name(file_name)) return "ungültiger Dateiname";
    // Menu folders travel (sticks, shares): large icons stay in the user's cache only.
    if (bytes.size() > link_icon_copy_most_bytes) return {};
    const UniqueFd menu(::open(menu_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (menu.get() < 0) return site_errno_text(errno);
    const std::string folder_name(link_icon_folder_name);
    if (::mkdirat(menu.get(), folder_name.c_str(), 0755) != 0 && errno != EEXIST) return site_errno_text(errno);
    const UniqueFd folder(::openat(menu.get(), folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) return site_errno_text(errno);
    return site_write_icon_at(folder.get(), std::string(file_name), bytes, mtime);
}

std::string write_site_icon_file(const std::filesystem::path& path, std::string_view bytes,
                                 std::chrono::system_clock::time_point mtime) {
    if (!site_valid_file_name(path.filename().native())) return "ungültiger Dateiname";
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return error.message();
    const UniqueFd folder(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return site_errno_text(errno);
    return site_write_icon_at(folder.get(), path.filename().native(), bytes, mtime);
}

bool store_site_icon(const std::filesystem::path& cache_path, const std::optional<std::filesystem::path>& menu_folder,
                     std::string_view bytes, bool from_service) {
    auto mtime = std::chrono::system_clock::now();
    if (from_service) mtime -= site_icon_service_backdate;
    if (const std::string error = write_site_icon_file(cache_path, bytes, mtime); !error.empty()) {
        log_line("Linksymbol nicht gespeichert ({}): {}", cache_path.native(), error);
        return false;
    }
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
