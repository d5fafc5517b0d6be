/*
 * Turns a page's HTML into an ordered list of icon addresses and takes the first whose body
 * converts to an ICO that decodes. site_icon_addresses scans the text for link and base tags
 * without a full HTML parser, and find_site_icon fetches its results one by one, so their order
 * decides which icon a site gets. Separately, link_icon_menu_folder picks the menu that is
 * responsible for a link's folder by comparing paths only. No state is kept between calls.
 */
#include "icons/site_icons.h"

#include <QUrl>

#include <algorithm>
#include <cstring>

#include "http/curl.h"
#include "icons/icon_files.h"
#include "icons/link_icon_roots.h"
#include "log/log.h"
#include "weblink/page_title.h"
#include "weblink/web_url.h"

namespace kvn {

namespace {

// Pixel widths assumed for a link whose sizes attribute is missing or has no usable entry.
constexpr std::uint32_t touch_icon_default_size = 180;
constexpr std::uint32_t raster_icon_default_size = 16;
// Counts only distinct addresses from the page's links. /favicon.ico and the two services come on
// top, so a list has at most 8 + 1 + 2 = 11 entries.
constexpr std::size_t site_icon_links_tried = 8;

// Changes ASCII letters only and keeps the byte count. The tag scans depend on that: they search a
// lowered copy and cut the original text at the same offsets.
char site_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool site_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Attribute names (lower case) and decoded values of one tag's text.
std::vector<std::pair<std::string, std::string>> site_tag_attributes(std::string_view tag) {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (site_space(tag[i]) || tag[i] == '/')) ++i;
        std::size_t start = i;
        while (i < tag.size() && !site_space(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
        std::string name;
        for (std::size_t k = start; k < i; ++k) name += site_lower(tag[k]);
        while (i < tag.size() && site_space(tag[i])) ++i;
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && site_space(tag[i])) ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                start = i;
                while (i < tag.size() && tag[i] != quote) ++i;
                // Without a closing quote the value runs to the end of the tag's text.
                value = tag.substr(start, i - start);
                if (i < tag.size()) ++i;
            } else {
                // Only white space ends an unquoted value. A slash belongs to it, so
                // href=/img/a.png keeps its whole path.
                start = i;
                while (i < tag.size() && !site_space(tag[i])) ++i;
                value = tag.substr(start, i - start);
            }
        }
        // An equals sign with no name before it has its value read and dropped; the extra step
        // keeps the scan moving forward.
        if (name.empty()) {
            if (i == start) ++i;
            continue;
        }
        // Entities are decoded after the value is cut out, so an encoded quote inside it cannot
        // end it early.
        attributes.emplace_back(std::move(name), decode_html_entities(value));
    }
    return attributes;
}

std::vector<std::string> site_split_space(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && site_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !site_space(text[i])) ++i;
        if (i > start) parts.emplace_back(text.substr(start, i - start));
    }
    return parts;
}

// The width of one sizes entry: “32x16” gives 32. The height must be digits too but is not used.
// “any”, “32x” and “x32” give none.
std::optional<std::uint32_t> site_size_token_width(std::string_view token) {
    const std::size_t x = token.find_first_of("xX");
    if (x == std::string_view::npos || x == 0 || x + 1 >= token.size()) return std::nullopt;
    std::uint64_t width = 0;
    for (std::size_t i = 0; i < x; ++i) {
        if (token[i] < '0' || token[i] > '9') return std::nullopt;
        // Clamped at every digit, so a very long number stays at the 32-bit maximum instead of
        // wrapping round to a small width.
        width = std::min<std::uint64_t>(width * 10 + static_cast<std::uint64_t>(token[i] - '0'), 0xFFFFFFFF);
    }
    for (std::size_t i = x + 1; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return std::nullopt;
    }
    return static_cast<std::uint32_t>(width);
}

// Makes an href absolute and gives it percent-encoded. Anything that does not end up as http or
// https with a host is refused, so javascript: or file: links never reach the fetch.
std::optional<std::string> site_resolve(const QUrl& base, std::string_view href) {
    const QUrl relative(QString::fromUtf8(href.data(), static_cast<qsizetype>(href.size())));
    if (!relative.isValid()) return std::nullopt;
    const QUrl resolved = base.resolved(relative);
    if (!resolved.isValid() || resolved.host().isEmpty()) return std::nullopt;
    const QString scheme = resolved.scheme().toLower();
    if (scheme != "http" && scheme != "https") return std::nullopt;
    return resolved.toString(QUrl::FullyEncoded).toStdString();
}

