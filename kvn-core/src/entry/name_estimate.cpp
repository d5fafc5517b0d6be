#include "entry/name_estimate.h"

#include <array>
#include <cstring>

#include <unicode/uchar.h>

#include "text/utf8.h"

namespace kvn {

namespace {

constexpr float estimate_ascii_width(char32_t c) {
    switch (c) {
    case ' ': case '!': case '\'': case '(': case ')': case ',': case '.': case ':': case ';':
    case 'I': case '[': case ']': case 'f': case 'i': case 'j': case 'l': case 'r': case 't': case '|':
        return 0.3f;
    case '@': case 'M': case 'W': case 'm': case 'w':
        return 0.9f;
    default: break;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return 0.65f;
    return 0.55f;
}

constexpr std::uint8_t twentieths_of(float width) {
    return static_cast<std::uint8_t>(width * 20.0f + 0.5f);
}

// A look-up per byte: the switch's branches mispredicted on every name.
constexpr std::array<std::uint8_t, 0x80> ascii_twentieths = [] {
    std::array<std::uint8_t, 0x80> units{};
    for (char32_t c = 0; c < 0x80; ++c) units[c] = twentieths_of(estimate_ascii_width(c));
    return units;
}();

std::uint32_t char_twentieths(char32_t c) {
    if (c < 0x80) return ascii_twentieths[c];
    if (c > 0x2E7F) return twentieths_of(1.0f);
    if (c > 0xBF && u_isupper(static_cast<UChar32>(c))) return twentieths_of(0.65f);
    return twentieths_of(0.55f);
}

}  // namespace

std::uint32_t estimate_text_twentieths(std::string_view text) {
    // Integers add exactly, in any order: eight ASCII bytes at a time into four sums.
    std::uint32_t a = 0, b = 0, c = 0, d = 0;
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const unsigned char* at = begin;
    while (at < end) {
        std::uint64_t word = 0x8080808080808080u;
        if (end - at >= 8) std::memcpy(&word, at, 8);
        if ((word & 0x8080808080808080u) == 0) {
            a += ascii_twentieths[word & 0x7F] + ascii_twentieths[(word >> 32) & 0x7F];
            b += ascii_twentieths[(word >> 8) & 0x7F] + ascii_twentieths[(word >> 40) & 0x7F];
            c += ascii_twentieths[(word >> 16) & 0x7F] + ascii_twentieths[(word >> 48) & 0x7F];
            d += ascii_twentieths[(word >> 24) & 0x7F] + ascii_twentieths[word >> 56];
            at += 8;
            continue;
        }
        // Most names are plain ASCII: no decoding call per character for them.
        if (*at < 0x80) {
            a += ascii_twentieths[*at++];
            continue;
        }
        // Kept apart from `at`, whose address would otherwise be taken on every byte.
        std::size_t pos = static_cast<std::size_t>(at - begin);
        b += char_twentieths(decode_utf8(text, pos));
        at = begin + pos;
    }
    return a + b + c + d;
}

float estimate_name_width(std::string_view display_name, bool shown_as_folder) {
    return twentieths_width(folder_arrow_twentieths(shown_as_folder) + estimate_text_twentieths(display_name));
}

}  // namespace kvn
