/*
 * Checks name patterns from text to decision. A text is compiled to a wildcard or, after "re:", to
 * a regular expression; expressions are shared through a bounded cache that also remembers
 * failures. Compiled patterns then decide whether a name is shown or an item hidden. The list
 * functions split and join several patterns in one text, and the error check splits that text in
 * the same way but leaves the cache alone.
 */
#include "filter/name_pattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "log/log.h"
#include "test_support.h"
#include "text/lowercase.h"

namespace kvn {
namespace {

using kvn::test::run_in_child;
using namespace std::chrono_literals;

bool matches(std::string_view pattern_text, std::string_view text) {
    auto pattern = compile_name_pattern(pattern_text);
    // A text that gives no pattern counts as no match here, so a case expecting false does not
    // show which of the two happened.
    if (!pattern) return false;
    return pattern_matches(*pattern, text, lowercase_chars(text));
}

TEST(NamePattern, WildcardsAndExpressions) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    // The long run of "a" without a "b" is there for the running time: a matcher that tries each
    // way of dividing the text among the four stars would take very many steps before giving up.
    const Case cases[] = {
        {"*.PDF", "report.pdf", true},
        {"*.pdf", "report.pdf.bak", false},
        {"re:\\.pdf$", "REPORT.PDF", true},   // expressions ignore case
        {"RE:  \\.pdf$", "a.pdf", true},       // upper-case prefix, spaces after it
        {"re:^a", "ba", false},               // anchoring is the expression's own
        {"re:b", "abc", true},                // otherwise it may match anywhere
        {"?", "", false},
        {"*", "", true},
        {"?", "ä", true},                     // one character, not one byte
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"*/tmp/*", "/home/u/tmp/x/y", true},  // "*" crosses "/"
        {"C:\\Data\\*", "c:/data/x", true},    // "\" compares as "/"
        {"STRASSE", "strasse", true},
        {"ÄRGER*", "ärger.txt", true},
        {"re:\\p{Lu}", "xÄx", true},          // Unicode classes
        {"re:(?-i)A", "a", false},             // inline flags
        {"re:[", "[", false},                  // does not compile: never matches
        {"re:(a", "(a", false},
        {"re:x(?=y)", "xy", false},            // lookahead is outside the language
    };
    for (const auto& c : cases) EXPECT_EQ(matches(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;

    // Nothing left after the prefix and its spaces means no pattern at all. That differs from
    // "re:[", which gives a pattern that matches nothing.
    EXPECT_FALSE(compile_name_pattern(""));
    EXPECT_FALSE(compile_name_pattern("re:"));
    EXPECT_FALSE(compile_name_pattern("re:   "));
    // "re:" followed by a continuation byte is no prefix: the text is a wildcard.
    EXPECT_EQ(compile_name_pattern("re:\x80")->kind, NamePattern::Kind::wildcard);
}

TEST(NamePattern, ExpressionsAreCompiledOncePerText) {
    auto a = compile_name_pattern("RE:  fooCache1 ");
    auto b = compile_name_pattern("re:fooCache1");
    ASSERT_TRUE(a && b);
    // Equal pointers show that prefix and outer spaces are removed before the cache is asked, so
    // both spellings lead to the same entry.
    EXPECT_EQ(a->regex.get(), b->regex.get());
    auto bad1 = compile_name_pattern("re:[unclosed1");
    auto bad2 = compile_name_pattern("re: [unclosed1");
    ASSERT_TRUE(bad1 && bad2);
    EXPECT_EQ(bad1->kind, NamePattern::Kind::regex);
    // The failed expression keeps its kind but has no compiled regex, so code that uses the
    // pointer has to check it first.
    EXPECT_FALSE(bad1->regex);
}

TEST(NamePattern, CacheStaysBoundedAndKeepsHeldExpressionsAlive) {
    auto held = compile_name_pattern("re:^held-expression$");
    // Each number gives a new text, so the loop offers 20 more expressions than the cache may
    // hold.
    for (std::size_t i = 0; i < regex_cache_limit + 20; ++i) compile_name_pattern("re:bound" + std::to_string(i));
    EXPECT_LE(regex_cache_size(), regex_cache_limit);
    ASSERT_TRUE(held && held->regex);
    // The lower-case text is empty and the match still succeeds: an expression is matched against
    // the raw name. The held pattern works whether or not its cache entry has been dropped.
    EXPECT_TRUE(pattern_matches(*held, "held-expression", U""));
}

TEST(NamePattern, BadExpressionIsLoggedOnce) {
    // The log writer is attached to the main queue, so this runs in a child and leaves the queue
    // of the test process alone. The result tells what went wrong: 2 if the writer did not start,
    // 1 if the text differs.
    const int status = run_in_child([] {
        auto out = std::make_shared<std::string>();
        if (!start_log_writer(main_log_queue(), "log", [out](std::string_view b) { out->append(b); }, {})) return 2;
        compile_name_pattern("re:(open");
        compile_name_pattern("re:(open");  // remembered: not compiled or logged again
        // The writer delivers the text on its own time, so the queue has to be flushed before the
        // text is compared.
        flush_log_queue(main_log_queue(), std::chrono::steady_clock::now() + 10s);
        std::lock_guard lock(main_log_queue().mutex);
        const std::string expected = "Regulärer Ausdruck ungültig, passt auf nichts: (open (missing ): (open)\n";
        return *out == expected ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST(NamePattern, ShowTestRetriesWithTheExtension) {
    auto patterns = [](std::initializer_list<const char*> texts) {
        std::vector<NamePattern> out;
        // The result is dereferenced unchecked, so the texts given here must not be empty or a
        // bare "re:".
        for (auto t : texts) out.push_back(*compile_name_pattern(t));
        return out;
    };
    struct Case {
        std::vector<NamePattern> patterns;
        const char* name;
        const char* extension;
        bool shown;
    };
    // "Readme" fails at first, is joined to "Readme.md" and then matches. "Readme.md" already ends
    // in its extension; a second try would build "Readme.md.md" and wrongly match "*.md.md". An
    // empty list shows everything, but a list holding just a broken expression shows nothing.
    const Case cases[] = {
        {{}, "anything", "", true},
        {patterns({"Readme.md"}), "Readme", "md", true},  // name + "." + extension
        {patterns({"*.md.md"}), "Readme.md", "md", false},  // not retried: already ends so
        {patterns({"*.pdf", "*.txt"}), "a.TXT", "txt", true},
        {patterns({"*.pdf"}), "a.txt", "txt", false},
        {patterns({"re:\\.pdf$"}), "scan", "pdf", true},
        {patterns({"re:[broken"}), "a.txt", "txt", false},  // a dead expression still counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(name_matches_rule(c.patterns, c.name, c.extension), c.shown) << c.name << "." << c.extension;
}

TEST(NamePattern, HideTestOnNamesAndPaths) {
    FolderFilters filters;
    filters.hide_name_patterns.push_back(*compile_name_pattern("*.tmp"));
    filters.hide_name_patterns.push_back(*compile_name_pattern("re:^~\\$"));
    filters.hide_path_patterns.push_back(wildcard_pattern("/home/u/private"));
    filters.hide_path_patterns.push_back(wildcard_pattern("/home/u/secret/*"));
    filters.hide_path_patterns.push_back(*compile_name_pattern("re:/cache/"));
    struct Case {
        const char* name;
        const char* path;
        bool hidden;
    };
    const Case cases[] = {
        {"a.TMP", "/x/a.TMP", true},
        {"~$doc.docx", "/x/~$doc.docx", true},
        {"private", "/home/u/private", true},
        {"a", "/home/u/private/a", false},  // a plain path pattern is that item only
        {"b", "/home/u/secret/x/y/b", true},
        {"x", "/home/u/Cache/x", true},     // expressions ignore case
        {"keep.txt", "/home/u/keep.txt", false},
        {"bad\uFFFD", "/home/u/bad\xff", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matches_any_pattern(filters, c.name, c.path), c.hidden) << c.path;
    EXPECT_FALSE(matches_any_pattern(FolderFilters{}, "a", "/a"));
}

TEST(PatternList, SplitsAtSeparatorsAndKeepsExpressionsWhole) {
    struct Case {
        const char* text;
        std::vector<std::string_view> pieces;
    };
    // A piece that starts with "re:" ends just where a separator is followed by another "re:",
    // since "|" and ";" may belong to the expression. "re:x | *.txt" is therefore one expression,
    // while in "*.a | RE:y;re:z" both separators cut.
    const Case cases[] = {
        {"*.pdf; *.txt|Notes", {"*.pdf", "*.txt", "Notes"}},
        {"re:^(a|b);c$ | re:x", {"re:^(a|b);c$", "re:x"}},
        {"re:x | *.txt", {"re:x | *.txt"}},
        {"*.a | RE:y;re:z", {"*.a", "RE:y", "re:z"}},
        {" ; | ;  ", {}},
        {"", {}},
        {"\u00A0*.doc\u3000|x", {"*.doc", "x"}},  // Unicode white space is trimmed
    };
    for (const auto& c : cases) EXPECT_EQ(split_pattern_list_c(c.text), c.pieces) << c.text;

    // This variant lowers the case but leaves the backslash as it is; the one below keeps the case
    // too.
    EXPECT_EQ(split_pattern_list("*.PDF | ÄÖ\\X"), (std::vector<std::string>{"*.pdf", "äö\\x"}));
    EXPECT_EQ(split_pattern_list_b("A | B"), (std::vector<std::string>{"A", "B"}));
}

TEST(PatternList, JoinPutsExpressionsLastSoTheTextSplitsBack) {
    const std::vector<std::string> items = {" re:^(a|b)$ ", "*.pdf", "re:c;d", " Notes "};
    const std::string joined = join_pattern_list(items);
    // A wildcard behind an expression would be read as part of it: "re:^(a|b)$ | *.pdf" splits
    // into one piece. Wildcards therefore go first, and within both groups the given order stays.
    EXPECT_EQ(joined, "*.pdf | Notes | re:^(a|b)$ | re:c;d");
    EXPECT_EQ(split_pattern_list_b(joined), (std::vector<std::string>{"*.pdf", "Notes", "re:^(a|b)$", "re:c;d"}));
}

// The check reads the text as the filter does: a "|" inside an "re:" piece ends it only before
// the next "re:", so an alternation is one expression; the engine's syntax decides, so Perl's
// look-ahead is refused; only the first failing piece is reported, as one line.
TEST(PatternList, FirstPatternErrorReadsTheTextAsTheFilterDoes) {
    struct Case {
        const char* text;
        const char* error;
    };
    // In "re:a[|re:(b" the cut comes before the second "re:", so "a[" is checked first and its
    // missing bracket is the one reported. "*.(txt|[ ; ?x" holds wildcards only, where brackets
    // are plain characters and cannot fail.
    const Case cases[] = {
        {"re:(abc", "missing ): (abc"},
        {"RE: a+", ""},
        {"*.txt|re:(a|b)", ""},
        {"*.txt | re:a|b ; *.md", ""},
        {"re:a[|re:(b", "missing ]: ["},
        {"re:ok | re:(b", "missing ): (b"},
        {"*.(txt|[ ; ?x", ""},
        {"re:   ", ""},
        {"", ""},
        {"re:(?=x)", "invalid perl operator: (?="},
        {"x;re:\\", "trailing \\"},
    };
    for (const auto& c : cases) EXPECT_EQ(first_pattern_error(c.text), c.error) << c.text;
    // The check keeps nothing: a checked expression is not in the filter's cache.
    const std::size_t cached = regex_cache_size();
    EXPECT_EQ(first_pattern_error("re:never-cached-(x"), "missing ): never-cached-(x");
    EXPECT_EQ(regex_cache_size(), cached);
}

TEST(NamePattern, ConcurrentCompilesShareOneExpression) {
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start and each thread writes its own slot,
    // so no lock is needed.
    std::vector<const void*> seen(8);
    for (int t = 0; t < 8; ++t) {
        // The pattern is gone at the end of the statement. Just the address is kept, for comparing
        // and not for use. The thread number is captured by value because the loop goes on
        // changing it.
        threads.emplace_back([&seen, t] { seen[t] = compile_name_pattern("re:shared-by-threads")->regex.get(); });
    }
    for (auto& th : threads) th.join();
    for (auto p : seen) EXPECT_EQ(p, seen[0]);
}

}  // namespace
}  // namespace kvn
