#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace kvn {

// Appends the search form of `text` to `buffer`: lower case (ASCII directly, anything else
// by the full Unicode mapping, with ς as σ and İ as i) with the common accents composed, so a
// name stored as "e" + U+0301 and a typed "é" fold alike. Accents are kept: "é" never folds to "e".
void search_text_fold(std::string& buffer, std::string_view text);

// Whether every byte is ASCII; such a text folds byte for byte (fold_ascii).
bool is_ascii_text(std::string_view text);
// Writes the folded form of an ASCII text (A-Z lowered) to `out`, text.size() bytes; `out`
// may be the text itself.
void fold_ascii(char* out, std::string_view text);

// The text with each listed letter and the combining mark after it composed into one
// character; nothing when the text holds no combining mark (the caller keeps its text).
std::optional<std::string> compose_accents(std::string_view text);

bool is_unicode_white_space(char32_t c);
bool is_unicode_alphanumeric(char32_t c);

// Unicode White_Space.
inline bool is_search_white_space(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return is_unicode_white_space(c);
}

// An ASCII letter or digit, or above U+007F a Unicode alphabetic or numeric character.
inline bool is_search_alphanumeric(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    return is_unicode_alphanumeric(c);
}

// Decodes the character at `pos` and moves past it; ASCII without a call.
inline char32_t next_search_char(std::string_view text, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
        ++pos;
        return b;
    }
    return decode_utf8(text, pos);
}

}  // namespace kvn