// What the page's links are relative to: its first <base href>, else the page where the
// fetch landed.
QUrl site_links_base(const QUrl& document, std::string_view page_text, const std::string& lower) {
    for (std::size_t at = lower.find("<base"); at != std::string::npos; at = lower.find("<base", at + 5)) {
        // The name must end here, otherwise “basefont” would be taken for a base tag.
        if (at + 5 < lower.size() && !site_space(lower[at + 5]) && lower[at + 5] != '/' && lower[at + 5] != '>') continue;
        const std::size_t end = std::min(lower.find('>', at), page_text.size());
        for (const auto& [name, value] : site_tag_attributes(page_text.substr(at + 5, end - at - 5))) {
            if (name != "href" || value.empty()) continue;
            // The base may itself be relative, and is then resolved against the document.
            const QUrl base = document.resolved(QUrl(QString::fromStdString(value)));
            const QString scheme = base.scheme().toLower();
            if (base.isValid() && !base.host().isEmpty() && (scheme == "http" || scheme == "https")) return base;
            // The first non-empty href settles it: when it is unusable, later base tags are not
            // asked.
            return document;
        }
    }
    return document;
}

}  // namespace

std::vector<std::string> site_icon_addresses(const std::string& page_url, std::string_view page_text,
                                             const SiteIconServices& services, const std::string& landed_url) {
    const QUrl page(QString::fromStdString(page_url));
    // A page reached through redirects is read where it landed, as a browser does.
    const QUrl document = landed_url.empty() ? page : QUrl(QString::fromStdString(landed_url));
    std::string lower(page_text);
    std::ranges::transform(lower, lower.begin(), site_lower);
    const QUrl base = site_links_base(document, page_text, lower);
    std::vector<IconCandidate> candidates;
    for (std::size_t at = lower.find("<link"); at != std::string::npos; at = lower.find("<link", at + 5)) {
        // For a tag that is never closed, find gives npos and the minimum makes the rest of the
        // page its text.
        const std::size_t end = std::min(lower.find('>', at), page_text.size());
        const auto attributes = site_tag_attributes(page_text.substr(at + 5, end - at - 5));
        // The first attribute of a name wins when it is repeated. The pointer leads into
        // `attributes` and is valid for this round of the loop only.
        const auto value_of = [&](std::string_view name) -> const std::string* {
            for (const auto& [n, v] : attributes) {
                if (n == name) return &v;
            }
            return nullptr;
        };
        const std::string* rel = value_of("rel");
        const std::string* href = value_of("href");
        if (!rel || !href || href->empty() || href->starts_with("data:")) continue;
        std::string rel_lower = *rel;
        std::ranges::transform(rel_lower, rel_lower.begin(), site_lower);
        // rel is a list of words: “shortcut icon” matches through its second word, while
        // “mask-icon” is one word and does not match.
        const auto tokens = site_split_space(rel_lower);
        IconCandidate candidate;
        // Matching the beginning also covers “apple-touch-icon-precomposed”. This is tested first,
        // so a link with both words counts as a touch icon.
        if (std::ranges::any_of(tokens, [](const std::string& t) {
                return t.size() >= 16 && t.starts_with("apple-touch-icon");
            })) {
            candidate = {2, touch_icon_default_size, {}};
        } else if (std::ranges::find(tokens, "icon") != tokens.end()) {
            std::string href_lower = *href;
            std::ranges::transform(href_lower, href_lower.begin(), site_lower);
            // Searched anywhere in the address, so “logo.svg?v=2” is still seen as SVG. Such a
            // candidate keeps size 0, since the sizes attribute is not read for it.
            candidate = href_lower.find(".svg") != std::string::npos ? IconCandidate{0, 0, {}}
                                                                     : IconCandidate{1, raster_icon_default_size, {}};
        } else {
            continue;
        }
        if (const std::string* sizes = value_of("sizes"); sizes && candidate.kind != 0) {
            std::optional<std::uint32_t> largest;
            for (const auto& token : site_split_space(*sizes)) {
                // The widest entry counts: “16x16 48x48” gives 48. Entries that do not parse are
                // passed over.
                if (const auto width = site_size_token_width(token)) largest = std::max(largest.value_or(0), *width);
            }
            if (largest) candidate.size = *largest;
        }
        auto resolved = site_resolve(base, *href);
        if (!resolved) continue;
        candidate.url = std::move(*resolved);
        candidates.push_back(std::move(candidate));
    }
    sort_icon_candidates(candidates);
    std::vector<std::string> addresses;
    const auto add = [&](std::string address) {
        // Addresses are compared after resolving, so a relative and an absolute link to the same
        // file are listed once. The earlier, better place is kept.
        if (std::ranges::find(addresses, address) == addresses.end()) addresses.push_back(std::move(address));
    };
    // A page may list its icon links by the hundred, each tried for seconds: the best few do.
    for (auto& candidate : candidates) {
        if (addresses.size() == site_icon_links_tried) break;
        add(std::move(candidate.url));
    }
    // Resolved against the document rather than the base, because a base tag may point to another
    // host.
    if (auto favicon = site_resolve(document, "/favicon.ico")) add(std::move(*favicon));

    std::string host = page.host().toStdString();
    if (host.ends_with('.')) host.pop_back();
    if (host.starts_with("www.")) host.erase(0, 4);
    const std::string last_label = host.substr(host.rfind('.') == std::string::npos ? 0 : host.rfind('.') + 1);
    const bool numeric = !last_label.empty() && std::ranges::all_of(last_label, [](char c) { return c >= '0' && c <= '9'; });
    if (!host.empty() && host.find(':') == std::string::npos && host.find('.') != std::string::npos && !numeric) {
        addresses.push_back(services.one + host + ".ico");
        addresses.push_back(services.two + "?domain=" + host + "&sz=128");
    }
    return addresses;
}

