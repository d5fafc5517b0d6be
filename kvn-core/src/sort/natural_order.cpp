#include "sort/natural_order.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "lib/utf8.h"

namespace kvn {

namespace {

// Base letters of U+00C0–U+017F, one per character; '-' where the character keeps its own
// lower case (Æ, Ð, Þ, Ĳ, ĸ, Œ, ...).
constexpr std::string_view fold_letters =
    "aaaaaa-ceeeeiiii"  // U+00C0
    "-nooooo-ouuuuy-s"  // U+00D0
    "aaaaaa-ceeeeiiii"  // U+00E0
    "-nooooo-ouuuuy-y"  // U+00F0
    "aaaaaaccccccccdd"  // U+0100
    "ddeeeeeeeeeegggg"  // U+0110
    "gggghhhhiiiiiiii"  // U+0120
    "ii--jjkk-lllllll"  // U+0130
    "lllnnnnnn---oooo"  // U+0140
    "oo--rrrrrrssssss"  // U+0150
    "ssttttttuuuuuuuu"  // U+0160
    "uuuuwwyyyzzzzzzs";  // U+0170
static_assert(fold_letters.size() == 192);

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline unsigned char ascii_lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
// Lead bytes of U+0300–U+037F.
inline bool is_mark_lead(unsigned char c) { return c == 0xCC || c == 0xCD; }

inline void skip_marks(std::string_view s, std::size_t& i) {
    while (i < s.size() && is_mark_lead(static_cast<unsigned char>(s[i]))) i = std::min(i + 2, s.size());
}

inline std::size_t digit_run_end(std::string_view s, std::size_t i) {
    while (i < s.size() && is_digit(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

inline std::size_t skip_zeros(std::string_view s, std::size_t i, std::size_t end) {
    while (i < end && s[i] == '0') ++i;
    return i;
}

inline void append_be32(std::string& out, std::size_t value) {
    auto v = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

}  // namespace

char32_t fold_sort_char(char32_t c) {
    if (c < 0x80) return ascii_lower(static_cast<unsigned char>(c));
    if (c < 0xC0) return c;
    if (c < 0x180) {
        char letter = fold_letters[c - 0xC0];
        if (letter != '-') return static_cast<unsigned char>(letter);
        if (c < 0x100) return c <= 0xDE && c != 0xD7 ? c + 0x20 : c;
    }
    // The full lower-case mapping gives one character for every code point except U+0130,
    // which the table above already covers; the tests check this against ICU's full mapping.
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

std::strong_ordering natural_compare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        skip_marks(a, i);
        skip_marks(b, j);
        if (j >= b.size()) {
            if (i < a.size()) return std::strong_ordering::greater;
            return a.compare(b) <=> 0;
        }
        if (i >= a.size()) return std::strong_ordering::less;
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[j]);
        if (is_digit(ca) && is_digit(cb)) {
            std::size_t end_a = digit_run_end(a, i), end_b = digit_run_end(b, j);
            std::size_t sig_a = skip_zeros(a, i, end_a), sig_b = skip_zeros(b, j, end_b);
            if (auto c = (end_a - sig_a) <=> (end_b - sig_b); c != 0) return c;
            if (int c = std::memcmp(a.data() + sig_a, b.data() + sig_b, end_a - sig_a); c != 0) return c <=> 0;
            if (auto c = (end_a - i) <=> (end_b - j); c != 0) return c;
            i = end_a;
            j = end_b;
            continue;
        }
        if (ca < 0x80 && cb < 0x80) {
            if (auto c = ascii_lower(ca) <=> ascii_lower(cb); c != 0) return c;
            ++i;
            ++j;
            continue;
        }
        char32_t fa = fold_sort_char(decode_utf8(a, i));
        char32_t fb = fold_sort_char(decode_utf8(b, j));
        if (auto c = fa <=> fb; c != 0) return c;
    }
}

void append_natural_key(std::string& key, std::string_view name) {
    const std::size_t n = name.size();
    std::size_t i = 0;
    while (i < n) {
        auto c = static_cast<unsigned char>(name[i]);
        if (is_digit(c)) {
            // '0', significant digit count, significant digits, run length: more digits is
            // greater, then the value, then more leading zeros is greater.
            std::size_t end = digit_run_end(name, i);
            std::size_t sig = skip_zeros(name, i, end);
            key.push_back('0');
            append_be32(key, end - sig);
            key.append(name.data() + sig, end - sig);
            append_be32(key, end - i);
            i = end;
        } else if (c < 0x80) {
            std::size_t end = i;
            while (end < n) {
                auto d = static_cast<unsigned char>(name[end]);
                if (d >= 0x80 || is_digit(d)) break;
                key.push_back(static_cast<char>(ascii_lower(d)));
                ++end;
            }
            i = end;
        } else if (is_mark_lead(c)) {
            i = std::min(i + 2, n);
        } else {
            append_utf8(key, fold_sort_char(decode_utf8(name, i)));
        }
    }
}

}  // namespace kvn
