#include "search/search_match.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "search/search_fold.h"
#include "search/search_query.h"
#include "text/utf8.h"

namespace kvn {
namespace {

struct RankCase {
    const char* typed;
    const char* text;
    int rank;
};

int rank_of(const char* typed, const char* text, bool fuzzy) {
    const auto query = prepare_search(typed, fuzzy);
    EXPECT_TRUE(query) << typed;
    if (!query) return -1;
    return matches_search_text(*query, text);
}

TEST(SearchMatch, PlainRanks) {
    const RankCase cases[] = {
        {"pro dok", "Projekt-Dokumente", 0},
        {"pro dok", "Mein Projekt Dokument", 1},
        {"pro dok", "Dokumente", 255},       // one word missing
        {"dok pro", "Projekt-Dokumente", 1},  // the prefix is the first word
        {"b*d", "bad", 0},
        {"b*d", "abcd", 1},
        {"b*d", "db", 255},                 // pieces in order only
        {"*", "Bericht.pdf", 0},
        {"*", "", 0},
        {"**richt", "Bericht", 1},          // prefix "richt"
        {"a**b", "ab", 0},                  // empty pieces match anywhere
        {"BERICHT", "bericht 2024.pdf", 0},  // case
        {"bericht", "JAHRESBERICHT", 1},
        {"  pro \t dok  ", "Projekt-Dokumente", 0},
        {"pro\u00A0dok", "Mein Projekt Dokument", 1},  // no-break space separates words
        {"dokumente", "Dokument", 255},
        {"ÄRGER", "ärgerlich", 0},         // non-ASCII lower-casing
        {"σοφ", "ΣΟΦΊΑ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(rank_of(c.typed, c.text, false), c.rank) << c.typed << " / " << c.text;
}

TEST(SearchMatch, AccentsAreComposedButNeverRemoved) {
    const RankCase cases[] = {
        {"é", "cafe\u0301", 1},          // stored decomposed
        {"E\u0301", "café", 1},          // typed decomposed, upper case
        {"cafe\u0301", "CAFÉ", 0},
        {"e", "café", 255},               // a plain e does not match é
        {"cafe", "café", 255},
        {"n\u0303", "España", 1},
        {"o\u0308\u0301", "ö\u0301", 0},  // only the first mark is absorbed
        {"o\u0308\u0301", "ö", 255},
        {"x\u0301", "x\u0301", 0},        // letters outside the table keep their mark
        {"c\u0300", "c\u0300", 0},        // a pair the table leaves alone
    };
    for (const auto& c : cases) EXPECT_EQ(rank_of(c.typed, c.text, false), c.rank) << c.typed << " / " << c.text;
    // With fuzzy search too, é and e stay different letters.
    EXPECT_EQ(rank_of("cafe", "café", true), 255);
}

TEST(SearchMatch, LettersWithTwoLowerCaseFormsMatchEitherForm) {
    const RankCase cases[] = {
        {"ΟΔΟΣ", "ΟΔΟΣ.txt", 0},          // typed as shown: σ before the dot, ς at the end
        {"οδος", "ΟΔΟΣ.txt", 0},
        {"οδοσ", "οδος λίθος", 0},
        {"ΟΔΟΣ Λ", "οδος λίθος", 0},
        {"ΣΟΦ", "σοφία", 0},
        {"istanbul", "İstanbul", 0},
        {"İSTANBUL", "istanbul", 0},
        {"İst", "I\u0307stanbul", 0},     // a dotted I stored decomposed
        {"ist", "Kri\u0307st", 1},
        {"ı", "Istanbul", 255},           // the dotless ı stays its own letter
        {"οδος", "οδός", 255},             // accents stay
    };
    for (const auto& c : cases) EXPECT_EQ(rank_of(c.typed, c.text, false), c.rank) << c.typed << " / " << c.text;
    // The fuzzy grades see one sigma too.
    EXPECT_EQ(rank_of("λιθος", "λιθοσ.txt", true), 0);
}

TEST(SearchMatch, ComposeTableAgreesWithCanonicalComposition) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    ASSERT_TRUE(U_SUCCESS(status));
    const char32_t marks[] = {0x300, 0x301, 0x302, 0x303, 0x308, 0x30A, 0x327};
    int composed_pairs = 0;
    for (char32_t letter : std::u32string(U"aceinosuyz")) {
        for (char32_t mark : marks) {
            const std::string pair = to_utf8(std::u32string{letter, mark});
            const auto ours = compose_accents(pair);
            ASSERT_TRUE(ours);
            if (*ours == pair) continue;  // the table leaves this pair alone
            ++composed_pairs;
            std::string expected;
            nfc->normalize(icu::UnicodeString::fromUTF8(pair), status).toUTF8String(expected);
            EXPECT_EQ(*ours, expected) << pair;
        }
    }
    EXPECT_EQ(composed_pairs, 45);
    EXPECT_FALSE(compose_accents("plain text, no marks"));
}

TEST(SearchMatch, FoldLowerCasesTheWholeTextAndKeepsAsciiFast) {
    std::string buffer = "x|";
    search_text_fold(buffer, "ABC def");
    search_text_fold(buffer, "|ΟΔΟΣ|");  // one sigma, wherever it stands
    search_text_fold(buffer, "RE\u0301SUME\u0301");
    EXPECT_EQ(buffer, "x|abc def|οδοσ|résumé");

    // Many names into one growing buffer: each lands exactly behind the one before.
    std::string many;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        search_text_fold(many, i % 7 ? "Name-0123" : "NÄME");
        expected += i % 7 ? "name-0123" : "näme";
    }
    EXPECT_EQ(many, expected);
}

TEST(SearchMatch, FoldEqualsTheWholeTextLowerCaseOfEveryCharacter) {
    // Every character up to U+1FFFF inside a word, against ICU's root lower-casing of the text;
    // the table's accents are left out, as folding composes them on purpose, and so are the
    // final sigma and the dotted capital I, which fold to σ and i on purpose.
    int checked = 0;
    for (char32_t c = 0x80; c < 0x20000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0x300 && c <= 0x36F) || c == 0x3C2 || c == 0x130) continue;
        const std::string text = "Ab" + to_utf8(std::u32string(1, c)) + "Cd";
        std::string expected;
        icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(expected);
        std::string folded;
        search_text_fold(folded, text);
        ASSERT_EQ(folded, expected) << std::hex << static_cast<std::uint32_t>(c);
        ++checked;
    }
    EXPECT_GT(checked, 100000);
}

