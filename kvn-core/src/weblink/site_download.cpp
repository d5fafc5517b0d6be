#include "weblink/site_download.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <unordered_map>

#include "http/curl.h"
#include "log/log.h"
#include "text/utf8.h"
#include "weblink/link_identity.h"
#include "weblink/web_url.h"

namespace kvn {

namespace {

// Sent with every request; a literal here only, never a setting.
constexpr std::string_view fetch_user_agent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)";
constexpr std::size_t fetch_status_room = 8192;

bool fetch_private_v4(std::uint32_t a) {
    const auto in = [a](std::uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
    return in(0x00000000, 8) || in(0x0A000000, 8) || in(0x7F000000, 8) || in(0x64400000, 10) || in(0xA9FE0000, 16) ||
           in(0xAC100000, 12) || in(0xC0A80000, 16) || a >= 0xE0000000;
}

bool fetch_is_ip_literal(std::string_view host) {
    if (host.starts_with("[")) return true;
    in_addr v4 {};
    return ::inet_pton(AF_INET, std::string(host).c_str(), &v4) == 1;
}

std::string fetch_marker() {
    thread_local std::mt19937_64 random{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    char text[18];
    std::snprintf(text, sizeof text, "%016llx ", static_cast<unsigned long long>(random()));
    return text;
}

std::mutex verdicts_mutex;
std::unordered_map<std::string, bool> verdicts;

std::string fetch_quoted(std::string_view text) {
    std::string out;
    append_debug_escaped(out, address_for_log(text));
    return out;
}

}  // namespace

bool is_local_host_name(std::string_view host) {
    if (host.empty()) return true;
    if (host.ends_with('.')) host.remove_suffix(1);
    if (host.starts_with("[")) return false;
    if (host == "localhost" || host.ends_with(".localhost") || host.ends_with(".local")) return true;
    return host.find('.') == std::string_view::npos;
}

bool is_private_address(std::string_view address) {
    const std::string text(address);
    in_addr v4 {};
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return fetch_private_v4(ntohl(v4.s_addr));
    in6_addr v6 {};
    if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return true;  // unreadable counts as unsafe
    const unsigned char* b = v6.s6_addr;
    if (b[0] == 0xFF || (b[0] & 0xFE) == 0xFC || (b[0] == 0xFE && (b[1] & 0x80) == 0x80)) return true;
    const std::uint32_t low = (std::uint32_t{b[12]} << 24) | (std::uint32_t{b[13]} << 16) | (std::uint32_t{b[14]} << 8) | b[15];
    const auto zeros = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            if (b[i] != 0) return false;
        }
        return true;
    };
    if (zeros(0, 12)) return fetch_private_v4(low);
    if (zeros(0, 10) && b[10] == 0xFF && b[11] == 0xFF) return fetch_private_v4(low);
    if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B && zeros(4, 12)) return fetch_private_v4(low);
    return false;
}

std::vector<std::string> resolve_host_addresses(const std::string& host_text, std::uint16_t port) {
    std::string host = host_text;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4 {};
    in6_addr v6 {};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, host.c_str(), &v6) == 1) return {host};
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return {};
    std::vector<std::string> addresses;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ai_family == AF_INET) {
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
        } else if (a->ai_family == AF_INET6) {
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr, text, sizeof text);
        } else {
            continue;
        }
        if (std::ranges::find(addresses, std::string(text)) == addresses.end()) addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    return addresses;
}

