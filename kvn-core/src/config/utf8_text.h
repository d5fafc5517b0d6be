#pragma once

#include <string>
#include <string_view>

namespace kvn {

bool is_valid_utf8(std::string_view bytes);
// Every ill-formed sequence (each maximal ill-formed subpart) becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);
// Cuts Unicode white space from both ends of a UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace kvn
