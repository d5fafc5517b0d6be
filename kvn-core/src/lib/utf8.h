#pragma once

#include <string>
#include <string_view>

namespace kvn {

// Decodes one UTF-8 sequence at `pos`; an invalid or cut-off sequence gives U+FFFD and
// advances by one byte (the maximal-subpart rule is not needed: each bad byte is one U+FFFD).
char32_t decode_utf8(std::string_view text, std::size_t& pos);

void append_utf8(std::string& out, char32_t c);

bool is_valid_utf8(std::string_view text);

// The text with every invalid byte replaced by U+FFFD; valid text comes back unchanged.
std::string lossy_utf8(std::string_view bytes);

std::u32string to_u32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);

}  // namespace kvn
