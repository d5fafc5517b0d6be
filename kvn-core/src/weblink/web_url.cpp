/*
 * Parses, checks and canonicalizes web addresses. parse_url only cuts the text into slices, which
 * stay valid no longer than the input, and does not judge the host. host_to_ascii decides whether
 * that host is usable and gives its ASCII form, so the checking functions call both in this order.
 * normalize_web_url builds a new text from the slices, while accept_web_url and is_web_url only
 * judge the given one. The log helper does its own cutting, so it also covers addresses that
 * parse_url refuses.
 */
#include "weblink/web_url.h"

#include <algorithm>
#include <vector>

#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {

namespace {

bool url_in(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool url_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool url_hex_digit(char c) {
    return url_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that url_hex_digit has accepted; 'F' gives 70 - 65 + 10 = 15.
int url_hex_value(char c) {
    if (url_ascii_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

char url_ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The plain space is not among these. 0x200B to 0x200F holds zero-width characters and direction
// marks, 0x2028 to 0x202F line separators and direction overrides, which can make an address look
// different from what it is.
bool url_hidden_code(char32_t c) {
    return c <= 0x1F || url_in(c, 0x7F, 0x9F) || c == 0xAD || c == 0x34F || c == 0x61C || url_in(c, 0x115F, 0x1160) ||
           url_in(c, 0x17B4, 0x17B5) || url_in(c, 0x180B, 0x180F) || url_in(c, 0x200B, 0x200F) ||
           url_in(c, 0x2028, 0x202F) || url_in(c, 0x205F, 0x206F) || c == 0x3164 || url_in(c, 0xFE00, 0xFE0F) ||
           c == 0xFEFF || c == 0xFFA0 || url_in(c, 0xFFF0, 0xFFFB) || url_in(c, 0x1BCA0, 0x1BCA3) ||
           url_in(c, 0x1D173, 0x1D17A) || url_in(c, 0xE0000, 0xE0FFF);
}

// '%' is in none of the sets, so existing escapes survive: "%20" does not become "%2520", and
// normalizing twice does not escape twice.
bool url_in_set(unsigned char b, PercentSet set) {
    switch (set) {
        // The separators '/', ':' and '@' must be escaped here, or a password containing one would
        // move the host boundary when the result is parsed again.
        case PercentSet::user_info:
            return std::string_view(" \"#<>?`{}/:;=@[\\]^|").find(static_cast<char>(b)) != std::string_view::npos;
        case PercentSet::path:
            return std::string_view(" \"#<>?`{}").find(static_cast<char>(b)) != std::string_view::npos;
        case PercentSet::query:
            return std::string_view(" \"#<>'").find(static_cast<char>(b)) != std::string_view::npos;
        case PercentSet::fragment:
            return std::string_view(" \"<>`").find(static_cast<char>(b)) != std::string_view::npos;
    }
    return false;
}

bool url_all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!url_ascii_digit(c)) return false;
    }
    return true;
}

bool url_ascii_host_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || url_ascii_digit(c) || c == '-' || c == '.' || c == '_';
}

}  // namespace

bool has_hidden_char(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (url_hidden_code(decode_utf8(text, pos))) return true;
    }
    return false;
}

// ASCII follows an allow list, everything above it a deny list. Look-alikes of separators, such as
// the fraction slash U+2044 or the fullwidth full stop U+FF0E, are refused and not mapped to their
// ASCII partners.
bool is_host_char(char32_t c) {
    if (c < 0x80) return url_ascii_host_byte(static_cast<char>(c));
    if (is_unicode_space(static_cast<std::uint32_t>(c))) return false;
    return !(url_in(c, 0x80, 0xBF) || c == 0xD7 || c == 0xF7 || url_in(c, 0x2B0, 0x36F) || c == 0x374 || c == 0x37A ||
             c == 0x37E || url_in(c, 0x384, 0x385) || c == 0x387 || c == 0x61C || url_in(c, 0x1100, 0x11FF) ||
             url_in(c, 0x13A0, 0x13FF) || c == 0x1680 || url_in(c, 0x17B4, 0x17B5) || url_in(c, 0x180B, 0x180F) ||
             url_in(c, 0x1D2C, 0x1DBF) || c == 0x1E9E || url_in(c, 0x2000, 0x2BFF) || url_in(c, 0x2E00, 0x303F) ||
             url_in(c, 0x3130, 0x33FF) || url_in(c, 0xAB70, 0xABBF) || url_in(c, 0xE000, 0xFFFF) ||
             url_in(c, 0x1BCA0, 0x1BCA3) || url_in(c, 0x1D173, 0x1D17A) || url_in(c, 0x1D400, 0x1D7FF) ||
             url_in(c, 0x1F100, 0x1F1FF) || url_in(c, 0x2F800, 0x2FA1F) || url_in(c, 0xE0000, 0xE0FFF) ||
             url_in(c, 0xF0000, 0x10FFFF));
}

