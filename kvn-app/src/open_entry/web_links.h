#pragma once

// The web-link layer the default opener asks before it opens a link file: the address a link
// file names, escaped and checked as a web address.

#include <optional>
#include <string>
#include <string_view>

#include "linux/open_default.h"

namespace kvn {

// The address with what may not stand raw in its path, query and fragment percent-escaped;
// none when the text is no absolute URL.
std::optional<std::string> percent_encode_url(std::string_view url);

// At most 8,192 bytes, no control or invisible format characters, an absolute URL, and a host
// for a web address.
bool url_is_openable(std::string_view url);

// The three together, as the opener takes them.
WebLinkService web_link_service();

}  // namespace kvn
