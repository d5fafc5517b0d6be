/*
 * Checks the path from a settings file's raw bytes to text: decoding with a verdict on whether the
 * bytes were well formed, flattening a TOML error into one log line, and reading from disk.
 * Decoding and formatting run on byte strings in memory; only the last test touches files, in a
 * temporary folder.
 */
#include "config/settings_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace kvn {
namespace {

using namespace std::string_literals;

// Writes each 16-bit unit low byte first, so € (U+20AC) becomes AC 20. Units are not checked for
// pairing, which lets the cases build lone surrogates.
std::string utf16le(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

std::string utf16be(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        out += static_cast<char>(unit >> 8);
        out += static_cast<char>(unit & 0xFF);
    }
    return out;
}

TEST(SettingsText, DecodeTextFile) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        bool well_formed;
    };
    // Damaged bytes are read as Windows-1252 unless a UTF-8 mark or a correct multi-byte sequence
    // speaks for UTF-8; then only the bad bytes become U+FFFD. Some literals are split because a
    // hex escape swallows every hex digit after it: F1 followed by the letter a would be one
    // escape.
    const std::vector<Case> cases = {
        {"empty", "", "", true},
        {"one byte", "a", "a", true},
        {"UTF-8", "sort = \"größe\"\n", "sort = \"größe\"\n", true},
        {"UTF-8 with its mark", "\xEF\xBB\xBFr = 1", "r = 1", true},
        {"only the UTF-16 mark", "\xFF\xFE", "", true},
        {"UTF-16 mark and an odd byte", "\xFF\xFE" "r", "", false},
        {"UTF-16 LE with mark", "\xFF\xFE" + utf16le(u"r = \"ä€\""), "r = \"ä€\"", true},
        {"UTF-16 BE with mark", "\xFE\xFF" + utf16be(u"r = \"ä€\""), "r = \"ä€\"", true},
        {"UTF-16 LE without mark", utf16le(u"r = 1\n"), "r = 1\n", true},
        {"UTF-16 BE without mark", utf16be(u"r = 1\n"), "r = 1\n", true},
        {"UTF-16 LE starting with U+00FF is no mark", utf16le(u"\u00FFx"), "\u00FFx", true},
        {"UTF-16 surrogate pair", utf16le(u"a\U0001F600"), "a\U0001F600", true},
        {"UTF-16 lone low surrogate", utf16le(u"a\xDC00" "b"), "a\uFFFDb", false},
        {"UTF-16 high surrogate before a letter", utf16le(u"a\xD800" "b"), "a\uFFFDb", false},
        {"UTF-16 odd length", utf16le(u"ab") + "c", "ab", false},
        {"Latin-1 ñ", "name = \"Espa\xF1" "a\"", "name = \"España\"", false},
        {"Windows-1252 specials", "\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF", "€\u0081\u008D\u008F\u0090\u009DŸ\u00A0ÿ",
         false},
        {"damaged UTF-8 beside correct UTF-8", "ä\xFFö", "ä\uFFFDö", false},
        {"damaged UTF-8 with a mark", "\xEF\xBB\xBF" "ä\xC3", "ä\uFFFD", false},
        {"a correct replacement character counts as UTF-8", "\xEF\xBF\xBD\xFF", "\uFFFD\uFFFD", false},
        {"a truncated sequence alone is Windows-1252", "a\xC3", "aÃ", false},
        {"two zero bytes are UTF-8", "\0\0"s, "\0\0"s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText decoded = decode_text_file(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.well_formed, c.well_formed);
    }
}

// One log line: the reader's lines joined, each cut, control characters escaped.
TEST(SettingsText, FormatTomlErrorGivesOneLine) {
    const std::string long_line(130, 'e');
    // The 130 characters are cut to 120 plus an ellipsis, while the short line before it stays
    // whole: the limit applies to each line, not to the joined text.
    EXPECT_EQ(format_toml_error("short\n" + long_line + "\n"), "short " + std::string(120, 'e') + "\u2026");
    EXPECT_EQ(format_toml_error("one\r\ntwo"), "one two");
    // The escape already spelled out by the reader is left as it is. The raw bytes 1B and 07 are
    // escaped, C2 9B is the control character U+009B, and FF, which is not UTF-8, is shown as a
    // byte.
    EXPECT_EQ(format_toml_error("saw '\\u001B' in 'a\x1B]0;x\x07\xC2\x9B\xFF'\nat line 2, column 1"),
              "saw '\\u001B' in 'a\\u{1b}]0;x\\u{7}\\u{9b}\\xFF' at line 2, column 1");
    EXPECT_EQ(format_toml_error("key \"a\" und \u201Eb\u201C"), "key \"a\" und \u201Eb\u201C");
    EXPECT_EQ(format_toml_error(""), "");
}

TEST(SettingsText, ReadSettingsFile) {
    test::TempDir dir;
    test::write_file(dir / "position.toml", "x = 1\n");
    EXPECT_EQ(read_settings_file(dir / "position.toml").value(), "x = 1\n");

    // A missing file has its own error kind, so a caller can tell it from one that exists but
    // cannot be read.
    EXPECT_EQ(read_settings_file(dir / "missing.toml").error().kind, IoErrorKind::not_found);
    EXPECT_FALSE(read_settings_file(dir.path()).has_value()) << "a folder in the file's place";

    // A pipe in the file's place is refused instead of waiting for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.toml").c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears. None does here, so
    // without the refusal this test would hang rather than fail.
    EXPECT_EQ(read_settings_file(dir / "pipe.toml").error().kind, IoErrorKind::invalid_input);
}

}  // namespace
}  // namespace kvn
