/*
 * Lower-cases text one code point at a time and turns backslashes into slashes on the way. ASCII
 * and Latin-1 are mapped by arithmetic, and the rest goes through ICU's UTF-16 functions. The two
 * text functions share this one rule, so their results agree character by character.
 */
#include "text/lowercase.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "text/utf8.h"

namespace kvn {

void append_lowercase_char(std::u32string& out, char32_t c) {
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        out.push_back(c == '\\' ? U'/' : c);
        return;
    }
    if (c <= 0xFF) {
        // Latin-1 capitals map straight across, except the multiplication sign.
        out.push_back(c >= 0xC0 && c <= 0xDE && c != 0xD7 ? c + 0x20 : c);
        return;
    }
    // Full mapping, one character at a time (no context such as a final sigma).
    UChar src[2];
    int32_t src_len = 0;
    // The macro does not check its input: c must be a code point up to U+10FFFF, which takes one
    // or two units.
    U16_APPEND_UNSAFE(src, src_len, static_cast<UChar32>(c));
    UChar dst[8];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strToLower(dst, 8, src, src_len, "", &status);
    // ICU returns the length it needs, even beyond the buffer. In that case, or on an error, the
    // simple one-to-one mapping stands in.
    if (U_FAILURE(status) || n > 8) {
        out.push_back(static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
        return;
    }
    for (int32_t i = 0; i < n;) {
        UChar32 lc;
        // The macro advances i itself and joins a surrogate pair into one code point.
        U16_NEXT_UNSAFE(dst, i, lc);
        out.push_back(static_cast<char32_t>(lc));
    }
}

std::u32string lowercase_chars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) append_lowercase_char(out, decode_utf8(text, pos));
    return out;
}

std::string lowercase_text(std::string_view text) {
    return to_utf8(lowercase_chars(text));
}

}  // namespace kvn
