#include "sort/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {
namespace {

int sign(std::strong_ordering o) { return o < 0 ? -1 : o > 0 ? 1 : 0; }

std::string key_of(std::string_view name) {
    std::string key;
    append_natural_key(key, name);
    return key;
}

// What the keys promise: key byte order, then the plain bytes of the names.
int key_order(std::string_view a, std::string_view b) {
    int c = key_of(a).compare(key_of(b));
    if (c == 0) c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

struct Case {
    const char* a;
    const char* b;
    int expected;  // natural_compare(a, b)
};

TEST(NaturalCompare, DigitsAccentsCaseAndTies) {
    const Case cases[] = {
        // digit runs read as numbers
        {"a9", "a10", -1},
        {"a1", "a01", -1},
        {"a01", "a2", -1},
        {"0", "00", -1},
        {"00", "000", -1},
        {"000", "1", -1},
        {"Foto 7 (2)", "Foto 7 (10)", -1},
        {"v1.10.0", "v1.9.9", 1},
        {"x99999999999999999999999999", "x100000000000000000000000000", -1},  // beyond 64 bits
        {"x123456789012345678901234567891", "x123456789012345678901234567890", 1},
        {"x0000000000000000000000000000007", "x8", -1},
        {"x0000000000000000000000000000007", "x007", 1},  // same value, more zeros later
        {"1", "a", -1},  // a digit against a letter compares as characters
        {"a1", "a!", 1},
        {"a1b", "a1", 1},
        // case
        {"ABC", "abd", -1},
        {"B", "a", 1},
        {"Apfel", "apfel", -1},  // equal without case: plain bytes decide
        // accents fold to their base letter, then bytes decide
        {"apfel", "Äpfel", -1},
        {"Äpfel", "Apfel", 1},
        {"Äpfel", "apfelb", -1},
        {"Ölfass", "Oma", -1},
        {"Straße", "strasse", -1},  // ß is one s: "strase"
        {"ſ", "s", 1},
        {"Łódź", "lodz", 1},
        {"Łódź", "lodzz", -1},
        {"Æble", "æble", -1},  // Æ has no base letter, only its lower case
        {"æ", "z", 1},
        {"İzmir", "izmir", 1},
        {"Яблоко", "яблоко", -1},
        {"ÿ", "Ÿ", -1},  // both fold to y; C3 BF before C5 B8
        // combining marks and U+0370–U+037F are skipped
        {"Re\u0301sume\u0301", "Resume", 1},
        {"ae\u0301b", "aec", -1},
        {"a\u0375b", "ac", -1},
        {"a\u0301", "a", 1},
        {"\u0301", "", 1},
        // plain ties
        {"", "", 0},
        {"", "a", -1},
        {"Dokument", "Dokument", 0},
        // bad bytes fold as U+FFFD
        {"a\xff", "a\xfe", 1},
        {"a\xff", "a\uFFFD", 1},
        {"x\xcc", "x", 1},  // a cut-off mark lead byte is skipped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(natural_compare(c.a, c.b)), c.expected) << c.a << " <> " << c.b;
        EXPECT_EQ(sign(natural_compare(c.b, c.a)), -c.expected) << c.b << " <> " << c.a;
        EXPECT_EQ(key_order(c.a, c.b), c.expected) << "key of " << c.a << " <> " << c.b;
    }
}

TEST(NaturalCompare, KeysAgreeWithTheComparisonOnRandomNames) {
    // Pieces that stress every branch: digit runs with zeros, case, accents, marks, Greek
    // letters of the skipped block, multi-byte letters, a sign that folds to ASCII, bad bytes.
    const std::vector<std::string> pieces = {
        "0", "00", "1", "7", "10", "0010", "99", "123456789012", "a", "A", "b", "z", "Z", " ", ".", "-",
        "_", "~", "é", "É", "e\u0301", "\u0301", "\u0375", "ß", "ss", "Æ", "æ", "×", "ÿ", "İ", "ı", "Ø",
        "Ω", "ω", "Я", "\u212A", "k", "\u00B2", "\xff", "\xcc", "\xe2\x82", "日", "😀",
        // Digit runs around 255, where a key's digit lengths take more than one byte.
        std::string(254, '3'), std::string(255, '3'), "0" + std::string(255, '3'), std::string(300, '9')};
    std::mt19937 rng(1234);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1), length(0, 6);
    auto make = [&] {
        std::string s;
        for (std::size_t n = length(rng); n > 0; --n) s += pieces[pick(rng)];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string a = make(), b = make();
        if (i % 4 == 0) b = a + make();  // common prefixes are the hard part
        ASSERT_EQ(key_order(a, b), sign(natural_compare(a, b))) << '"' << a << "\" <> \"" << b << '"';
    }
}

TEST(NaturalSort, TextsInTheNaturalOrderStablyOnOneThreadAndInParts) {
    // Many repeats and long shared prefixes, so that ties go deep into the keys.
    std::mt19937 rng(99);
    std::vector<std::string> storage;
    for (int i = 0; i < 20000; ++i) {
        std::string s = (i % 3 ? "Projekt Übersicht " : "projekt ubersicht ");
        s += std::string(rng() % 3, '0') + std::to_string(rng() % 500);
        if (rng() % 2) s += " Entwurf " + std::to_string(rng() % 20) + (rng() % 2 ? ".pdf" : ".PDF");
        storage.push_back(std::move(s));
    }
    std::vector<std::string_view> expected(storage.begin(), storage.end());
    std::stable_sort(expected.begin(), expected.end(),
                     [](std::string_view a, std::string_view b) { return natural_compare(a, b) < 0; });
    for (std::size_t budget : {1u, 4u}) {
        std::vector<std::string_view> texts(storage.begin(), storage.end());
        natural_sort(texts, budget);
        ASSERT_EQ(texts.size(), expected.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Equal texts must also keep their order: compare where they live.
            ASSERT_EQ(texts[i].data(), expected[i].data()) << "budget " << budget << " at " << i;
        }
    }
}

TEST(FoldSortChar, TableLettersLatin1AndTheUnicodeMapping) {
    const std::pair<char32_t, char32_t> cases[] = {
        {U'A', U'a'},        {U'\\', U'\\'},      {U'À', U'a'},  {U'Ç', U'c'}, {U'Æ', U'æ'},  {U'Ð', U'ð'},
        {U'Þ', U'þ'},        {U'×', U'×'},        {U'÷', U'÷'},  {U'ß', U's'}, {U'ÿ', U'y'},  {U'\u00B5', U'\u00B5'},
        {U'Ĳ', U'ĳ'},        {U'ĸ', U'ĸ'},        {U'Ŋ', U'ŋ'},  {U'Œ', U'œ'}, {U'œ', U'œ'},  {U'ſ', U's'},
        {U'İ', U'i'},        {U'ı', U'i'},        {U'Ž', U'z'},  {U'Ω', U'ω'}, {U'Ǆ', U'ǆ'},  {U'\u212A', U'k'},
        {U'\U00010400', U'\U00010428'},
    };
    for (auto [in, out] : cases) EXPECT_EQ(fold_sort_char(in), out) << std::hex << static_cast<unsigned>(in);
}

TEST(FoldSortChar, OneCharacterIsTheFullLowerCaseMappingAboveTheTable) {
    // The fold relies on the full mapping giving a single character from U+0180 on.
    for (char32_t c = 0x180; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::u32string full;
        append_lowercase_char(full, c);
        ASSERT_EQ(full.size(), 1u) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(full[0], fold_sort_char(c)) << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace kvn