TEST(SearchQuery, PreparationOfWordsPiecesAndPrefix) {
    EXPECT_FALSE(prepare_search("", false));
    EXPECT_FALSE(prepare_search(" \t\u3000 ", true));  // white space only, ideographic space included

    const auto q = prepare_search("  **Pro*je  B*  ", true);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->folded, "**pro*je  b*");
    EXPECT_EQ(q->prefix, "pro");
    ASSERT_EQ(q->terms.size(), 2u);
    EXPECT_EQ(q->terms[0], (std::vector<std::string>{"", "", "pro", "je"}));
    EXPECT_EQ(q->terms[1], (std::vector<std::string>{"b", ""}));
    ASSERT_EQ(q->fuzzy_terms.size(), 2u);
    EXPECT_FALSE(q->fuzzy_terms[0]);  // words with '*' are never graded fuzzily
    EXPECT_FALSE(q->fuzzy_terms[1]);

    const auto plain = prepare_search("dok", false);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->fuzzy_terms.empty());
}

TEST(SearchQuery, FuzzyTermMasksAndTypoAllowance) {
    const FuzzyTerm term = build_fuzzy_term("aöba");
    EXPECT_EQ(term.ascii_masks['a'], 0b1001u);
    EXPECT_EQ(term.ascii_masks['b'], 0b0100u);
    ASSERT_EQ(term.other_masks.size(), 1u);
    EXPECT_EQ(term.other_masks[0], (std::pair<char32_t, std::uint64_t>{U'ö', 0b0010u}));
    EXPECT_EQ(term.mask(U'z'), 0u);

    const std::pair<std::size_t, std::uint32_t> allowances[] = {{1, 0}, {4, 0}, {5, 1}, {8, 1},
                                                                 {9, 2}, {64, 2}, {65, 0}, {100, 0}};
    for (auto [length, typos] : allowances) EXPECT_EQ(build_fuzzy_term(std::string(length, 'q')).max_typos, typos) << length;
}

TEST(SearchMatch, FuzzyGrades) {
    const RankCase cases[] = {
        {"nw", "new window", 2},
        {"gtr", "git tortoise repo", 2},
        {"pdok", "Projekt Dokumente", 2},
        {"dokumnte", "Dokumente", 3},     // one letter missing
        {"dokumennte", "Dokumente", 3},   // one letter too many (10 letters: two edits)
        {"dokunemte", "Dokumente", 3},
        {"abdce", "xxabcdexx", 3},        // a swap of neighbours is one edit
        {"dkmt", "Dokumente", 4},         // letters in order, no word starts fit
        {"xyz", "Dokumente", 255},
        {"dokumente", "Dokumente", 0},    // found exactly: no fuzzy grade
        {"pro dkmt", "Projekt Dokumente", 4},  // the worst word decides
        {"pro nw", "Projekt new window", 2},
        {"dok*mnte", "Dokumente", 255},   // '*' words are not graded fuzzily
        {"nw", "", 255},
        {"1b", "Teil 1 Band", 2},         // digits start words too
        {"äb", "Ärger Bau", 2},           // non-ASCII letters start words
    };
    for (const auto& c : cases) EXPECT_EQ(rank_of(c.typed, c.text, true), c.rank) << c.typed << " / " << c.text;
    // Without fuzzy search every one of those inexact words is no match.
    EXPECT_EQ(rank_of("nw", "new window", false), 255);
    EXPECT_EQ(rank_of("dokumnte", "Dokumente", false), 255);
}

