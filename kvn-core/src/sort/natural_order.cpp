/*
 * Defines one natural text order in two forms that must agree: natural_compare walks two strings
 * directly, and write_natural_key turns one string into bytes whose plain byte order is the same.
 * Both ignore combining marks, fold letters through fold_sort_char and weigh digit runs as
 * numbers. The key leaves out only the closing comparison of raw bytes, which natural_compare
 * makes when the folded texts are equal. natural_sort works on keys through TextPolicy. A rule
 * changed in one form has to change in the other.
 */
#include "sort/natural_order.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "lib/thread_budget.h"
#include "sort/key_sort.h"
#include "text/utf8.h"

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
// 192 is 0x180 - 0xC0; a letter missing from one row would shift all rows after it.
static_assert(fold_letters.size() == 192);

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline unsigned char ascii_lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
// Lead bytes of U+0300–U+037F.
inline bool is_mark_lead(unsigned char c) { return c == 0xCC || c == 0xCD; }

// These marks take two bytes each in UTF-8; the min keeps the index inside a text that ends right
// after a lead byte.
inline void skip_marks(std::string_view s, std::size_t& i) {
    while (i < s.size() && is_mark_lead(static_cast<unsigned char>(s[i]))) i = std::min(i + 2, s.size());
}

inline std::size_t digit_run_end(std::string_view s, std::size_t i) {
    while (i < s.size() && is_digit(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// A run of zeros alone returns end and so has no significant digits, which places it below every
// number that has some.
inline std::size_t skip_zeros(std::string_view s, std::size_t i, std::size_t end) {
    while (i < end && s[i] == '0') ++i;
    return i;
}

}  // namespace

char32_t fold_sort_char(char32_t c) {
    if (c < 0x80) return ascii_lower(static_cast<unsigned char>(c));
    if (c < 0xC0) return c;
    if (c < 0x180) {
        // U+00C9, for example, is at index 9 and gives e, so it sorts with the plain letter.
        char letter = fold_letters[c - 0xC0];
        if (letter != '-') return static_cast<unsigned char>(letter);
        // Capitals in this range lie 0x20 below their small letters, as U+00C6 does below U+00E6.
        // U+00D7 is the multiplication sign and stays as it is.
        if (c < 0x100) return c <= 0xDE && c != 0xD7 ? c + 0x20 : c;
    }
    // The full lower-case mapping gives one character for every code point except U+0130,
    // which the table above already covers; the tests check this against ICU's full mapping.
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

std::strong_ordering natural_compare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        // Marks are skipped before the end is tested, so trailing marks do not make a text count
        // as longer.
        skip_marks(a, i);
        skip_marks(b, j);
        if (j >= b.size()) {
            if (i < a.size()) return std::strong_ordering::greater;
            // Raw bytes decide between texts that fold alike: File comes before file because F is
            // the smaller byte. Only identical strings compare equal, which makes this a total
            // order.
            return a.compare(b) <=> 0;
        }
        if (i >= a.size()) return std::strong_ordering::less;
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[j]);
        if (is_digit(ca) && is_digit(cb)) {
            std::size_t end_a = digit_run_end(a, i), end_b = digit_run_end(b, j);
            std::size_t sig_a = skip_zeros(a, i, end_a), sig_b = skip_zeros(b, j, end_b);
            // More significant digits mean a larger number, so 10 follows 9, and memcmp is reached
            // only with equal digit counts. The run length comes last and places 007 after 7. It
            // decides before the rest of the text is seen: a01b follows a1c.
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
        // decode_utf8 has to advance the index it is given, since nothing else moves the loop on
        // from here.
        char32_t fa = fold_sort_char(decode_utf8(a, i));
        char32_t fb = fold_sort_char(decode_utf8(b, j));
        if (auto c = fa <=> fb; c != 0) return c;
    }
}

namespace key_sort {

unsigned char* write_natural_key(unsigned char* out, std::string_view name) {
    const std::size_t n = name.size();
    // A length below 255 in one byte, else 255 and four bytes, so that byte order is the
    // order of the lengths.
    const auto put_length = [&](std::size_t value) {
        // 254 is written as the byte 254, and 300 as 255, 0, 0, 1, 44. The leading 255 puts each
        // long form above each short one; the four bytes assume a length that fits in 32 bits.
        if (value < 255) {
            *out++ = static_cast<unsigned char>(value);
            return;
        }
        const auto v = static_cast<std::uint32_t>(value);
        out[0] = 255;
        out[1] = static_cast<unsigned char>(v >> 24);
        out[2] = static_cast<unsigned char>(v >> 16);
        out[3] = static_cast<unsigned char>(v >> 8);
        out[4] = static_cast<unsigned char>(v);
        out += 5;
    };
    for (std::size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (is_digit(c)) {
            // '0', significant digit count, significant digits, run length: more digits is
            // greater, then the value, then more leading zeros is greater.
            const std::size_t end = digit_run_end(name, i);
            // a007 becomes a, 0, then the count 1, the digit 7 and the run length 3; a7 differs
            // only in its final 1. The fixed 0 can stand for any first digit because no other
            // ASCII character lies between 0 and 9, so comparing it with a non-digit gives the
            // same result.
            const std::size_t sig = skip_zeros(name, i, end);
            *out++ = '0';
            put_length(end - sig);
            for (std::size_t k = sig; k < end; ++k) *out++ = static_cast<unsigned char>(name[k]);
            put_length(end - i);
            i = end;
        } else if (c < 0x80) {
            *out++ = ascii_lower(c);
            ++i;
        } else if (is_mark_lead(c)) {
            // Marks leave nothing in the key, in line with skip_marks.
            i = std::min(i + 2, n);
        } else {
            // The folded character is written as UTF-8 again, whose byte order is that of the code
            // points natural_compare compares.
            const char32_t f = fold_sort_char(decode_utf8(name, i));
            if (f < 0x80) {
                *out++ = static_cast<unsigned char>(f);
            } else if (f < 0x800) {
                *out++ = static_cast<unsigned char>(0xC0 | (f >> 6));
                *out++ = static_cast<unsigned char>(0x80 | (f & 0x3F));
            } else if (f < 0x10000) {
                *out++ = static_cast<unsigned char>(0xE0 | (f >> 12));
                *out++ = static_cast<unsigned char>(0x80 | ((f >> 6) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | (f & 0x3F));
            } else {
                *out++ = static_cast<unsigned char>(0xF0 | (f >> 18));
                *out++ = static_cast<unsigned char>(0x80 | ((f >> 12) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | ((f >> 6) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | (f & 0x3F));
            }
        }
    }
    return out;
}

}  // namespace key_sort

void append_natural_key(std::string& key, std::string_view name) {
    const std::size_t old_size = key.size();
    // The writer starts behind the existing content, and the returned total length drops the room
    // it did not use.
    key.resize_and_overwrite(old_size + key_sort::natural_key_room(name.size()), [&](char* buffer, std::size_t) {
        auto* start = reinterpret_cast<unsigned char*>(buffer);
        return static_cast<std::size_t>(key_sort::write_natural_key(start + old_size, name) - start);
    });
}

namespace {

// Lets sort_by_records handle plain texts. The keys are built from the views, so the characters
// behind these must outlive the sort.
struct TextPolicy {
    std::span<const std::string_view> texts;

    void build(std::size_t begin, std::size_t end, key_sort::KeyArena& keys, key_sort::SortRecord* out) const {
        key_sort::build_key_records(
            begin, end, keys, out, [&](std::size_t i) { return key_sort::natural_key_room(texts[i].size()); },
            [&](unsigned char* at, std::size_t i) { return key_sort::write_natural_key(at, texts[i]); });
    }
    void order(std::span<key_sort::SortRecord> records, key_sort::SortRecord* scratch) const {
        // The records carry only positions, so the original text is looked up through texts.
        key_sort::order_key_records(records, scratch, [&](std::size_t i) { return texts[i]; });
    }
    void reload(std::span<key_sort::SortRecord> records) const {
        for (auto& r : records) key_sort::load_chunk(r, 0);
    }
};

}  // namespace

void natural_sort(std::span<std::string_view> texts, std::size_t thread_budget) {
    // Small inputs give 0 parts here, whatever the budget.
    const std::size_t parts = std::min(thread_budget, texts.size() / key_sort::items_per_part);
    key_sort::sort_by_records(texts, TextPolicy{texts}, parts);
}

void natural_sort(std::span<std::string_view> texts) {
    natural_sort(texts, helper_thread_budget());
}

}  // namespace kvn