std::optional<std::string> fetch_url_guarded(const std::string& start_url, bool allow_private,
                                             const WebFetchOptions& options, std::string* content_type,
                                             std::string* failure, std::string* final_url) {
    const auto failed = [failure](std::string why) -> std::optional<std::string> {
        if (failure) *failure = std::move(why);
        return std::nullopt;
    };
    const auto deadline = std::chrono::steady_clock::now() + options.budget;
    const auto resolve = options.resolve ? options.resolve : HostResolver(resolve_host_addresses);
    const auto is_private = options.is_private ? options.is_private : std::function<bool(std::string_view)>(is_private_address);
    std::string url = start_url;
    for (int requests = 0;;) {
        const auto site = site_of_url(url);
        if (!site) return std::nullopt;
        if (!allow_private && is_local_host_name(site->host)) {
            log_line("Abruf verweigert, lokaler Rechnername: {}", fetch_quoted(url));
            return std::nullopt;
        }
        // A literal is its own answer; only names go to the resolver.
        const std::vector<std::string> addresses = fetch_is_ip_literal(site->host)
                                                       ? resolve_host_addresses(site->host, site->port)
                                                       : resolve(site->host, site->port);
        if (!allow_private) {
            for (const auto& address : addresses) {
                if (is_private(address)) {
                    log_line("Abruf verweigert, {} ist keine öffentliche Adresse: {}", address, fetch_quoted(url));
                    return std::nullopt;
                }
            }
        }
        const auto chosen = std::ranges::find_if(addresses, [](const std::string& a) { return a.find(':') == std::string::npos; });
        if (addresses.empty()) return std::nullopt;
        const std::string& address = chosen != addresses.end() ? *chosen : addresses.front();
        std::vector<std::string> pins;
        if (!fetch_is_ip_literal(site->host)) {
            std::string host = site->host;
            const bool dot = host.ends_with('.');
            if (dot) host.pop_back();
            const std::string tail = ":" + std::to_string(site->port) + ":" + address;
            pins.push_back(host + tail);
            if (dot) pins.push_back(host + "." + tail);
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return std::nullopt;
        const long long seconds = std::max<long long>(1, std::chrono::duration_cast<std::chrono::seconds>(left).count());
        const auto normal = normalize_web_url(url);
        if (!normal || normal->size() > web_url_max_bytes || has_hidden_char(*normal)) return std::nullopt;
        const auto parts = parse_url(*normal);
        if (!parts || !host_to_ascii(parts->host)) return std::nullopt;
        const std::string marker = fetch_marker();
        // Servers send gzip whether asked or not; curl unpacks only what it asked for.
        std::vector<std::string> args{"-sSf",      "--globoff", "--max-time", std::to_string(seconds), "--proto", "=http,https",
                                      "--max-filesize", std::to_string(options.max_body), "--noproxy", "*", "--compressed",
                                      "-w", marker + "%{content_type}\n%{http_code} %{redirect_url}"};
        for (const auto& pin : pins) args.insert(args.end(), {"--resolve", pin});
        args.insert(args.end(), {"-A", std::string(fetch_user_agent), "-K", "-"});
        ToolCommand command = curl_command();
        command.args.insert(command.args.end(), args.begin(), args.end());
        command.input = "url = " + curl_config_quoted(*normal) + "\n";
        command.kill_after = std::chrono::seconds(seconds) + std::chrono::seconds(5);
        command.ends_with_program = true;
        const Result<std::string> result = run_curl(command, options.max_body + fetch_status_room);
        ++requests;
        if (!result) return failed(result.error());
        const std::string& output = *result;
        const std::size_t at = output.rfind(marker);
        if (at == std::string::npos) return failed("Antwort ohne Statuszeile");
        // A header line holds no line feed: the type ends at the first one.
        std::string_view status_text = std::string_view(output).substr(at + marker.size());
        const std::size_t type_end = status_text.find('\n');
        if (type_end == std::string_view::npos) return std::nullopt;
        const std::string_view type = status_text.substr(0, type_end);
        status_text.remove_prefix(type_end + 1);
        const std::size_t space = status_text.find(' ');
        if (!is_valid_utf8(status_text) || space == std::string_view::npos) return std::nullopt;
        const std::string_view status = status_text.substr(0, space);
        const std::string_view redirect = status_text.substr(space + 1);
        if (!status.empty() && status[0] == '3' && !redirect.empty()) {
            if (requests >= options.max_requests) {
                return failed(fmt::format("mehr als {} Weiterleitungen", options.max_requests - 1));
            }
            url = std::string(redirect);
            continue;
        }
        if (at == 0) return failed(fmt::format("leere Antwort (HTTP {})", status));
        if (at > options.max_body) return failed(fmt::format("mehr als {} Bytes", options.max_body));
        if (content_type) *content_type = std::string(type);
        if (final_url) *final_url = url;
        return output.substr(0, at);
    }
}

bool page_allows_private(const std::string& page_url, const WebFetchOptions& options) {
    const auto site = site_of_url(page_url);
    if (!site) return false;
    {
        const std::lock_guard lock(verdicts_mutex);
        if (const auto found = verdicts.find(site->host); found != verdicts.end()) return found->second;
    }
    bool verdict = false;
    if (is_local_host_name(site->host)) {
        verdict = true;
    } else if (fetch_is_ip_literal(site->host)) {
        std::string host = site->host;
        if (host.starts_with("[")) host = host.substr(1, host.size() - 2);
        verdict = options.is_private ? options.is_private(host) : is_private_address(host);
    } else {
        // A DNS name is never trusted as private: its answer may change by the next lookup.
        return false;
    }
    const std::lock_guard lock(verdicts_mutex);
    return verdicts.emplace(site->host, verdict).first->second;
}

std::optional<std::string> fetch_page_resource(const std::string& url, const std::string& page_url,
                                               const WebFetchOptions& options, std::string* content_type,
                                               std::string* failure, std::string* final_url) {
    if (!site_of_url(page_url)) return std::nullopt;
    return fetch_url_guarded(url, page_allows_private(page_url, options), options, content_type, failure, final_url);
}

void sort_icon_candidates(std::vector<IconCandidate>& candidates) {
    std::ranges::stable_sort(candidates, [](const IconCandidate& a, const IconCandidate& b) {
        return a.kind != b.kind ? a.kind > b.kind : a.size > b.size;
    });
}

std::optional<std::uint32_t> parse_icon_size(std::string_view token) {
    std::string_view number = token.substr(0, token.find_first_of("xX"));
    if (number.starts_with("+")) number.remove_prefix(1);
    if (number.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFF) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::string> icon_data_to_ico(std::string_view data) {
    if (data.size() > 22 && data.starts_with(std::string_view("\0\0\1\0", 4))) return std::string(data);
    static constexpr std::string_view png("\x89PNG\r\n\x1A\n", 8);
    if (data.size() < 24 || !data.starts_with(png) || data.substr(12, 4) != "IHDR") return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
        return v;
    };
    const auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    std::string ico;
    le(ico, 0, 2);
    le(ico, 1, 2);
    le(ico, 1, 2);
    ico += static_cast<char>(width < 256 ? width : 0);
    ico += static_cast<char>(height < 256 ? height : 0);
    ico += '\0';
    ico += '\0';
    le(ico, 1, 2);
    le(ico, 32, 2);
    le(ico, static_cast<std::uint32_t>(data.size()), 4);
    le(ico, 22, 4);
    ico += data;
    return ico;
}

}  // namespace kvn
