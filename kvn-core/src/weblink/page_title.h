#pragma once

// Names for new links: a page title cleaned of counters and the site's own name, the site's
// declared name on start pages, and the small HTML readers behind them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

std::string host_text_of_url(std::string_view url);
std::string site_label_of_url(std::string_view url);
std::string name_key(std::string_view text);
bool is_site_name(std::string_view text, std::string_view site_key);
std::string strip_welcome_prefix(std::string_view text);
std::string capitalize_first(std::string_view text);
std::string clean_page_title(std::string_view url, std::optional<std::string_view> title);

struct TagAttribute {
    std::string name;
    std::string value;
};

// A fetched page as UTF-8 text: a byte-order mark, else the charset of its Content-Type
// header, else the one its head declares in a meta tag, when the bytes are not UTF-8 already;
// anything left over as lossy UTF-8.
std::string decode_page_text(std::string_view bytes, std::string_view content_type = {});

std::string decode_html_entities(std::string_view text);
std::vector<TagAttribute> parse_tag_attributes(std::string_view tag);
std::string parse_html_head(std::string_view url, std::optional<std::string_view> title_hint, std::string_view page);
std::optional<std::string> web_url_from_text(std::string_view text);

}  // namespace kvn