// A leading zero is refused because some parsers read "010" as octal 8. The limit of three digits
// also keeps `value` at 999 or less, so it cannot overflow.
bool is_canonical_ipv4(const std::array<std::string_view, 4>& labels) {
    for (const auto label : labels) {
        if (!url_all_digits(label) || label.size() > 3 || (label.size() > 1 && label[0] == '0')) return false;
        int value = 0;
        for (const char c : label) value = value * 10 + (c - '0');
        if (value > 255) return false;
    }
    return true;
}

std::optional<UrlParts> parse_url(std::string_view text) {
    // Everything before the first "://" must be exactly the scheme, so leading spaces make the
    // parse fail; callers trim first where they allow them.
    const std::size_t sep = text.find("://");
    if (sep == std::string_view::npos) return std::nullopt;
    UrlParts parts;
    parts.scheme = text.substr(0, sep);
    std::uint16_t default_port = 0;
    if (equal_ignoring_ascii_case(parts.scheme, "http")) {
        default_port = 80;
    } else if (equal_ignoring_ascii_case(parts.scheme, "https")) {
        default_port = 443;
    } else {
        return std::nullopt;
    }
    const std::string_view after = text.substr(sep + 3);
    const std::size_t end = std::min(after.find_first_of("/?\\#"), after.size());
    const std::string_view authority = after.substr(0, end);
    parts.rest = after.substr(end);
    // Some parsers treat a backslash here as a slash and others as part of the authority, so they
    // could disagree about the host. Such a text is refused.
    if (!parts.rest.empty() && parts.rest[0] == '\\') return std::nullopt;
    std::string_view host_port = authority;
    // The last '@' is the boundary: "a@b@host" has the user info "a@b" and the host "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        parts.user_info = authority.substr(0, at);
        host_port = authority.substr(at + 1);
    }
    std::string_view port_text;
    // A bracketed literal contains colons of its own, so a port is looked for only after the
    // closing bracket.
    if (!host_port.empty() && host_port[0] == '[') {
        const std::size_t close = host_port.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.host = host_port.substr(0, close + 1);
        const std::string_view tail = host_port.substr(close + 1);
        if (!tail.empty()) {
            if (tail[0] != ':') return std::nullopt;
            port_text = tail.substr(1);
        }
    } else {
        // With a second colon the port text contains ':' and fails the digit test below.
        const std::size_t colon = host_port.find(':');
        parts.host = host_port.substr(0, colon);
        if (colon != std::string_view::npos) port_text = host_port.substr(colon + 1);
    }
    // A colon without digits counts as no port: `port` stays 0 and `port_given` false.
    if (!port_text.empty()) {
        std::uint32_t value = 0;
        for (const char c : port_text) {
            if (!url_ascii_digit(c)) return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            // Tested after each digit, so a long run of digits cannot overflow `value`; 65535
            // passes, 65536 does not.
            if (value > 0xFFFF) return std::nullopt;
        }
        parts.port = static_cast<std::uint16_t>(value);
        // Port 443 is dropped from the canonical text for https but kept for http.
        parts.port_given = parts.port != default_port;
    }
    return parts;
}

