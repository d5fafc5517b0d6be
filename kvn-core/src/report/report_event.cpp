/*
 * Produces the small pieces reports are put together from: quoted strings, ids, timestamps, the
 * system's name and the address envelopes go to. new_event_id hashes the clock and the process id
 * twice, each time under a fresh key from next_key, whose state belongs to the thread and needs no
 * lock. read_os_release and report_endpoint fetch a text and hand it to a parser that works on
 * views of it. Missing or malformed input gives an empty result, not an error.
 */
#include "report/report_event.h"

#include <sys/random.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "http/service_settings.h"
#include "io/whole_file.h"
#include "lib/siphash.h"
#include "lib/version.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// Appends exactly eight bytes, lowest first, whatever the machine's byte order.
void add_le(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A key drawn once per thread from the system's random source, varied for every hasher.
std::pair<std::uint64_t, std::uint64_t> next_key() {
    thread_local std::uint64_t k0 = 0, k1 = 0, counter = 0;
    thread_local bool drawn = false;
    if (!drawn) {
        std::uint64_t random[2] = {0, 0};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            // When getrandom fails or falls short, the clock and the address of this thread's
            // counter take its place; the address differs between threads running at the same
            // time.
            random[0] = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            random[1] = reinterpret_cast<std::uintptr_t>(&counter);
        }
        k0 = random[0];
        k1 = random[1];
        drawn = true;
    }
    // Counting before use gives each call on a thread another key pair. The multiplier is odd, so
    // different counts also give different products modulo 2^64.
    ++counter;
    return {k0 + counter, k1 ^ (counter * 0x9E3779B97F4A7C15ull)};
}

std::uint64_t id_half(std::uint64_t pid) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // A clock set before the epoch counts as 0.
    const auto ns = now.count() < 0 ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    std::string bytes;
    add_le(bytes, static_cast<std::uint64_t>(ns));
    add_le(bytes, 0);  // the high half of the 128-bit time
    add_le(bytes, pid);
    const auto [k0, k1] = next_key();
    return siphash(bytes, k0, k1, 1, 3);
}

}  // namespace

std::string json_string(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : lossy_utf8(text)) {
        // As a signed char, a byte from 0x80 up would be negative and fall into the
        // control-character branch; unsigned, the bytes of "ö" pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string new_event_id() {
    const auto pid = static_cast<std::uint64_t>(::getpid());
    // Each half is padded to 16 digits, so the id keeps its 32 digits even when a hash starts with
    // zeros.
    return fmt::format("{:016x}{:016x}", id_half(pid), id_half(pid ^ 1));
}

std::string event_timestamp() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    if (now.count() < 0) return "0.000";
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    // The whole seconds and the rest are converted apart, because current nanosecond counts exceed
    // the 53 bits a double holds exactly. 1700000000123456789 ns gives "1700000000.123".
    return fmt::format("{:.3f}", static_cast<double>(ns / 1'000'000'000) + static_cast<double>(ns % 1'000'000'000) / 1e9);
}

std::string os_release_value(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The key must start the line and be followed directly by "=", so "NAME" matches neither
        // "PRETTY_NAME=" nor "NAME_X=". The size test comes first because it makes
        // line[key.size()] valid. The first matching line decides, even when its value is empty.
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
            std::string_view value = line.substr(key.size() + 1);
            while (value.starts_with('"')) value.remove_prefix(1);
            while (value.ends_with('"')) value.remove_suffix(1);
            return std::string(value);
        }
    }
    return {};
}

OsRelease read_os_release(const char* path) {
    const auto text = read_whole_file(path, WholeFileRead{.max_bytes = system_file_max_bytes});
    // An unreadable file is treated like an empty one: the name becomes "Linux" and the version
    // stays empty.
    const std::string content = text ? lossy_utf8(*text) : std::string();
    OsRelease release{os_release_value(content, "NAME"), os_release_value(content, "VERSION_ID")};
    if (release.name.empty()) release.name = "Linux";
    return release;
}

std::string system_description(const OsRelease& release) {
    const std::string joined = release.name + " " + release.version + " x86_64 ";
    std::string out;
    std::size_t at = 0;
    bool space = false;
    while (at < joined.size()) {
        const std::size_t start = at;
        const char32_t c = decode_utf8(joined, at);
        if (is_unicode_space(c)) {
            // A space is only remembered here and written before the next visible character, so
            // none is left at either end. With an empty version, "Ubuntu  x86_64 " becomes "Ubuntu
            // x86_64".
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out.append(joined, start, at - start);
    }
    return out;
}

std::optional<ReportEndpoint> parse_report_endpoint(std::string_view address) {
    address = trim_unicode_space(address);
    const auto scheme_end = address.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;
    const std::string_view scheme = address.substr(0, scheme_end);
    const std::string_view rest = address.substr(scheme_end + 3);
    const auto at = rest.find('@');
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view user = rest.substr(0, at);
    const std::string_view key = user.substr(0, user.find(':'));
    std::string_view host_part = rest.substr(at + 1);
    while (host_part.ends_with('/')) host_part.remove_suffix(1);
    const auto slash = host_part.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = host_part.substr(0, slash);
    const std::string_view project = host_part.substr(slash + 1);
    // The scheme is compared exactly, so "HTTPS" is refused. With digits alone allowed, the
    // project cannot bring a query or a further path into the URL.
    if (scheme != "https" || key.empty() || project.empty() ||
        !std::ranges::all_of(project, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return ReportEndpoint{std::string(address), std::string(key),
                          fmt::format("{}://{}/api/{}/envelope/", scheme, host, project)};
}

std::optional<ReportEndpoint> report_endpoint() {
    const auto& dsn = services().report_dsn;
    if (!dsn) return std::nullopt;
    return parse_report_endpoint(*dsn);
}

std::vector<std::string> envelope_headers(const ReportEndpoint& endpoint) {
    // The key is sent in the header below, as envelope_url does not contain it.
    return {"Content-Type: application/x-sentry-envelope",
            fmt::format("X-Sentry-Auth: Sentry sentry_version=7, sentry_key={}, sentry_client=korvelin/{}",
                        endpoint.public_key, KVN_VERSION)};
}

}  // namespace kvn