std::optional<SiteIcon> find_site_icon(const std::string& page_url, std::string_view page_text,
                                       const std::function<std::optional<std::string>(const std::string&)>& fetch,
                                       const SiteIconServices& services, const std::string& landed_url) {
    for (const auto& address : site_icon_addresses(page_url, page_text, services, landed_url)) {
        const auto body = fetch(address);
        // A failed fetch, or a body that is no convertible image, just moves on to the next
        // address.
        if (!body) continue;
        if (auto ico = icon_data_to_ico(*body)) {
            // Damaged in transfer: stored, it would stand for the site's icon for 30 days.
            if (const auto check = ico_data_check(*ico); check != IcoCheck::decodes) {
                if (check == IcoCheck::too_large) {
                    log_line("Seitensymbol zu groß, übergangen: {}", address_for_log(address));
                } else {
                    log_line("Seitensymbol beschädigt, übergangen: {}", address_for_log(address));
                }
                continue;
            }
            // Decided by the address alone, so a page that links to an icon at a service counts as
            // well.
            const bool from_service =
                address.starts_with(services.one) || address.starts_with(services.two);
            return SiteIcon{std::move(*ico), from_service};
        }
    }
    // Fetches the program's end broke off tell nothing about the site.
    if (!transfers_ended()) log_line("Kein Seitensymbol gefunden für {}", address_for_log(page_url));
    return std::nullopt;
}

std::optional<std::filesystem::path> link_icon_menu_folder(const std::vector<LinkIconRoot>& roots,
                                                           const std::filesystem::path& folder) {
    if (roots.empty()) return std::nullopt;
    const LinkIconRoot* chosen = nullptr;
    std::size_t chosen_depth = 0;
    const auto normal = folder.lexically_normal();
    for (const auto& root : roots) {
        const auto menu = root.root.lexically_normal();
        // Compared component by component, so “/m” does not contain “/mx”. A root written “/m/”
        // ends in an empty component, which the second half of the next test accepts as a match
        // for “/m/sub”.
        const auto menu_end = std::ranges::mismatch(menu, normal).in1;
        const bool contains = menu_end == menu.end() || (std::next(menu_end) == menu.end() && menu_end->empty());
        if (!contains) continue;
        // Every root that gets here is a prefix of the same folder, so the longer text is the
        // deeper one.
        const std::size_t depth = menu.native().size();
        if (!chosen || depth >= chosen_depth) {
            chosen = &root;
            chosen_depth = depth;
        }
    }
    if (!chosen) chosen = &roots.front();
    // The chosen menu has the last word: when it keeps no link icons, an outer menu that does is
    // not used instead.
    if (!chosen->link_icons_in_menu_folder) return std::nullopt;
    return chosen->root;
}

}  // namespace kvn