// ASCII characters are copied first, then each other character is written as the distance to its
// place. For "bücher" the start is "bcher-", `delta` becomes (252 - 128) * 6 = 744 and, after the
// skipped 'b', 745, which is written as "kva": "bcher-kva".
std::optional<std::string> punycode_encode(std::u32string_view input) {
    constexpr std::uint32_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700;
    const auto digit = [](std::uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); };
    // Sets the bias to suit the size of the last distance. The loop brings `delta` to 455 or less,
    // so the final multiplication cannot overflow.
    const auto adapt = [&](std::uint32_t delta, std::uint32_t points, bool first) {
        delta = first ? delta / damp : delta / 2;
        delta += delta / points;
        std::uint32_t k = 0;
        while (delta > ((base - tmin) * tmax) / 2) {
            delta /= base - tmin;
            k += base;
        }
        return k + (base - tmin + 1) * delta / (delta + skew);
    };
    std::string out;
    for (const char32_t c : input) {
        if (c < 0x80) out += static_cast<char>(c);
    }
    const std::uint32_t basic = static_cast<std::uint32_t>(out.size());
    std::uint32_t handled = basic;
    // The hyphen separates the copied ASCII part from the digits; a label without ASCII characters
    // has none.
    if (basic > 0) out += '-';
    std::uint32_t n = 128, delta = 0, bias = 72;
    const std::uint32_t total = static_cast<std::uint32_t>(input.size());
    constexpr std::uint32_t most = 0xFFFFFFFF;
    while (handled < total) {
        // Finds the smallest code point not yet handled, since characters are inserted in
        // ascending order of value.
        std::uint32_t m = most;
        for (const char32_t c : input) {
            if (c >= n && c < m) m = c;
        }
        // Tests by division before multiplying, because the product itself could wrap around
        // unnoticed.
        if (m - n > (most - delta) / (handled + 1)) return std::nullopt;
        delta += (m - n) * (handled + 1);
        n = m;
        for (const char32_t c : input) {
            if (c < n && ++delta == 0) return std::nullopt;
            if (c == n) {
                std::uint32_t q = delta;
                for (std::uint32_t k = base;; k += base) {
                    // The threshold stays between 1 and 26. A remainder below it is the last
                    // digit, which is how a decoder recognizes the end of a number.
                    const std::uint32_t t = k <= bias ? tmin : (k >= bias + tmax ? tmax : k - bias);
                    if (q < t) break;
                    out += digit(t + (q - t) % (base - t));
                    q = (q - t) / (base - t);
                }
                out += digit(q);
                bias = adapt(delta, handled + 1, handled == basic);
                delta = 0;
                ++handled;
            }
        }
        ++delta;
        ++n;
    }
    return out;
}

std::optional<std::string> host_to_ascii(std::string_view host) {
    if (host.empty()) return std::nullopt;
    if (host[0] == '[') {
        if (host.size() < 2 || host.back() != ']') return std::nullopt;
        const std::string_view inner = host.substr(1, host.size() - 2);
        if (inner.find(':') == std::string_view::npos) return std::nullopt;
        std::string out = "[";
        // Only hex digits, dots and colons pass, so a zone name after '%' is refused.
        for (const char c : inner) {
            if (!url_hex_digit(c) && c != '.' && c != ':') return std::nullopt;
            out += url_ascii_lower(c);
        }
        return out + "]";
    }
    // Escapes are decoded before the characters are checked, so they cannot hide a separator:
    // "%2F" becomes '/' and is refused, "%2E" becomes a dot that splits labels. Decoding happens
    // once; a '%' left over is refused as well.
    std::string decoded;
    for (std::size_t i = 0; i < host.size(); ++i) {
        if (host[i] != '%') {
            decoded += host[i];
            continue;
        }
        if (i + 2 >= host.size() || !url_hex_digit(host[i + 1]) || !url_hex_digit(host[i + 2])) return std::nullopt;
        decoded += static_cast<char>(url_hex_value(host[i + 1]) * 16 + url_hex_value(host[i + 2]));
        i += 2;
    }
    if (!is_valid_utf8(decoded)) return std::nullopt;
    const std::u32string chars = to_u32(decoded);
    if (chars.size() > 253) return std::nullopt;
    std::u32string lower;
    for (const char32_t c : chars) {
        if (!is_host_char(c)) return std::nullopt;
        append_lowercase_char(lower, c);
    }
    // A final dot is set aside so that it does not produce an empty last label, and added again at
    // the end: "host." and "host" stay different.
    const bool final_dot = !lower.empty() && lower.back() == U'.';
    if (final_dot) lower.pop_back();
    std::vector<std::string> labels;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = lower.find(U'.', start);
        // Without a further dot, `dot` is npos and the difference still exceeds what is left, so
        // the label runs to the end.
        const std::u32string_view label = std::u32string_view(lower).substr(start, dot - start);
        if (label.empty()) return std::nullopt;
        std::string ascii;
        bool plain = true;
        for (const char32_t c : label) plain = plain && c < 0x80;
        if (plain) {
            for (const char32_t c : label) ascii += static_cast<char>(c);
        } else {
            // A label with this prefix claims to be encoded already; encoding its non-ASCII
            // characters would add the prefix a second time.
            if (label.starts_with(U"xn--")) return std::nullopt;
            const auto encoded = punycode_encode(label);
            if (!encoded) return std::nullopt;
            ascii = "xn--" + *encoded;
        }
        // The limit of 63 applies to the encoded label, including "xn--".
        if (ascii.empty() || ascii.size() > 63) return std::nullopt;
        for (const char c : ascii) {
            if (!url_ascii_host_byte(c)) return std::nullopt;
        }
        labels.push_back(std::move(ascii));
        if (dot == std::u32string::npos) break;
        start = dot + 1;
    }
    const std::string& last = labels.back();
    bool numeric = url_all_digits(last);
    if (!numeric && last.size() >= 2 && last[0] == '0' && last[1] == 'x') {
        numeric = true;
        for (std::size_t i = 2; i < last.size(); ++i) numeric = numeric && url_hex_digit(last[i]);
    }
    // The count is tested first, which protects the access to labels[3].
    if (numeric && (labels.size() != 4 || final_dot ||
                    !is_canonical_ipv4({labels[0], labels[1], labels[2], labels[3]}))) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) out += '.';
        out += labels[i];
    }
    if (final_dot) out += '.';
    if (out.size() > 253) return std::nullopt;
    return out;
}

