#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// Appends the search form of `text` to `buffer`: lower case (ASCII directly, anything else
// by the full Unicode mapping of the whole text) with the common accents composed, so a name
// stored as "e" + U+0301 and a typed "é" fold alike. Accents are kept: "é" never folds to "e".
void search_text_fold(std::string& buffer, std::string_view text);

// The text with each listed letter and the combining mark after it composed into one
// character; nothing when the text holds no combining mark (the caller keeps its text).
std::optional<std::string> compose_accents(std::string_view text);

// Unicode White_Space.
bool is_search_white_space(char32_t c);

// An ASCII letter or digit, or above U+007F a Unicode alphabetic or numeric character.
bool is_search_alphanumeric(char32_t c);

// Decodes the character at `pos` of valid text and moves past it; ASCII without a call.
char32_t next_search_char(std::string_view text, std::size_t& pos);

}  // namespace kvn
