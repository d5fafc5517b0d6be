#pragma once

// The web-link layer the default opener asks before it opens a link file: the address a link
// file names, escaped and checked as a web address.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/open_default.h"

namespace kvn {

// A web address in its canonical form (escaped, host in ASCII); an address of another scheme
// as written; none when the text is neither.
std::optional<std::string> percent_encode_url(std::string_view url);

// A web address that passes the web-link rules as it stands; an address of another scheme of
// at most 8,192 bytes without hidden characters or spaces.
bool url_is_openable(std::string_view url);

// The web address of a link file; for a ".url" file that names no web address, the address it
// names, so that the opener refuses it instead of opening the file.
std::optional<std::string> link_file_address(const std::filesystem::path& path);

// The three together, as the opener takes them.
WebLinkService web_link_service();

}  // namespace kvn
