#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvn {

// Decodes one UTF-8 sequence at `pos`; an ill-formed one gives U+FFFD and advances past its
// maximal ill-formed subpart, as lossy_utf8 does.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

void append_utf8(std::string& out, char32_t c);

bool is_valid_utf8(std::string_view text);

// Every ill-formed sequence (each maximal ill-formed subpart) becomes U+FFFD; valid text
// comes back unchanged.
std::string lossy_utf8(std::string_view bytes);
// Whether a code point is Unicode white space.
bool is_unicode_space(std::uint32_t c);
// Cuts Unicode white space from both ends of a UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);
// Cuts ASCII white space (space, tab, line breaks, form feed, vertical tab) from both ends.
std::string_view trim_ascii_space(std::string_view text);
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// For log lines quoting outside text: quotes, backslashes and control characters escaped,
// bad bytes as \xNN, so the text can neither end the line nor pose as another.
void append_debug_escaped(std::string& out, std::string_view bytes);

std::u32string to_u32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);

}  // namespace kvn
