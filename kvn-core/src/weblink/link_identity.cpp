/*
 * Works on web addresses as plain text: it decides when two of them are the same link, makes file
 * names from titles, recognizes start pages and turns page links into absolute ones. Comparison
 * goes through a key: same_link has link_compare_key build one per side, from the address after
 * strip_tracking_parameters and normalize_web_url. The key serves comparison only, since the
 * scheme is gone from it. The functions share no state and report an unusable address with an
 * empty optional or false.
 */
#include "weblink/link_identity.h"

#include <array>
#include <vector>

#include "text/utf8.h"
#include "weblink/web_url.h"

namespace kvn {

namespace {

std::string link_ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string link_ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The name ends at the first '='; without one the whole piece is the name, as substr then takes
// everything. "UTM_Source=x" and a bare "fbclid" match, but "reference=1" does not, because apart
// from the "utm_" prefix the full name must be equal.
bool link_is_tracking(std::string_view piece) {
    static constexpr std::array<std::string_view, 12> names = {"si",      "ref",     "gclid",  "dclid",
                                                               "yclid",   "msclkid", "ref_src", "fbclid",
                                                               "igshid",  "mc_cid",  "mc_eid", "_hsenc"};
    const std::string name = link_ascii_lower(piece.substr(0, piece.find('=')));
    if (name.starts_with("utm_")) return true;
    for (const auto n : names) {
        if (name == n) return true;
    }
    return false;
}

bool link_lower_letter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

std::string strip_tracking_parameters(std::string_view url) {
    url = trim_unicode_space(url);
    // The fragment is set aside first, so a '?' inside it starts no query: "a/#/x?si=1" keeps its
    // "si".
    const std::size_t hash = url.find('#');
    const std::string_view before = url.substr(0, hash);
    const std::size_t question = before.find('?');
    if (question == std::string_view::npos) return std::string(url);
    const std::string_view query = before.substr(question + 1);
    std::string kept;
    std::size_t start = 0;
    // Without a further '&' amp becomes the end of the query, and start then lands one past it,
    // which ends the loop. Empty pieces fall out as well: "a=1&&utm_id=2&b=3" leaves "a=1&b=3".
    while (start <= query.size()) {
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string_view piece = query.substr(start, amp - start);
        if (!piece.empty() && !link_is_tracking(piece)) {
            if (!kept.empty()) kept += '&';
            kept += piece;
        }
        start = amp + 1;
    }
    std::string out(before.substr(0, question));
    // The '?' goes too when no piece is left: "p?gclid=1#x" becomes "p#x".
    if (!kept.empty()) out += "?" + kept;
    if (hash != std::string_view::npos) out += url.substr(hash);
    return out;
}

std::optional<std::string> link_compare_key(std::string_view url) {
    const auto normal = normalize_web_url(strip_tracking_parameters(url));
    if (!normal) return std::nullopt;
    std::string_view text = *normal;
    text.remove_prefix(text.find("://") + 3);
    const std::size_t host_end = std::min(text.find_first_of("/?#"), text.size());
    std::string_view host = text.substr(0, host_end);
    if (host.size() >= 4 && host.starts_with("www.")) host.remove_prefix(4);
    const std::string_view after = text.substr(host_end);
    const std::size_t path_end = std::min(after.find_first_of("?#"), after.size());
    // Slashes come off before the query is put back, so "/a/?q=1" and "/a?q=1" give one key, as do
    // "/" and an empty path.
    std::string_view path = after.substr(0, path_end);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    std::string key;
    key.reserve(text.size());
    key += host;
    key += path;
    key += after.substr(path_end);
    // Hex digits of escapes get one case, "%c3%a4" and "%C3%A4" being the same bytes. Letters
    // outside an escape keep theirs, since paths may depend on it. The bound on k covers a '%'
    // with fewer than two characters after it.
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != '%') continue;
        for (std::size_t k = i + 1; k < key.size() && k <= i + 2; ++k) {
            if (key[k] >= 'a' && key[k] <= 'f') key[k] = static_cast<char>(key[k] - 'a' + 'A');
        }
    }
    return key;
}

// An address without a key equals nothing, not even itself.
bool same_link(std::string_view a, std::string_view b) {
    const auto ka = link_compare_key(a);
    const auto kb = link_compare_key(b);
    return ka && kb && *ka == *kb;
}

// Only the part before the first dot counts, in any letter case: "nul.txt" and "Com1 .url" are
// reserved, "console" is not.
bool is_reserved_device_name(std::string_view name) {
    // The trimmed view has to point into name, because the next step measures its distance from
    // the start of name.
    std::string_view stem = trim_unicode_space(name.substr(0, name.find('.')));
    // Only the end is trimmed: leading white space makes it another name.
    stem = name.substr(0, (stem.data() - name.data()) + stem.size());
    const std::string upper = link_ascii_upper(stem);
    for (const std::string_view n : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (upper == n) return true;
    }
    if (upper.size() >= 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))) {
        const std::string_view tail = std::string_view(upper).substr(3);
        if (tail.size() == 1 && tail[0] >= '0' && tail[0] <= '9') return true;
        // Superscript digits take two bytes in UTF-8, so they are compared as strings and miss the
        // one-byte test above.
        if (tail == "\u00B9" || tail == "\u00B2" || tail == "\u00B3") return true;
    }
    return false;
}

