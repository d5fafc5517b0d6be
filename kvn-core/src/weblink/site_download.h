#pragma once

// Downloads of pages and site icons through the curl program. A link's address is outside
// input: every address actually connected to (the first and each redirect) is resolved here,
// checked, and pinned for curl; curl follows no redirect and uses no proxy of its own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// Numeric addresses ("192.0.2.1", "2001:db8::1") of a host, in the resolver's order.
using HostResolver = std::function<std::vector<std::string>(const std::string& host, std::uint16_t port)>;

struct WebFetchOptions {
    std::chrono::milliseconds budget{8000};
    std::size_t max_body = 4000000;
    int max_requests = 6;
    // Test seams; the program keeps the system's lookup and the private ranges.
    HostResolver resolve;
    std::function<bool(std::string_view address)> is_private;
};

bool is_local_host_name(std::string_view host);
bool is_private_address(std::string_view address);
std::vector<std::string> resolve_host_addresses(const std::string& host, std::uint16_t port);

// The whole body (1 byte up to the limit) of the address; none on any refusal or failure.
// `content_type`, when given, gets the Content-Type of the answer that gave the body.
// `failure`, when given, gets why a request that was sent brought no body (curl's message,
// the redirect limit, an empty or oversized body); a refusal is logged here instead.
// `final_url`, when given, gets the address that gave the body, after any redirects.
// The address reaches curl through its standard input: a user name and password in it never
// show in the process list.
std::optional<std::string> fetch_url_guarded(const std::string& url, bool allow_private,
                                             const WebFetchOptions& options = {},
                                             std::string* content_type = nullptr, std::string* failure = nullptr,
                                             std::string* final_url = nullptr);

// An address found on (or equal to) the page at `page_url`: local and private targets are
// open only when the page itself is on a literal private address, "localhost", a ".local"
// name or a name without a dot.
std::optional<std::string> fetch_page_resource(const std::string& url, const std::string& page_url,
                                               const WebFetchOptions& options = {},
                                               std::string* content_type = nullptr,
                                               std::string* failure = nullptr, std::string* final_url = nullptr);

// Whether pages of this site may reach local and private addresses.
bool page_allows_private(const std::string& page_url, const WebFetchOptions& options = {});

struct IconCandidate {
    std::uint8_t kind = 1;  // 2 touch icon, 1 raster icon, 0 SVG
    std::uint32_t size = 0;
    std::string url;
};

void sort_icon_candidates(std::vector<IconCandidate>& candidates);
std::optional<std::uint32_t> parse_icon_size(std::string_view token);
std::optional<std::string> icon_data_to_ico(std::string_view data);

}  // namespace kvn
