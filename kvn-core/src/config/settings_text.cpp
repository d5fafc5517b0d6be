/*
 * Turns the bytes of a settings file into UTF-8 text and TOML reader errors into short messages.
 * decode_text_file tries the encodings in a fixed order, UTF-16, intact UTF-8, damaged UTF-8 and
 * last Windows-1252, which takes whatever the others left. Errors go a separate way:
 * toml_parse_error_text puts the position on a second line, and format_toml_error folds such a
 * text into one line. The functions share no state between calls.
 */
#include "config/settings_text.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>

#include "config/toml_lenient.h"
#include "io/whole_file.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// Indexed by the byte minus 0x80. Entries such as 0x0081 keep their own value, so each of the 32
// bytes has a result.
constexpr std::array<char16_t, 32> windows_1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

DecodedText decode_utf16(std::string_view bytes, bool little_endian, std::size_t start) {
    DecodedText out;
    out.well_formed = bytes.size() % 2 == 0;
    const auto unit_at = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<std::uint8_t>(bytes[i]);
        const auto b = static_cast<std::uint8_t>(bytes[i + 1]);
        return static_cast<char16_t>(little_endian ? (a | (b << 8)) : ((a << 8) | b));
    };
    // Leaves out an odd last byte so that unit_at never reads past the end: with 7 bytes and start
    // 2, end is 6.
    const std::size_t end = bytes.size() - (bytes.size() - start) % 2;
    out.text.reserve(end - start);
    for (std::size_t i = start; i < end; i += 2) {
        const char16_t unit = unit_at(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 2 < end) {
            const char16_t next = unit_at(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                append_utf8(out.text, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(next) - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // An unpaired half; the unit after a lone high half is decoded afresh.
            append_utf8(out.text, U'\uFFFD');
            out.well_formed = false;
            continue;
        }
        append_utf8(out.text, unit);
    }
    return out;
}

// Whether a correct multi-byte sequence stands among the valid stretches: then the bytes are
// damaged UTF-8 rather than a single-byte encoding.
bool holds_utf8_beyond_ascii(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        const char32_t c = decode_utf8(bytes, pos);
        if (c < 0x80) continue;
        // Bad bytes also decode to U+FFFD, so the bytes passed over must tell a replacement
        // character that really stands in the file from damage.
        if (c != U'\uFFFD' || bytes.substr(start, pos - start) == "\xEF\xBF\xBD") return true;
    }
    return false;
}

std::string decode_windows_1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Outside 0x80 to 0x9F the byte is the code point: 0xE4 becomes U+00E4, while 0x80 goes
        // through the table to U+20AC.
        append_utf8(out, byte >= 0x80 && byte <= 0x9F ? windows_1252_high[byte - 0x80] : char32_t(byte));
    }
    return out;
}

}  // namespace

DecodedText decode_text_file(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto first = static_cast<std::uint8_t>(bytes[0]);
        const auto second = static_cast<std::uint8_t>(bytes[1]);
        if (first == 0xFF && second == 0xFE) return decode_utf16(bytes, true, 2);
        if (first == 0xFE && second == 0xFF) return decode_utf16(bytes, false, 2);
        // No mark, but a zero in one half of the first unit gives the byte order. This must come
        // before the UTF-8 check: a zero byte is valid UTF-8, so plain ASCII stored as UTF-16
        // would pass there with a zero beside each letter.
        if (first != 0 && second == 0) return decode_utf16(bytes, true, 0);
        if (first == 0 && second != 0) return decode_utf16(bytes, false, 0);
    }
    if (is_valid_utf8(bytes)) {
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        return {std::string(bytes), true};
    }
    // A file with an intact "ä" and one broken byte ends here. Taken as Windows-1252, its two
    // bytes for "ä" would turn into "Ã¤".
    if (holds_utf8_beyond_ascii(bytes)) {
        std::string text = lossy_utf8(bytes);
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        return {std::move(text), false};
    }
    return {decode_windows_1252(bytes), false};
}

std::string format_toml_error(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    while (true) {
        const std::size_t end = message.find('\n');
        std::string_view part = message.substr(0, end);
        if (part.ends_with('\r')) part.remove_suffix(1);
        const std::string line = shorten_text(part, 120);
        // The space goes only between lines that have text, so blank lines leave no gaps and the
        // result never starts with one.
        if (!line.empty() && !out.empty()) out += ' ';
        // Control characters a key of the file brought in are escaped; the reader's quotes stay.
        for (std::size_t pos = 0; pos < line.size();) {
            const std::size_t start = pos;
            const char32_t c = decode_utf8(line, pos);
            const std::string_view spelled = std::string_view(line).substr(start, pos - start);
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
                fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(c));
            } else if (c == U'\uFFFD' && spelled != "\xEF\xBF\xBD") {
                append_debug_escaped(out, spelled);  // bytes that are no UTF-8
            } else {
                out += spelled;
            }
        }
        if (end == std::string_view::npos) break;
        message.remove_prefix(end + 1);
    }
    return out;
}

std::string toml_parse_error_text(const TomlParseError& error) {
    if (error.line == 0) return error.description;
    return fmt::format("{}\nat line {}, column {}", error.description, error.line, error.column);
}

IoResult<std::string> read_settings_file(const std::filesystem::path& path) {
    return read_whole_file(path, WholeFileRead{settings_file_max_bytes});
}

}  // namespace kvn
