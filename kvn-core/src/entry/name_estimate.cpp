#include "entry/name_estimate.h"

#include <array>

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

// A look-up per byte: the switch's branches mispredicted on every name.
constexpr std::array<float, 0x80> ascii_widths = [] {
    std::array<float, 0x80> widths{};
    for (char32_t c = 0; c < 0x80; ++c) widths[c] = estimate_ascii_width(c);
    return widths;
}();

float estimate_char_width(char32_t c) {
    if (c < 0x80) return ascii_widths[c];
    if (c > 0x2E7F) return 1.0f;
    if (c > 0xBF && u_isupper(static_cast<UChar32>(c))) return 0.65f;
    return 0.55f;
}

}  // namespace

float estimate_text_width(std::string_view text, float from) {
    float width = from;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Most names are plain ASCII: no decoding call per character for them.
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            width += ascii_widths[byte];
            ++pos;
            continue;
        }
        width += estimate_char_width(decode_utf8(text, pos));
    }
    return width;
}

float estimate_name_width(std::string_view display_name, bool shown_as_folder) {
    return estimate_text_width(display_name, shown_as_folder ? 1.2f : 0.0f);
}

}  // namespace kvn
