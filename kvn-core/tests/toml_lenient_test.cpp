/*
 * Feeds damaged TOML to parse_toml_lenient, which removes one line at a time until the rest
 * parses, and checks the surviving table together with the list of removed lines. When a limit on
 * removals or on work is reached, it gives up altogether: the table is empty and the only problem
 * is "*". The last tests cover the two text helpers that shorten such entries and join them for a
 * log line.
 */
#include "config/toml_lenient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvn {
namespace {

using Items = std::vector<std::string>;

TEST(TomlLenient, IntactTextParsesWithoutProblems) {
    const auto result = parse_toml_lenient("a = 1\n[t]\nb = \"x\"\n");
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.table["a"].value<int64_t>(), 1);
    EXPECT_EQ(result.table["t"]["b"].value<std::string>(), "x");
}

TEST(TomlLenient, DropsTheBrokenLinesAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::string text;
        Items problems;
        std::vector<std::string> keys;  // keys that survive
    };
    // Removal goes on until the text parses, so one fault can cost several lines: once "list = ["
    // is gone, the "1," below it is a fault of its own and goes too, while c and d survive as
    // top-level keys. Of a repeated key the later line is dropped. Problems are reported trimmed
    // and in German quotation marks.
    const std::vector<Case> cases = {
        {"a doubled equals sign", "a = 1\nb = 2\nc = 3\nd = 4\nsize_percent == 120\ne = 5\n",
         {"\u201Esize_percent == 120\u201C"}, {"a", "b", "c", "d", "e"}},
        {"two broken lines, in order of removal", "a = 1\nthis is not toml\nb = 2\nc = = 3\n",
         {"\u201Ethis is not toml\u201C", "\u201Ec = = 3\u201C"}, {"a", "b"}},
        {"an array opened on line 3 and never closed", "a = 1\nb = 2\nlist = [\n  1,\nc = 3\nd = 4\n",
         {"\u201Elist = [\u201C", "\u201E1,\u201C"}, {"a", "b", "c", "d"}},
        {"a string opened and never closed", "a = 1\ns = \"\"\"never\nb = 2\nc = 3\n",
         {"\u201Es = \"\"\"never\u201C"}, {"a", "b", "c"}},
        {"white space around the line is not reported", "a = 1\n   \t!!! \t\nb = 2",
         {"\u201E!!!\u201C"}, {"a", "b"}},
        {"a repeated key", "a = 1\na = 2\nb = 3\n", {"\u201Ea = 2\u201C"}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parse_toml_lenient(c.text);
        EXPECT_EQ(result.problems, c.problems);
        std::vector<std::string> keys;
        // A toml::table iterates in sorted key order, so the expected keys are listed
        // alphabetically, not by their place in the text.
        for (const auto& [key, value] : result.table) keys.emplace_back(key.str());
        EXPECT_EQ(keys, c.keys);
    }
}

TEST(TomlLenient, WalkBackRemovesTheOpeningLineRatherThanWhereTheReaderStopped) {
    // The reader stops at "c = 3" inside the array; removing "c = 3" would not help.
    const auto result = parse_toml_lenient("a = 1\nb = 2\nlist = [\nc = 3\nd = 4\n");
    EXPECT_EQ(result.problems, Items{"\u201Elist = [\u201C"});
    EXPECT_EQ(result.table["c"].value<int64_t>(), 3);
    EXPECT_EQ(result.table["d"].value<int64_t>(), 4);
}

TEST(TomlLenient, DroppedLineIsCutToFortyCharactersWithoutEllipsis) {
    // Four characters before the x's leave room for 36 of them in 40. The "ä" takes two bytes, so
    // counting bytes would leave only 35.
    const std::string line = "ä = " + std::string(60, 'x') + " broken";
    const auto result = parse_toml_lenient("a = 1\n" + line + "\n");
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0], "\u201E\u00E4 = " + std::string(36, 'x') + "\u201C");
}

TEST(TomlLenient, GivesUpAfterTheHundredthRemoval) {
    std::string text;
    // With 101 broken lines one is still left after the hundredth removal. Giving up also discards
    // the intact "good" line, instead of returning what could be read so far.
    for (int i = 0; i < 101; ++i) text += "k" + std::to_string(i) + " = = " + std::to_string(i) + "\n";
    text += "good = 1\n";
    const auto result = parse_toml_lenient(text);
    EXPECT_TRUE(result.table.empty());
    EXPECT_EQ(result.problems, Items{"*"});

    // 99 broken lines still parse.
    std::string fewer;
    for (int i = 0; i < 99; ++i) fewer += "k" + std::to_string(i) + " = = 1\n";
    fewer += "good = 1\n";
    const auto kept = parse_toml_lenient(fewer);
    EXPECT_EQ(kept.problems.size(), 99u);
    EXPECT_EQ(kept.table["good"].value<int64_t>(), 1);
}

