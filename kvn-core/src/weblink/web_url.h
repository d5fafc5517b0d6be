#pragma once

// Web addresses: only "http" and "https". Parsing into parts, checking and converting the
// host (lower case, Punycode, IP literals), the canonical text, and the refusal of texts that
// hide characters. Everything here is pure; a text that breaks a rule gives nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

inline constexpr std::size_t web_url_max_bytes = 8192;

// Slices of the parsed text.
struct UrlParts {
    std::string_view scheme;
    std::string_view host;  // an IPv6 literal keeps its brackets; may be empty
    std::string_view rest;  // path, query and fragment
    std::optional<std::string_view> user_info;
    bool port_given = false;  // a port other than the scheme's default
    std::uint16_t port = 0;
};

std::optional<UrlParts> parse_url(std::string_view text);

std::optional<std::string> host_to_ascii(std::string_view host);

enum class PercentSet { user_info, path, query, fragment };

// Appends `in` with the set's characters, control characters and non-ASCII bytes as "%XX".
void append_percent_encoded(std::string& out, std::string_view in, PercentSet set);

std::optional<std::string> normalize_web_url(std::string_view text);

// Control, format and invisible characters (tab, CR and LF among them).
bool has_hidden_char(std::string_view text);

// The text itself when it is a usable web address as it stands (no trimming needed).
std::optional<std::string_view> accept_web_url(std::string_view text);
// An address as a log line may quote it: a user name and password before the host become
// "***", so that the log never holds them.
std::string address_for_log(std::string_view text);

bool is_web_url(std::string_view text);

bool is_host_char(char32_t c);
bool is_canonical_ipv4(const std::array<std::string_view, 4>& labels);

// RFC 3492 encoding of one label, without the "xn--"; none on overflow.
std::optional<std::string> punycode_encode(std::u32string_view label);

}  // namespace kvn
