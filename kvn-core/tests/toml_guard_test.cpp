#include "config/toml_guard.h"

#include "config/config_load.h"
#include "config/toml_lenient.h"
#include "config/toml_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "python_toml_check.h"
#include "test_support.h"

namespace kvn {
namespace {

// Letters where no TOML allows them, among them those the TOML library cannot test for white
// space: a clear error at the letter's own place, or the library's error where it stops first.
TEST(TomlGuard, LettersOutsideStringsAreErrorsAtTheirPlace) {
    struct Case {
        std::string text;
        std::string description;
        std::uint32_t line;
        std::uint32_t column;
    };
    const std::vector<Case> cases = {
        {"size_percent =\u00E0 100\n", "unexpected character '\u00E0' (U+00E0)", 1, 15},
        {"size_percent = 100\u00E0\n", "unexpected character '\u00E0' (U+00E0)", 1, 19},
        {"a = 1\nk \u0499= 2\n", "unexpected character '\u0499' (U+0499)", 2, 3},
        {"a = \"x\"\u00A1\n", "unexpected character '\u00A1' (U+00A1)", 1, 8},
        {"a = [1, \u3041]\n", "unexpected character '\u3041' (U+3041)", 1, 9},
        {"a = \"\"\"\\\u00E0\"\"\"\n", "unexpected character '\u00E0' (U+00E0)", 1, 9},
        {"a = \"\"\"x\\ \u00E0\"\"\"\n", "unexpected character '\u00E0' (U+00E0)", 1, 11},
        // An escape earlier on the line moves no column of a later error.
        {"a = \"\"\"x\\\n\u00E0\"\"\" \u00E0\n", "unexpected character '\u00E0' (U+00E0)", 2, 6},
        // The library reads a bare value ahead, quotes and all, before it stops at a fault.
        {"a = 1\"\u00E0\"\n", "", 1, 6},
        {"d = 1979-05-27 0#\u00E0\n", "", 1, 5},
        // An earlier fault is reported first, as always.
        {"a = = 1\nb =\u00E0 2\n", "", 1, 5},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_toml(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text;
        if (!c.description.empty()) {
            EXPECT_EQ(parsed.error().description, c.description) << c.text;
        }
        EXPECT_EQ(parsed.error().line, c.line) << c.text;
        EXPECT_EQ(parsed.error().column, c.column) << c.text;
    }
}

TEST(TomlGuard, LettersInStringsAndCommentsReadAsAnotherReaderReadsThem) {
    const std::vector<std::string> texts = {
        "a = \"\u00E0\u0499\u3041\" # \u00E0 \u00A1\n",
        "'k\u00E0' = '\u00E0'\n[t.\"\u00E0\"]\nb = ['\u00E0', \"\u00A1\"]\n",
        "a = \"\"\"one\\\n  \u00E0two\\\n\n\t\u3041\"\"\"\nb = '''\n\u00E0'''\n",
        "a = { b = \"\u00E0\", c.\"\u00E0\" = 1 }\n",
        "n = 1.5# \u00E0\nm = -2 # \u00E0\n",
    };
    for (const std::string& text : texts) ASSERT_TRUE(parse_toml(text).has_value()) << text;
    for (const std::string& verdict : test::python_reads_like_us(texts)) EXPECT_EQ(verdict, "ok");
    EXPECT_FALSE(guard_toml_text(texts[0]).text.has_value()) << "a text without such a letter is not copied";
}

TEST(TomlGuard, ADamagedSettingsFileLosesOnlyTheDamagedLine) {
    const auto lenient =
        parse_toml_lenient("root = \"/daten\"\nsize_percent =\u00E0 100\nicon_size_percent = 120 # gr\u00F6\u00DFer\n");
    EXPECT_EQ(lenient.problems, std::vector<std::string>{"\u201Esize_percent =\u00E0 100\u201C"});
    EXPECT_EQ(lenient.table["root"].value<std::string>(), "/daten");
    EXPECT_EQ(lenient.table["icon_size_percent"].value<int64_t>(), 120);

    test::TempDir dir;
    test::write_file(dir / "config.toml", "root = \"/daten\"\nsize_percent = 1\u04000\n");
    const auto loaded = load_config(dir / "config.toml");
    ASSERT_FALSE(loaded.has_value());
    EXPECT_NE(loaded.error().message.find("U+0400"), std::string::npos) << loaded.error().message;
}

}  // namespace
}  // namespace kvn
