/*
 * Converts between UTF-8 bytes and code points, with U+FFFD standing in for bad input instead of
 * an error. The whole-text functions loop over decode_utf8, which moves the shared position
 * forward on every call, so their loops end. Going the other way, append_utf8 writes one code
 * point at a time.
 */
#include "lib/utf8.h"

namespace kvn {

char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Read before any length check, so `pos` must be below text.size().
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t len;
    char32_t cp;
    // The smallest code point that needs this length; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return U'\uFFFD';
    }
    if (pos + len > text.size()) {
        ++pos;
        return U'\uFFFD';
    }
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Surrogates are refused too: ED A0 80 would give 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return U'\uFFFD';
    }
    pos += len;
    return cp;
}

// The lead byte carries the top bits, each later byte six more: U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t before = pos;
        if (decode_utf8(text, pos) == U'\uFFFD') {
            // A real U+FFFD in the text is three bytes; a replacement advanced by one.
            if (pos - before != 3) return false;
        }
    }
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    // A bad byte grows from one byte to three, so the extra 8 cover four of them before the string
    // reallocates.
    out.reserve(bytes.size() + 8);
    for (std::size_t pos = 0; pos < bytes.size();) append_utf8(out, decode_utf8(bytes, pos));
    return out;
}

std::u32string to_u32(std::string_view utf8) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) out.push_back(decode_utf8(utf8, pos));
    return out;
}

std::string to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

}  // namespace kvn