void append_percent_encoded(std::string& out, std::string_view in, PercentSet set) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : in) {
        // Without the conversion, bytes from 0x80 up could be negative and give a wrong index into
        // `hex`. The UTF-8 bytes C3 BC of 'ü' become "%C3%BC".
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || url_in_set(b, set)) {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += c;
        }
    }
}

std::optional<std::string> normalize_web_url(std::string_view text) {
    text = trim_unicode_space(text);
    // The limit applies to the trimmed input; the result can be longer, so a caller that needs a
    // bound must measure it again.
    if (text.size() > web_url_max_bytes || has_hidden_char(text)) return std::nullopt;
    const auto parts = parse_url(text);
    if (!parts) return std::nullopt;
    std::string out;
    out.reserve(text.size() + 16);
    for (const char c : parts->scheme) out += url_ascii_lower(c);
    out += "://";
    if (parts->user_info) {
        const std::string_view info = *parts->user_info;
        // The first colon ends the user name; later ones belong to the password and come out as
        // "%3A".
        const std::size_t colon = info.find(':');
        const std::string_view user = info.substr(0, colon);
        const std::string_view password = colon == std::string_view::npos ? std::string_view() : info.substr(colon + 1);
        // Empty user info disappears together with its '@', and "user:" becomes "user".
        if (!user.empty() || !password.empty()) {
            append_percent_encoded(out, user, PercentSet::user_info);
            if (!password.empty()) {
                out += ':';
                append_percent_encoded(out, password, PercentSet::user_info);
            }
            out += '@';
        }
    }
    const auto host = host_to_ascii(parts->host);
    if (!host) return std::nullopt;
    out += *host;
    if (parts->port_given) out += ":" + std::to_string(parts->port);
    const std::string_view rest = parts->rest;
    // The fragment is cut off before the query is sought, because a '?' after '#' belongs to the
    // fragment: "/a#b?c" has no query.
    const std::size_t hash = rest.find('#');
    const std::string_view before = rest.substr(0, hash);
    const std::size_t question = before.find('?');
    // An empty path gets no "/" and dot segments stay, so addresses that differ only in these
    // remain different texts.
    std::string path(before.substr(0, question));
    // Backslashes become slashes only in the path; in the query and fragment they keep their
    // meaning.
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    append_percent_encoded(out, path, PercentSet::path);
    if (question != std::string_view::npos) {
        out += '?';
        append_percent_encoded(out, before.substr(question + 1), PercentSet::query);
    }
    if (hash != std::string_view::npos) {
        out += '#';
        append_percent_encoded(out, rest.substr(hash + 1), PercentSet::fragment);
    }
    return out;
}

// Returns a view of the caller's own text, valid only as long as that text is.
std::optional<std::string_view> accept_web_url(std::string_view text) {
    if (trim_unicode_space(text).size() != text.size() || text.size() > web_url_max_bytes || has_hidden_char(text)) {
        return std::nullopt;
    }
    const auto parts = parse_url(text);
    if (!parts || !host_to_ascii(parts->host)) return std::nullopt;
    return text;
}

bool is_web_url(std::string_view text) {
    // Tested on the untrimmed text, so a line break at the end is refused, while plain spaces
    // around the address are tolerated.
    if (text.size() > web_url_max_bytes || has_hidden_char(text)) return false;
    const auto parts = parse_url(trim_unicode_space(text));
    return parts && host_to_ascii(parts->host).has_value();
}

std::string address_for_log(std::string_view text) {
    const std::size_t scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return std::string(text);
    const std::size_t start = scheme_end + 3;
    // Only an '@' before the path, query or fragment marks user info; one in the path, as in
    // "host/@name", leaves the text unchanged.
    const std::size_t end = std::min(text.find_first_of("/?#\\", start), text.size());
    const std::size_t at = text.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(text);
    // The tail begins at the '@' itself, so "user:pw@host/x" after the scheme becomes
    // "***@host/x".
    return std::string(text.substr(0, start)) + "***" + std::string(text.substr(start + at));
}

}  // namespace kvn