// A word of n letters a, b, ..., cycling through the alphabet, with its last `typos` letters
// replaced by '0' inside the text, so that the letters-in-order test cannot rescue it.
std::string cyclic_word(std::size_t n) {
    std::string word;
    for (std::size_t i = 0; i < n; ++i) word.push_back(static_cast<char>('a' + (i * 7) % 26));
    return word;
}

TEST(SearchMatch, TypoToleranceByWordLength) {
    struct Case {
        std::size_t length;
        std::size_t typos;
        int rank;
    };
    const Case cases[] = {
        {4, 1, 255}, {5, 1, 3},   {5, 2, 255}, {8, 1, 3},   {8, 2, 255},
        {9, 2, 3},   {9, 3, 255}, {64, 2, 3},  {64, 3, 255}, {65, 1, 255},
    };
    for (const Case& c : cases) {
        const std::string word = cyclic_word(c.length);
        std::string text = "x " + word + " y";
        for (std::size_t i = 0; i < c.typos; ++i) text[2 + c.length - 1 - i] = '0';
        EXPECT_EQ(rank_of(word.c_str(), text.c_str(), true), c.rank) << c.length << " letters, " << c.typos << " typos";
    }
}

TEST(SearchMatch, WordStartsOnlyUpToSixtyFourLetters) {
    for (std::size_t length : {64u, 65u}) {
        const std::string word = cyclic_word(length);
        // The word cut in two, each piece at a word start, with noise between.
        const std::string text = word.substr(0, 30) + "0 " + word.substr(30);
        EXPECT_EQ(rank_of(word.c_str(), text.c_str(), true), length == 64 ? 2 : 4) << length;
    }
}

// Restricted Damerau-Levenshtein distance of the word to the best substring of the text.
std::size_t plain_substring_distance(const std::u32string& word, const std::u32string& text) {
    const std::size_t m = word.size();
    const std::size_t n = text.size();
    std::vector<std::vector<std::size_t>> d(m + 1, std::vector<std::size_t>(n + 1, 0));
    for (std::size_t i = 0; i <= m; ++i) d[i][0] = i;
    std::size_t best = m + n + 1;
    for (std::size_t j = 1; j <= n; ++j) {
        for (std::size_t i = 1; i <= m; ++i) {
            std::size_t v = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (word[i - 1] != text[j - 1])});
            if (i > 1 && j > 1 && word[i - 1] == text[j - 2] && word[i - 2] == text[j - 1])
                v = std::min(v, d[i - 2][j - 2] + 1);
            d[i][j] = v;
        }
        best = std::min(best, d[m][j]);
    }
    return best;
}

bool plain_in_order(const std::u32string& word, const std::u32string& text) {
    std::size_t next = 0;
    for (char32_t c : text)
        if (next < word.size() && c == word[next]) ++next;
    return next == word.size();
}

TEST(SearchMatch, TypoMatcherAgreesWithPlainEditDistance) {
    std::mt19937 random(20240611);
    const std::u32string alphabet = U"abcdé";
    const auto random_word = [&](std::size_t min, std::size_t max) {
        std::u32string word(std::uniform_int_distribution<std::size_t>(min, max)(random), U'a');
        for (char32_t& c : word) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        return word;
    };
    int matches = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::u32string word = random_word(1, round % 50 == 0 ? 64 : 12);
        const std::u32string text = random_word(0, 20);
        FuzzyTerm term = build_fuzzy_term(to_utf8(word));
        term.max_typos = static_cast<std::uint32_t>(round % 4);
        const bool expected = !text.empty() && plain_substring_distance(word, text) <= term.max_typos;
        matches += expected;
        ASSERT_EQ(within_typos(term, to_utf8(text)), expected)
            << to_utf8(word) << " in " << to_utf8(text) << " within " << term.max_typos;
        // Where the letters are not all there in order, the grade rests on the typo test alone.
        if (!plain_in_order(word, text)) {
            const auto grade = grade_fuzzy_word(term, to_utf8(text));
            ASSERT_EQ(grade.has_value(), expected) << to_utf8(word) << " in " << to_utf8(text);
            if (grade) {
                ASSERT_EQ(*grade, 3);
            }
        }
    }
    EXPECT_GT(matches, 2000);  // the sample holds plenty of both answers
}

}  // namespace
}  // namespace kvn
