#include "open_entry/web_links.h"

#include "weblink/link_file.h"
#include "weblink/web_url.h"

namespace kvn {

namespace {

bool web_link_scheme_char(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// The scheme before the first ":" when it is a well-formed one ("mailto" of "mailto:a@b").
std::optional<std::string_view> web_link_scheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!web_link_scheme_char(url[i], i == 0)) return std::nullopt;
    }
    return url.substr(0, colon);
}

bool web_link_is_web(std::string_view url) {
    // The web rules trim the address themselves.
    while (!url.empty() && url.front() == ' ') url.remove_prefix(1);
    const auto scheme = web_link_scheme(url);
    if (!scheme || scheme->size() < 4 || scheme->size() > 5) return false;
    std::string lower(*scheme);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower == "http" || lower == "https";
}

// An address of another scheme is passed on as written, for the opener's scheme rule to judge
// (and to name when it refuses it); it may still hide nothing and hold no space.
bool web_link_other_usable(std::string_view url) {
    return url.size() <= web_url_max_bytes && !has_hidden_char(url) && web_link_scheme(url) &&
           url.find(' ') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> percent_encode_url(std::string_view url) {
    if (web_link_is_web(url)) return normalize_web_url(url);
    if (!web_link_other_usable(url)) return std::nullopt;
    return std::string(url);
}

bool url_is_openable(std::string_view url) {
    if (web_link_is_web(url)) return accept_web_url(url).has_value();
    return web_link_other_usable(url);
}

std::optional<std::string> link_file_address(const std::filesystem::path& path) {
    if (auto url = read_web_link(path)) return url;
    if (link_file_extension(path) != "url") return std::nullopt;
    // No web link, but the file names an address: it is handed on to be refused by name, so the
    // file itself never reaches a handler that would follow that address.
    const auto text = read_link_file_text(path);
    const auto fields = text ? read_internet_shortcut(*text) : std::nullopt;
    if (!fields || !fields->url) return std::nullopt;
    return std::string(*fields->url);
}

WebLinkService web_link_service() {
    WebLinkService service;
    service.read_web_link = link_file_address;
    service.percent_encode_url = percent_encode_url;
    service.url_is_openable = url_is_openable;
    return service;
}

}  // namespace kvn