namespace {

// The marks, embeddings, overrides and isolates of the bidirectional algorithm: in a name they
// would show its letters in another order, "Rechnung\u202Efdp.url" as "Rechnunglru.pdf".
bool is_bidi_control(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string file_name_from_text(std::string_view text) {
    std::string mapped;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size() && count < link_name_max_chars;) {
        char32_t c = decode_utf8(text, pos);
        // Skipped before the count, so these invisible characters use up none of the 80.
        if (is_bidi_control(c)) continue;
        ++count;
        if (c < 0x80 && std::string_view("\"*/:<>?\\|").find(static_cast<char>(c)) != std::string_view::npos) {
            c = U'-';
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            c = U' ';
        }
        // The size before the append allows a character that does not fit to be taken back whole.
        // With four-byte characters 61 make 244 bytes; the 62nd would make 248 and is removed, so
        // no sequence is cut in half.
        const std::size_t before = mapped.size();
        append_utf8(mapped, c);
        // Letters of four bytes fill a file name before 80 of them are in it.
        if (mapped.size() > link_name_max_bytes) {
            mapped.resize(before);
            break;
        }
    }
    // Trimming comes after the cut, which may itself have left a space at the end. "...x. ." ends
    // up as "x".
    std::string_view name = trim_unicode_space(mapped);
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    if (name.empty()) return "Link";
    if (is_reserved_device_name(name)) return std::string(name) + " Link";
    return std::string(name);
}

// Start pages are the root, an index page and a language folder right below the root. "/",
// "/index.php", "/de/", "/de.html" and "/de-at" are accepted; "/de", "/news/" and "/a/de/" are
// not.
bool is_home_page_url(std::string_view url) {
    const auto parts = parse_url(trim_unicode_space(url));
    if (!parts) return false;
    const std::string_view rest = parts->rest;
    const std::size_t hash = rest.find('#');
    const std::string_view before = rest.substr(0, hash);
    if (before.find('?') != std::string_view::npos) return false;
    // Pages run by scripts often keep their route in such a fragment, so "#!/x" may be a page of
    // its own, while "#top" is only a place on this one.
    if (hash != std::string_view::npos && hash + 1 < rest.size() && (rest[hash + 1] == '!' || rest[hash + 1] == '/')) {
        return false;
    }
    std::string_view path_view = before;
    while (!path_view.empty() && path_view.front() == '/') path_view.remove_prefix(1);
    const std::string path = link_ascii_lower(path_view);
    const std::size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string candidate;
    bool index_page = false;
    if (last.starts_with("index.") && last.size() >= 6) {
        candidate = folder;
        index_page = true;
    } else if (last.empty()) {
        candidate = folder;
        index_page = true;
    } else if (slash == std::string::npos) {
        candidate = last;
    } else {
        return false;
    }
    bool ending = false;
    for (const std::string_view e : {".html", ".htm", ".php"}) {
        if (candidate.ends_with(e)) {
            candidate.resize(candidate.size() - e.size());
            ending = true;
            break;
        }
    }
    // Empty means the root for "/" and "/index.html". "/.html" is empty here as well, but has
    // index_page unset and is refused.
    if (candidate.empty()) return index_page;
    const bool two = candidate.size() >= 2 && link_lower_letter(candidate[0]) && link_lower_letter(candidate[1]);
    // Two letters alone could be any short page, so they need a slash, an index page or a page
    // ending as further evidence.
    if (two && candidate.size() == 2) return index_page || ending;
    if (two && candidate.size() == 5 && (candidate[2] == '-' || candidate[2] == '_') && link_lower_letter(candidate[3]) &&
        link_lower_letter(candidate[4])) {
        return true;
    }
    return false;
}

std::optional<std::string> resolve_page_link(std::string_view page_url, std::string_view link) {
    link = trim_unicode_space(link);
    if (link.size() <= web_url_max_bytes && !has_hidden_char(link)) {
        if (const auto parts = parse_url(link); parts && host_to_ascii(parts->host)) return std::string(link);
    }
    const std::size_t sep = page_url.find("://");
    if (sep == std::string_view::npos) return std::nullopt;
    const std::string_view scheme = page_url.substr(0, sep);
    const std::string_view after = page_url.substr(sep + 3);
    // Query and fragment are cut off first, so that their slashes do not count as folders: on page
    // "h/a/b?q=1/2" the link "c.png" becomes "h/a/c.png".
    const std::string_view before_query = after.substr(0, after.find_first_of("?#"));
    const std::size_t slash = before_query.find('/');
    const std::string_view authority = before_query.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view("/") : before_query.substr(slash);
    const std::string prefix = std::string(scheme) + "://";
    if (link.starts_with("//")) return prefix + std::string(link.substr(2));
    if (link.starts_with("/")) return prefix + std::string(authority) + std::string(link);
    // path begins with '/' in both cases above, so rfind finds one; for a page at the root the
    // directory is empty.
    const std::string_view directory = path.substr(0, path.rfind('/'));
    return prefix + std::string(authority) + std::string(directory) + "/" + std::string(link);
}

std::optional<UrlSite> site_of_url(std::string_view url) {
    const auto parts = parse_url(url);
    if (!parts) return std::nullopt;
    auto host = host_to_ascii(parts->host);
    if (!host) return std::nullopt;
    // With the default port filled in, an https address with ":443" and one without it give equal
    // sites.
    const std::uint16_t port =
        parts->port_given ? parts->port : (equal_ignoring_ascii_case(parts->scheme, "https") ? 443 : 80);
    return UrlSite{std::move(*host), port};
}

std::optional<std::string> site_root_url(std::string_view url) {
    const auto parts = parse_url(trim_unicode_space(url));
    if (!parts) return std::nullopt;
    const auto host = host_to_ascii(parts->host);
    if (!host) return std::nullopt;
    std::string out = link_ascii_lower(parts->scheme) + "://" + *host;
    // Unlike in site_of_url, no default is filled in: a port appears only if the address had one.
    if (parts->port_given) out += ":" + std::to_string(parts->port);
    return out + "/";
}

}  // namespace kvn
