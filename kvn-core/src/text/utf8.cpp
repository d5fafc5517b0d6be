/*
 * Checks, decodes, encodes, repairs, trims and escapes UTF-8 text. utf8_step alone decides what is
 * well formed and how far to move on; decoding, validation, lossy conversion and Unicode trimming
 * reach it through utf8_sequence, so they agree on where a character or a bad stretch ends. Every
 * step is at least one byte long, which is what lets the scanning loops end on any input. The
 * functions keep no state, and the trimming ones return views into the caller's text.
 */
#include "text/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "text/utf8_step.h"

namespace kvn {

Utf8Step utf8_step(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) return {1, true, false};
    std::size_t need = 0;
    // Bounds for the second byte. Some lead bytes narrow them, which excludes bad code points
    // without decoding them first.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        // A lower second byte after E0 would spell a value below U+0800, which has a shorter form.
        if (lead == 0xE0) lo = 0xA0;
        // ED followed by A0 or more would be a surrogate, U+D800 to U+DFFF.
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        // Below 90 the value would fit in three bytes.
        if (lead == 0xF0) lo = 0x90;
        // Above 8F the value would pass U+10FFFF.
        if (lead == 0xF4) hi = 0x8F;
    } else {
        // A stray continuation byte, C0, C1 or F5 and above can start nothing, so just this byte
        // is skipped.
        return {1, false, false};
    }
    for (std::size_t k = 1; k <= need; ++k) {
        // The text ends inside a sequence that was fine so far. E2 82 at the end gives length 2
        // with cut set, so a caller can tell an unfinished character from a wrong one.
        if (i + k >= s.size()) return {k, false, true};
        const std::uint8_t b = byte(i + k);
        const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        // The offending byte is not counted, because it may start a character itself: E2 41 gives
        // length 1, and the next step reads "A".
        if (!ok) return {k, false, false};
    }
    return {need + 1, true, false};
}

namespace {

// Length of the well-formed sequence at `i`, or 0 with `bad` set to the length of the
// maximal ill-formed subpart (at least 1).
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
    const Utf8Step step = utf8_step(s, i);
    bad = step.length;
    return step.valid ? step.length : 0;
}

// Expects a length that utf8_sequence has approved and checks nothing itself. The masks strip the
// marker bits: E2 82 AC becomes 0x2000 | 0x80 | 0x2C = U+20AC.
std::uint32_t decode_at(std::string_view s, std::size_t i, std::size_t len) {
    const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i + k])); };
    switch (len) {
        case 1: return b(0);
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

}  // namespace

bool is_unicode_space(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// `pos` must lie before the end of the text, as the first byte is read unchecked. A U+FFFD result
// is ambiguous, since the text may also contain that character; append_debug_escaped shows how to
// tell the two apart.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
    std::size_t bad = 0;
    const std::size_t len = utf8_sequence(text, pos, bad);
    if (len == 0) {
        pos += bad;
        return U'\uFFFD';
    }
    const char32_t c = decode_at(text, pos, len);
    pos += len;
    return c;
}


// Picks the shortest form by range and does not check the value: a surrogate or a number above
// U+10FFFF would come out as ill-formed UTF-8.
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



std::u32string to_u32(std::string_view utf8) {
    std::u32string out;
    // Each step consumes at least one byte and yields one character, so this is an upper bound.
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

bool is_valid_utf8(std::string_view bytes) {
    std::size_t bad = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        // Plain ASCII eight bytes at a time: most names are.
        std::uint64_t word;
        // The mask picks the top bit of each of the eight bytes, so byte order does not matter.
        // memcpy permits the read at an unaligned address, and the size test before it keeps the
        // read inside the text.
        if (i + 8 <= bytes.size() && (std::memcpy(&word, bytes.data() + i, 8), (word & 0x8080808080808080u) == 0)) {
            i += 8;
            continue;
        }
        const std::size_t len = utf8_sequence(bytes, i, bad);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t bad = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = utf8_sequence(bytes, i, bad);
        if (len == 0) {
            // This is U+FFFD in UTF-8. One bad byte can grow to three, so the result may be longer
            // than the reserved size.
            out += "\xEF\xBF\xBD";
            i += bad;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string_view trim_ascii_space(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    // Text made up of blanks has to leave here, because substr throws for a start beyond the end.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t bad = 0;
    // Starting with begin at the end and end at 0 makes text without any visible character come
    // out empty. For " a " the scan leaves begin 1 and end 2.
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8_sequence(text, i, bad);
        const std::size_t step = len == 0 ? bad : len;
        // Ill-formed bytes count as content and are kept. The len test also keeps decode_at away
        // from them.
        if (len == 0 || !is_unicode_space(decode_at(text, i, len))) {
            begin = std::min(begin, i);
            end = i + step;
        }
        i += step;
    }
    return begin >= end ? std::string_view() : text.substr(begin, end - begin);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void append_debug_escaped(std::string& out, std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const char32_t c = decode_utf8(bytes, pos);
        // A replacement character that the bytes did not spell out stands for bad bytes.
        if (c == U'\uFFFD' && bytes.substr(start, pos - start) != "\xEF\xBF\xBD") {
            for (std::size_t i = start; i < pos; ++i)
                fmt::format_to(std::back_inserter(out), "\\x{:02X}", static_cast<unsigned char>(bytes[i]));
            continue;
        }
        switch (c) {
            case U'"': out += "\\\""; break;
            case U'\\': out += "\\\\"; break;
            case U'\n': out += "\\n"; break;
            case U'\r': out += "\\r"; break;
            case U'\t': out += "\\t"; break;
            case U'\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(c));
                } else {
                    out.append(bytes.substr(start, pos - start));
                }
        }
    }
}

}  // namespace kvn