TEST(TomlLenient, BudgetBoundsTheWork) {
    // Lines of plain keys whose text adds up to the wanted size.
    const auto filler = [](std::size_t bytes) {
        // Stops at the first line that reaches the size, so the text is at least `bytes` long and
        // at most one line longer.
        std::string text;
        const std::string value(200, 'v');
        for (std::size_t i = 0; text.size() < bytes; ++i) {
            text += "k" + std::to_string(i) + " = \"" + value + "\"\n";
        }
        return text;
    };
    {
        SCOPED_TRACE("9000000 bytes: removing one line costs more than the budget");
        const auto result = parse_toml_lenient("broken line\n" + filler(9'000'000));
        EXPECT_TRUE(result.table.empty());
        EXPECT_EQ(result.problems, Items{"*"});
    }
    // Shared by the next two blocks: at this size one removal fits the budget and a second one
    // does not, although both texts stay far below the limit on removals.
    const std::string big = filler(5'000'000);
    {
        SCOPED_TRACE("5000000 bytes: only the broken line goes");
        const auto result = parse_toml_lenient(big + "broken line\nz = 1\n");
        EXPECT_EQ(result.problems, Items{"\u201Ebroken line\u201C"});
        EXPECT_EQ(result.table["k0"].value<std::string>(), std::string(200, 'v'));
        EXPECT_EQ(result.table["z"].value<int64_t>(), 1);
    }
    {
        SCOPED_TRACE("5000000 bytes with a second broken line");
        const auto result = parse_toml_lenient("broken one\n" + big + "broken two\n");
        EXPECT_TRUE(result.table.empty());
        EXPECT_EQ(result.problems, Items{"*"});
    }
}

TEST(TomlLenient, LowerLimitsAreHonoured) {
    // With no free candidates, only lines that open something are tried above the error.
    LenientLimits limits;
    limits.free_candidates = 0;
    const auto result = parse_toml_lenient("a = 1\nb = 2\nlist = [\nc = 3\n", limits);
    // The intact lines a and b also stand above the error, but they open nothing and are passed
    // over.
    EXPECT_EQ(result.problems, Items{"\u201Elist = [\u201C"});

    // Back to the defaults, so that the next check depends on max_removed alone.
    limits = {};
    limits.max_removed = 2;
    // Two removals would leave the intact "z = 1", yet the result is "*": reaching max_removed
    // already counts as giving up, so the removals must stay below it.
    EXPECT_EQ(parse_toml_lenient("x x\ny y\nz = 1\n", limits).problems, Items{"*"});
}

TEST(TomlLenient, ShortenTextCountsCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // The ellipsis comes on top of `max`: "abcd" cut to 3 gives four characters. A text of exactly
    // `max` characters is left as it is, even where it has more bytes, as "äöüß" with 4 characters
    // in 8 bytes.
    const std::vector<Case> cases = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc\u2026"},
        {"äöüß", 4, "äöüß"},
        {"äöüß", 2, "äö\u2026"},
        {"😀😀😀", 1, "😀\u2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(shorten_text(c.text, c.max), c.expected) << c.text;
}

TEST(TomlLenient, FormatSkippedKeys) {
    EXPECT_EQ(format_skipped_keys(Items{}), "");
    EXPECT_EQ(format_skipped_keys(Items{"size_percent"}), "size_percent");
    EXPECT_EQ(format_skipped_keys(Items{"a", "other_roots (1/3)", "b.c"}), "a, other_roots (1/3), b.c");

    // Ten entries are shown and the rest only counted: 12 - 10 = 2.
    Items twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back("k" + std::to_string(i));
    EXPECT_EQ(format_skipped_keys(twelve), "k1, k2, k3, k4, k5, k6, k7, k8, k9, k10 \u2026 und 2 weitere");

    // 72 characters with its quotation marks. Each entry is cut to 60, here the opening mark and
    // 59 letters, so the closing mark is lost; the entry after it is not affected.
    const std::string long_item = "\u201E" + std::string(70, 'y') + "\u201C";
    EXPECT_EQ(format_skipped_keys(Items{long_item, "z"}), "\u201E" + std::string(59, 'y') + "\u2026, z");

    // Raw text of the file, escaped for the log line it goes into.
    EXPECT_EQ(format_skipped_keys(Items{"\u201E\x1B[2J\x07root = \"x\nkaputt\u201C"}),
              "\u201E\\u{1b}[2J\\u{7}root = \\\"x\\nkaputt\u201C");
}

}  // namespace
}  // namespace kvn
