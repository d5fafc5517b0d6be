/*
 * Checks the ignore rules from a single compiled line up to whole folder trees, and at the end
 * against git's own verdicts. compile_gitignore_pattern turns a line into flags and tokens, and
 * match_gitignore runs the tokens over a text; load_gitignore_rules gathers the files that apply
 * to a folder, and is_gitignored judges an item's name by them. The folder tests build real trees
 * in a TempDir, where a .git entry ends the upward search. The cache tests count compilations to
 * tell a file that was kept from one compiled anew.
 */
#include "gitignore/gitignore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

#include <fmt/format.h>

#include "io/whole_file.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

// --- single patterns ---

enum class Want { match, no_match, no_pattern };

// Matches the bare tokens against the whole text, without the flags for negation, directories and
// anchoring. A pattern has to cover its text to the end, which is why "*.log" fails on "a.logx".
TEST(GitignorePattern, MatchTable) {
    struct Case {
        const char* line;
        const char* text;
        Want want;
    };
    // Ranges go by character value. "[a-\]]" runs from 97 down to 93 and so holds nothing, not
    // even "Z", while "[\]-a]" runs from 93 up to 97 and holds "^" at 94. A slash is never covered
    // by "*", "?" or a class, not even by a negated class such as "[!x]" or one that names the
    // slash. A "]" right after the opening bracket or its "!" is a member and doesn't close the
    // class.
    const Case cases[] = {
        // comments, empty lines and trailing spaces
        {"# comment", "# comment", Want::no_pattern},
        {"", "", Want::no_pattern},
        {"   ", "   ", Want::no_pattern},
        {"\\#notes", "#notes", Want::match},
        {"\\!x", "!x", Want::match},
        {"trail   ", "trail", Want::match},
        {"trail   ", "trail ", Want::no_match},
        {"esc\\ ", "esc ", Want::match},
        {"esc\\ ", "esc", Want::no_match},
        {"  lead", "  lead", Want::match},
        {"tab\t", "tab\t", Want::match},
        // lines that are passed over
        {"ends\\", "ends\\", Want::no_pattern},
        {"ends\\", "ends", Want::no_pattern},
        {"un[closed", "un[closed", Want::no_pattern},
        {"a[b-", "a[b-", Want::no_pattern},
        {"bad[[:nope:]]", "bad", Want::no_pattern},
        {"[[::]]", "x", Want::no_pattern},
        {"!", "", Want::no_pattern},
        {"/", "", Want::no_pattern},
        // star, any, classes
        {"*.log", "a.log", Want::match},
        {"*.log", ".log", Want::match},
        {"*.log", "a.logx", Want::no_match},
        {"a*", "a/b", Want::no_match},
        {"a*b", "a/b", Want::no_match},
        {"a**b", "axxb", Want::match},
        {"a**b", "a/x/b", Want::no_match},
        {"?.one", "a.one", Want::match},
        {"?.one", "ab.one", Want::no_match},
        {"?.one", "\xC3\xA4.one", Want::match},  // one character, two bytes
        {"a?b", "a/b", Want::no_match},
        {"[abc]x", "bx", Want::match},
        {"[abc]x", "dx", Want::no_match},
        {"[!a-c]y", "dy", Want::match},
        {"[!a-c]y", "by", Want::no_match},
        {"[^a-c]y", "dy", Want::match},
        {"a[!x]b", "a/b", Want::no_match},
        {"a[/]b", "a/b", Want::no_match},
        {"[]]r", "]r", Want::match},
        {"[!]]r", "]r", Want::no_match},
        {"[!]]r", "xr", Want::match},
        {"[a-]s", "-s", Want::match},
        {"[a-]s", "as", Want::match},
        {"[-a]s", "-s", Want::match},
        {"[]-a]x", "_x", Want::match},  // "]" to "a" covers "_"
        {"[z-a]x", "mx", Want::no_match},
        {"[a\\]]x", "]x", Want::match},
        {"[a-\\]]x", "Zx", Want::no_match},
        {"[\\]-a]x", "^x", Want::match},
        {"[a-c-e]x", "-x", Want::match},  // "-" after a range is a member
        {"[a-c-e]x", "dx", Want::no_match},
        {"[[:digit:]]z", "5z", Want::match},
        {"[[:digit:]]z", "az", Want::no_match},
        {"[[:upper:][:digit:]]q", "Qq", Want::match},
        {"[[:upper:][:digit:]]q", "qq", Want::no_match},
        {"x[[:alpha:]-]", "x-", Want::match},
        {"x[[:alpha:]-]", "x1", Want::no_match},
        {"[[:space:]]", "\t", Want::match},
        {"[[:punct:]]p", "!p", Want::match},
        {"[[:punct:]]p", "ap", Want::no_match},
        {"[[:xdigit:]]", "F", Want::match},
        {"[[:xdigit:]]", "g", Want::no_match},
        {"[[:alpha:]]", "\xC3\xA4", Want::no_match},  // named classes are ASCII only
        {"[[:]x", ":x", Want::match},                  // "[:" without ":]" is no named class
        {"[[:a]x", "ax", Want::match},
        {"[\xC3\xA4\xC3\xB6]k", "\xC3\xB6k", Want::match},
        // escapes
        {"\\*", "*", Want::match},
        {"\\*", "a", Want::no_match},
        {"\\[a]", "[a]", Want::match},
        {"\\?", "?", Want::match},
        // "**"
        {"**", "anything/at/all", Want::match},
        {"**/deep", "deep", Want::match},
        {"**/deep", "a/b/deep", Want::match},
        {"**/deep", "a/b/deeper", Want::no_match},
        {"doc/**/*.txt", "doc/a.txt", Want::match},
        {"doc/**/*.txt", "doc/x/y/a.txt", Want::match},
        {"doc/**/*.txt", "docs/a.txt", Want::no_match},
        {"doc/**/*.txt", "doc/x/a.md", Want::no_match},
        {"sub/**/leaf", "sub/leaf", Want::match},
        {"sub/**/leaf", "sub/a/b/leaf", Want::match},
        {"sub/**/leaf", "sub/a/bleaf", Want::no_match},
        {"top/**", "top/a", Want::match},
        {"top/**", "top/a/b", Want::match},
        {"top/**", "top", Want::no_match},
        {"a/**/b/**/c", "a/x/b/y/z/c", Want::match},
        {"a/**/b/**/c", "a/b/c", Want::match},
        {"a/**/b/**/c", "a/x/c", Want::no_match},
        {"***/x", "a/x", Want::match},
        {"x/**y", "x/ay", Want::match},
        {"x/**y", "x/a/y", Want::no_match},
    };
    for (const auto& c : cases) {
        const auto pattern = compile_gitignore_pattern(std::string_view(c.line));
        if (c.want == Want::no_pattern) {
            EXPECT_FALSE(pattern.has_value()) << "line '" << c.line << "'";
            continue;
        }
        ASSERT_TRUE(pattern.has_value()) << "line '" << c.line << "'";
        const auto outcome = match_gitignore(pattern->tokens, gitignore_chars(c.text));
        // Only the value match counts as a hit. The table doesn't fix which other value a failed
        // match returns.
        EXPECT_EQ(outcome == GitignoreMatch::match, c.want == Want::match)
            << "line '" << c.line << "' text '" << c.text << "'";
    }
}

TEST(GitignorePattern, FlagsAndTokens) {
    struct Case {
        const char* line;
        bool negated, dir_only, anchored;
        std::size_t tokens;
    };
    const Case cases[] = {
        {"build", false, false, false, 5},
        {"build/", false, true, false, 5},
        {"/build", false, false, true, 5},
        {"!build/", true, true, false, 5},
        {"a/b/", false, true, true, 3},
        {"build//", false, true, true, 6},  // only one trailing "/" goes
        {"**/x", false, false, true, 2},
        {"a\\/b", false, false, true, 3},
        {"\\!x", false, false, false, 2},
    };
    for (const auto& c : cases) {
        const auto p = compile_gitignore_pattern(std::string_view(c.line));
        ASSERT_TRUE(p.has_value()) << c.line;
        EXPECT_EQ(p->negated, c.negated) << c.line;
        EXPECT_EQ(p->dir_only, c.dir_only) << c.line;
        EXPECT_EQ(p->anchored, c.anchored) << c.line;
        EXPECT_EQ(p->tokens.size(), c.tokens) << c.line;
    }
    // The place of "**" decides its kind: followed by a slash it may stand for no folder at all,
    // while at the end it needs something below the slash before it.
    const auto deep = compile_gitignore_pattern(std::string_view("**/a/**"));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->tokens.front().kind, GitignoreToken::Kind::star_star_slash);
    EXPECT_EQ(deep->tokens.back().kind, GitignoreToken::Kind::star_star_end);
}

TEST(GitignorePattern, StarLimitBoundsBacktracking) {
    std::string at_limit;
    // This makes exactly 64 stars, the highest number a pattern may have; one more "a*" and the
    // line gives no pattern.
    for (int i = 0; i < 64; ++i) at_limit += "a*";
    EXPECT_TRUE(compile_gitignore_pattern(std::string_view(at_limit)));
    EXPECT_FALSE(compile_gitignore_pattern(std::string_view(at_limit + "a*")));

    // A pattern at the limit against a text that almost fits still answers.
    const auto p = compile_gitignore_pattern(std::string_view(at_limit + "b"));
    ASSERT_TRUE(p);
    // The closing "b" is missing from the text. The 64 letters of the pattern leave 136 spare ones
    // for the stars to share, and trying every split in turn would not end in any useful time, so
    // the matcher has to cut the search short.
    EXPECT_NE(match_gitignore(p->tokens, gitignore_chars(std::string(200, 'a'))), GitignoreMatch::match);
    EXPECT_EQ(match_gitignore(p->tokens, gitignore_chars(std::string(200, 'a') + "b")), GitignoreMatch::match);
}

// --- files and folders ---

bool ignored(const fs::path& folder, const std::string& name) {
    // The rules are loaded anew for each question, so a check sees the files as they are now and
    // starts with a full share of work. A folder without rules hides nothing.
    const auto rules = load_gitignore_rules(folder);
    if (!rules) return false;
    const fs::path item = folder / name;
    // The path is absolute, so AT_FDCWD plays no part in finding the item. With nullopt the item
    // itself is looked at when a pattern needs to know whether it is a directory.
    return is_gitignored(*rules, name, GitignoreItem{AT_FDCWD, item.c_str(), std::nullopt});
}

TEST(GitignoreRules, LastMatchingLineOfAFileDecides) {
    TempDir dir;
    // Without this folder the search would go on above the temporary folder, and a .gitignore
    // lying there could change the results.
    fs::create_directory(dir / ".git");
    write_file(dir / "a" / ".gitignore", "*.log\n!keep.log\n");
    write_file(dir / "b" / ".gitignore", "!keep.log\n*.log\n");
    EXPECT_TRUE(ignored(dir / "a", "x.log"));
    EXPECT_FALSE(ignored(dir / "a", "keep.log"));
    EXPECT_TRUE(ignored(dir / "b", "keep.log"));
}

TEST(GitignoreRules, NearestFileDecidesAndBasesAnchorPatterns) {
    TempDir dir;
    fs::create_directory(dir / ".git");
    // "sub/deep/anch" has a slash inside and so is anchored at this file's folder. Asked for
    // "anch" in sub/deep, the rules compare "sub/deep/anch" and hide it; asked in sub, they
    // compare "sub/anch" and don't.
    write_file(dir / ".gitignore", "build/\n/top\nname\nsub/deep/anch\n");
    write_file(dir / "sub" / ".gitignore", "!build/\n");
    // These have to exist as real directories, since "build/" applies only to items that are found
    // to be directories. "name" needs no item on disk, because its pattern doesn't ask.
    for (const char* d : {"build", "top", "sub/build", "sub/top", "sub/deep/build", "sub/deep/anch"}) {
        fs::create_directories(dir / d);
    }
    write_file(dir / "file" / "build", "");  // a file: "build/" does not hide it

    EXPECT_TRUE(ignored(dir.path(), "build"));
    EXPECT_TRUE(ignored(dir.path(), "top"));
    EXPECT_FALSE(ignored(dir / "sub", "top"));  // "/top" only in its own directory
    EXPECT_TRUE(ignored(dir / "sub", "name"));  // "name" at any depth
    EXPECT_TRUE(ignored(dir / "sub" / "deep", "name"));
    EXPECT_FALSE(ignored(dir / "sub", "build"));  // the nested file decides
    EXPECT_FALSE(ignored(dir / "sub" / "deep", "build"));
    EXPECT_FALSE(ignored(dir / "file", "build"));
    EXPECT_TRUE(ignored(dir / "sub" / "deep", "anch"));
    EXPECT_TRUE(ignored(dir / "sub" / "deep" / "", "anch"));  // a trailing "/" adds no level
    EXPECT_FALSE(ignored(dir / "sub", "anch"));
}

TEST(GitignoreRules, DirectoryAnswerComesFromTheStreamOrTheItemItself) {
    TempDir dir;
    fs::create_directory(dir / ".git");
    // The trailing slash makes the kind of the item decide, which is the one thing the checks
    // below vary.
    write_file(dir / ".gitignore", "*.tmp/\n");
    fs::create_directory(dir / "real.tmp");
    fs::create_directory_symlink(dir / "real.tmp", dir / "link.tmp");
    write_file(dir / "file.tmp", "");
    const auto rules = load_gitignore_rules(dir.path());
    ASSERT_TRUE(rules);
    auto at = [&](const char* name, std::optional<bool> stream) {
        const fs::path p = dir / name;
        return is_gitignored(*rules, name, GitignoreItem{AT_FDCWD, p.c_str(), stream});
    };
    EXPECT_TRUE(at("real.tmp", std::nullopt));
    EXPECT_FALSE(at("link.tmp", std::nullopt));  // a link to a directory is no directory
    EXPECT_FALSE(at("file.tmp", std::nullopt));
    EXPECT_FALSE(at("gone.tmp", std::nullopt));  // a failed query counts as no directory
    EXPECT_TRUE(at("gone.tmp", true));           // the stream's word is taken as it is
    EXPECT_FALSE(at("real.tmp", false));

    // Relative to an open folder, as the folder reader asks.
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The bare name is found only through the open folder, as the test's working directory is
    // another one.
    EXPECT_TRUE(is_gitignored(*rules, "real.tmp", GitignoreItem{fd, "real.tmp", std::nullopt}));
    EXPECT_FALSE(is_gitignored(*rules, "link.tmp", GitignoreItem{fd, "link.tmp", std::nullopt}));
    ::close(fd);
}

TEST(GitignoreRules, ByteOrderMarkCarriageReturnsAndBadBytes) {
    TempDir dir;
    fs::create_directory(dir / ".git");
    write_file(dir / ".gitignore", "\xEF\xBB\xBF" "first\r\nesc\\ \r\ntrail  \r\nbad\xFF\r\n\r\n# c\r\nun[closed\r\nlast");
    EXPECT_TRUE(ignored(dir.path(), "first"));
    EXPECT_TRUE(ignored(dir.path(), "esc "));
    EXPECT_TRUE(ignored(dir.path(), "trail"));
    EXPECT_TRUE(ignored(dir.path(), "last"));
    // Invalid bytes on either side are compared as replacement characters.
    EXPECT_TRUE(ignored(dir.path(), "bad\xFE"));
    // The bad byte stands for one character that the name must also have, so the bare "bad" is too
    // short.
    EXPECT_FALSE(ignored(dir.path(), "bad"));
    EXPECT_FALSE(ignored(dir.path(), "un[closed"));
}

TEST(GitignoreRules, WalkStopsAtGitAndSkipsEmptyFiles) {
    TempDir dir;
    write_file(dir / ".gitignore", "outer\n");
    write_file(dir / "repo" / ".git", "gitdir: /elsewhere\n");  // a ".git" file stops too
    write_file(dir / "repo" / ".gitignore", "# only a comment\n\n");
    fs::create_directories(dir / "repo" / "a" / "b");
    write_file(dir / "repo" / "a" / ".gitignore", "inner\n");

    auto rules = load_gitignore_rules(dir / "repo" / "a" / "b");
    ASSERT_TRUE(rules);
    ASSERT_EQ(rules->files.size(), 1u);  // the comment-only file adds nothing
    // The base is the way from the file's folder down to the folder asked about. The file lies in
    // a and the question is about a/b, so names are compared with "b/" in front, "inner" as
    // "b/inner".
    EXPECT_EQ(rules->files[0].base, U"b/");
    EXPECT_FALSE(ignored(dir / "repo" / "a" / "b", "outer"));
    EXPECT_TRUE(ignored(dir / "repo" / "a" / "b", "inner"));
    // The only file in reach holds no pattern, and the answer is then an empty optional, not a set
    // of rules without files.
    EXPECT_FALSE(load_gitignore_rules(dir / "repo").has_value());

    // Outside any repository every file up to the root applies.
    fs::create_directories(dir / "plain" / "deeper");
    EXPECT_TRUE(ignored(dir / "plain" / "deeper", "outer"));
}

TEST(GitignoreRules, FoldersAboveAreThoseTheWalkReads) {
    TempDir dir;
    write_file(dir / "repo" / ".git", "gitdir: /elsewhere\n");
    fs::create_directories(dir / "repo" / "a" / "b");
    fs::create_directories(dir / "own" / ".git");
    fs::create_directories(dir / "plain");

    fs::create_symlink(dir / "repo" / "a" / "b", dir / "plain" / "link");

    using Paths = std::vector<fs::path>;
    const fs::path real = fs::canonical(dir.path());
    // The nearest folder comes first, the one with .git last, and the folder asked about is not in
    // the list.
    const Paths repo_a_b{real / "repo" / "a", real / "repo"};
    EXPECT_EQ(gitignore_folders_above(dir / "repo" / "a" / "b"), repo_a_b);
    EXPECT_EQ(gitignore_folders_above(dir / "repo" / "a" / "b" / ""), repo_a_b);
    EXPECT_EQ(gitignore_folders_above(dir / "plain" / "link"), repo_a_b);  // where the link leads
    EXPECT_EQ(gitignore_folders_above(dir / "repo"), Paths{});  // its own ".git" ends the walk
    EXPECT_EQ(gitignore_folders_above(dir / "own"), Paths{});

    // Outside any repository: every folder up to the root.
    const Paths plain = gitignore_folders_above(dir / "plain");
    // This part needs a temporary folder that lies outside any repository; a .git entry further up
    // would end the list before the root.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.front(), real);
    EXPECT_EQ(plain.back(), fs::path("/"));
}

// The search starts where the link leads, in code/proj/src. The file of proj therefore applies
// with the base "src/", and "gen" is compared as "src/gen", which "/src/gen" hides.
TEST(GitignoreRules, AFolderReachedThroughALinkFollowsItsOwnRepository) {
    TempDir dir;
    write_file(dir / "menu" / ".gitignore", "*.txt\n");
    fs::create_directories(dir / "code" / "proj" / ".git");
    write_file(dir / "code" / "proj" / ".gitignore", "*.log\n/src/gen\n");
    fs::create_directories(dir / "code" / "proj" / "src");
    fs::create_symlink(dir / "code" / "proj" / "src", dir / "menu" / "Quellen");

    EXPECT_TRUE(ignored(dir / "menu" / "Quellen", "debug.log"));
    EXPECT_TRUE(ignored(dir / "menu" / "Quellen", "gen"));  // anchored where the folder lies
    EXPECT_FALSE(ignored(dir / "menu" / "Quellen", "notes.txt"));  // the link's folder is no part of it
}

TEST(GitignoreRules, UnreadableFilesArePassedOver) {
    TempDir dir;
    fs::create_directory(dir / ".git");
    write_file(dir / ".gitignore", "x\n");
    fs::create_directories(dir / "dirfile" / ".gitignore");  // a folder named .gitignore
    fs::create_directory(dir / "fifo");
    // Opening a FIFO for reading normally blocks until someone writes to it, so a reader that
    // opened it like a plain file would hang here.
    ASSERT_EQ(::mkfifo((dir / "fifo" / ".gitignore").c_str(), 0600), 0);
    // Neither blocks nor hides the parent's rules.
    EXPECT_TRUE(ignored(dir / "dirfile", "x"));
    EXPECT_TRUE(ignored(dir / "fifo", "x"));
}

// --- compiled files kept ---

bool hides(const std::optional<GitignoreRules>& rules, const char* name) {
    // The kind is given as false, so the disk isn't asked and the names need not exist.
    return rules && is_gitignored(*rules, name, GitignoreItem{AT_FDCWD, name, false});
}

void set_modified(const fs::path& path, std::time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(GitignoreCache, AFileIsCompiledAgainOnlyWhenItChanged) {
    TempDir dir;
    fs::create_directories(dir / ".git");
    fs::create_directories(dir / "sub");
    const fs::path file = dir / ".gitignore";
    write_file(file, "aa\n");
    // A settle time of zero lets a file be kept however recently it was written. With a longer one
    // the files of this test would be too fresh to keep, and the counts below would rise with each
    // load.
    GitignoreCache cache(GitignoreCache::Limits{.settle = std::chrono::nanoseconds(0)});

    EXPECT_TRUE(hides(load_gitignore_rules(dir.path(), cache), "aa"));
    EXPECT_TRUE(hides(load_gitignore_rules(dir.path(), cache), "aa"));
    EXPECT_TRUE(hides(load_gitignore_rules(dir / "sub", cache), "aa"));  // the same file seen from below
    EXPECT_EQ(cache.compiled_files(), 1u);

    // "bbb" and its line end make 4 bytes where the old text had 3, so the size alone shows the
    // change.
    write_file(file, "bbb\n");  // another size
    EXPECT_TRUE(hides(load_gitignore_rules(dir.path(), cache), "bbb"));
    EXPECT_FALSE(hides(load_gitignore_rules(dir.path(), cache), "aa"));
    EXPECT_EQ(cache.compiled_files(), 2u);

    // The same size within one tick of the clock: the times set apart tell the change.
    write_file(file, "ccc\n");
    // The size is 4 bytes again as in the step before, so only the time can tell. It is set to a
    // moment far in the past, which also shows that any different time counts, not just a later
    // one.
    set_modified(file, 1'000'000'000);
    EXPECT_TRUE(hides(load_gitignore_rules(dir.path(), cache), "ccc"));
    EXPECT_EQ(cache.compiled_files(), 3u);

    fs::remove(file);
    // A removed file must not be answered from the cache, and finding it gone compiles nothing, so
    // the count stays at 3.
    EXPECT_FALSE(load_gitignore_rules(dir.path(), cache).has_value());
    EXPECT_EQ(cache.compiled_files(), 3u);
}

TEST(GitignoreCache, AFileChangedJustNowIsNotKept) {
    TempDir dir;
    fs::create_directories(dir / ".git");
    write_file(dir / ".gitignore", "aa\n");
    // With an hour to settle, a file written just now is compiled at both loads. Keeping it would
    // be risky, because a second change of the same size in the same clock tick would look like no
    // change.
    GitignoreCache cache(GitignoreCache::Limits{.settle = std::chrono::hours(1)});
    EXPECT_TRUE(hides(load_gitignore_rules(dir.path(), cache), "aa"));
    EXPECT_TRUE(hides(load_gitignore_rules(dir.path(), cache), "aa"));
    EXPECT_EQ(cache.compiled_files(), 2u);
}

TEST(GitignoreCache, KeepsAtMostItsLimitAndALargeFileIsReportedOnce) {
    TempDir dir;
    fs::create_directories(dir / ".git");
    for (const char* name : {"a", "b", "c"}) write_file(dir / name / ".gitignore", std::string(name) + "\n");
    // Room for two files. Loading a, b and c compiles three and leaves b and c, so c comes from
    // the cache and the count stays at 3, while a has to be compiled again and makes it 4.
    GitignoreCache cache(GitignoreCache::Limits{.max_files = 2, .settle = std::chrono::nanoseconds(0)});
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(hides(load_gitignore_rules(dir / name, cache), name));
    EXPECT_EQ(cache.compiled_files(), 3u);
    (void)load_gitignore_rules(dir / "c", cache);
    EXPECT_EQ(cache.compiled_files(), 3u);
    (void)load_gitignore_rules(dir / "a", cache);  // the oldest went
    EXPECT_EQ(cache.compiled_files(), 4u);

    // Growing the file puts it one byte above the limit.
    fs::resize_file(dir / "b" / ".gitignore", gitignore_file_max_bytes + 1);
    const std::string log = test::logged([&] {
        EXPECT_FALSE(load_gitignore_rules(dir / "b", cache).has_value());
        EXPECT_FALSE(load_gitignore_rules(dir / "b", cache).has_value());
    });
    // The first load of the oversized file counts as the fifth and the second adds nothing: the
    // refusal is kept as well, which is why the message appears only once.
    EXPECT_EQ(cache.compiled_files(), 5u);
    EXPECT_EQ(log, fmt::format("Datei zu groß, nicht gelesen: {} ({} Bytes, höchstens {})\n",
                               (dir / "b" / ".gitignore").string(), gitignore_file_max_bytes + 1,
                               gitignore_file_max_bytes));
}

// A megabyte of star patterns against long names: the listing spends its share of work and
// then shows the rest, says so once, and usual rules never come near the bound.
TEST(GitignoreRules, AHostileFileSpendsABoundedShareOfWork) {
    TempDir dir;
    fs::create_directory(dir / ".git");
    std::string line;
    for (int i = 0; i < 64; ++i) line += "a*";
    line += "b\n";
    std::string hostile;
    while (hostile.size() + line.size() < gitignore_file_max_bytes) hostile += line;
    write_file(dir / "h" / ".gitignore", hostile);
    // The name has no "b", so it fails every line of the file, and the work is spent without
    // anything being hidden.
    const std::string name(250, 'a');
    const fs::path item = dir / "h" / name;

    // The share of work belongs to this one set of rules and is used up across the items asked of
    // it, so the loop has to keep using the same object.
    auto rules = load_gitignore_rules(dir / "h");
    ASSERT_TRUE(rules && rules->work_left);
    std::size_t items = 0;
    const std::string log = test::logged([&] {
        // The item limit ends the loop if judging an item should spend no work; the check after it
        // then fails instead of the test running forever.
        while (rules->work_left->load() > 0 && items < 1'000'000) {
            EXPECT_FALSE(is_gitignored(*rules, name, GitignoreItem{AT_FDCWD, item.c_str(), false}));
            ++items;
        }
        // This longer name ends in "b" and would match the patterns, so a false answer can only
        // mean that the rules are no longer applied.
        EXPECT_FALSE(is_gitignored(*rules, name + "b", GitignoreItem{AT_FDCWD, item.c_str(), false}))
            << "past the bound nothing is hidden";
    });
    EXPECT_LT(items, 1'000'000u) << "each item spends work";
    std::printf("hostile .gitignore: %zu items until the share was spent\n", items);
    // The capture covers the whole loop and the question after it, so the message must have been
    // written once for the listing and not once for an item.
    EXPECT_EQ(log, fmt::format(".gitignore-Regeln zu aufwendig, für diesen Ordner nicht weiter angewandt: {}\n",
                               (dir / "h").string()));

    // A project's usual rules: ten thousand names spend a small part of the share.
    write_file(dir / "u" / ".gitignore", "*.o\n*.log\nbuild/\n/dist\nnode_modules/\n!keep.log\n.cache/\n*~\n");
    auto usual = load_gitignore_rules(dir / "u");
    ASSERT_TRUE(usual);
    for (int i = 0; i < 10'000; ++i) {
        const std::string n = "source_file_" + std::to_string(i) + ".cpp";
        (void)is_gitignored(*usual, n, GitignoreItem{AT_FDCWD, (dir / "u" / n).c_str(), false});
    }
    std::printf("usual rules: 10000 names spent %.3f %% of the share\n",
                100.0 * static_cast<double>(gitignore_work_per_listing - usual->work_left->load()) /
                    static_cast<double>(gitignore_work_per_listing));
    // Ten thousand names may use at most one percent of the share, which leaves ordinary folders
    // far from the bound.
    EXPECT_GT(usual->work_left->load(), gitignore_work_per_listing - gitignore_work_per_listing / 100);
    EXPECT_TRUE(ignored(dir / "u", "x.log")) << "a fresh listing has its own share";
}

// --- against git itself ---

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    // A command ended by a signal gives -1, which can't be confused with an exit status, as those
    // lie between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What git says of each path: ignored or not.
std::map<std::string, bool> git_verdicts(const fs::path& repo, const std::vector<std::string>& paths) {
    // Paths end in a null byte to suit the -z option, so names with spaces, quotes or backslashes
    // reach git unchanged.
    std::string input;
    for (const auto& p : paths) {
        input += p;
        input.push_back('\0');
    }
    // The input and output files lie beside the repository, so they don't turn up as items in it.
    write_file(repo.parent_path() / "in", input);
    // System and global configuration are switched off, as a user's own ignore file would change
    // the verdicts. With -v and -n git names the deciding pattern and also lists the paths that no
    // pattern matched.
    const std::string command =
        "cd '" + repo.string() + "' && GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null "
        "git check-ignore --no-index --stdin -z -v -n <../in >../out";
    const int code = run(command);
    // Status 0 means that some path is ignored and 1 that none is; both are proper answers, and
    // other values are errors.
    EXPECT_TRUE(code == 0 || code == 1) << "git check-ignore exited " << code;
    const std::string out = test::read_file(repo.parent_path() / "out");
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\0') {
            fields.push_back(out.substr(start, i - start));
            start = i + 1;
        }
    }
    std::map<std::string, bool> verdicts;
    // Git writes four fields for a path: source, line number, pattern and the path itself. Eight
    // fields give the starts 0 and 4, and an incomplete record at the end is left out.
    for (std::size_t i = 0; i + 3 < fields.size(); i += 4) {
        const std::string& source = fields[i];
        const std::string& pattern = fields[i + 2];
        // An empty source means that no pattern matched. A pattern that starts with "!" did match
        // but shows the path; the escaped "\!bang" starts with a backslash and so still counts as
        // hiding.
        verdicts[fields[i + 3]] = !source.empty() && !pattern.starts_with('!');
    }
    return verdicts;
}

TEST(GitignoreAgainstGit, EveryPathGetsGitsVerdict) {
    if (run("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
    TempDir dir;
    const fs::path repo = dir / "repo";
    fs::create_directory(repo);
    ASSERT_EQ(run("cd '" + repo.string() + "' && GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git init -q ."), 0);

    write_file(repo / ".gitignore",
               "# a comment\n"
               "*.log\n"
               "!keep.log\n"
               "/build\n"
               "out/\n"
               "doc/**/*.txt\n"
               "a**b\n"
               "\\#notes\n"
               "\\!bang\n"
               "trail   \n"
               "esc\\ \n"
               "[abc]x.dat\n"
               "[!a-c]y.dat\n"
               "[[:digit:]]z.dat\n"
               "[[:upper:][:digit:]]q.dat\n"
               "[]]r.dat\n"
               "[a-]s.dat\n"
               "un[closed\n"
               "bad[[:nope:]]\n"
               "ends\\\n"
               "**/deep\n"
               "top/**\n"
               "sub/**/leaf\n"
               "*.tmp/\n"
               "?.one\n"
               "gr\xC3\xBCn*\n"
               " lead\n"
               "*[[:space:]]sp\n"
               "[[:punct:]]p.dat\n"
               "x[[:alpha:]-]\n"
               "[\xC3\xA4\xC3\xB6]k\n");
    write_file(repo / "sub" / ".gitignore", "!*.log\nbuild\n/anch\nx/y\n!out/\n");
    write_file(repo / "sub" / "x" / ".gitignore", "\xEF\xBB\xBF!build/\r\nlocal\r\n*.crlf\r\n");
    write_file(repo / "doc" / "x" / ".gitignore", "!keep.txt\n/**/z\n");
    // Git reads this file and our rules don't, which gives the first of the intended differences
    // listed below.
    write_file(repo / ".git" / "info" / "exclude", "info-excluded\n");

    const std::vector<std::string> folders = {
        ".",   "sub",   "sub/x",     "sub/x/y", "sub/zz",   "doc",          "doc/x",
        "doc/x/y", "top", "top/in",  "build",   "sub/build", "nest/a/b/deep", "other"};
    const std::vector<std::string> names = {
        "a.log", "keep.log", "a.txt", "keep.txt", "#notes", "!bang", "trail", "esc ", "esc",
        "ax.dat", "dx.dat", "ay.dat", "dy.dat", "5z.dat", "Qq.dat", "7q.dat", "qq.dat", "]r.dat",
        "as.dat", "-s.dat", "bs.dat", "un[closed", "ends", "ends\\", "f.tmp", "a.one", "ab.one",
        "gr\xC3\xBCn.txt", "gruen.txt", " lead", "lead", "a sp", "asp", "!p.dat", "ap.dat", "x-",
        "xa", "x1", "local", "z.crlf", "aXb", "a-b", "ab", "z", "bleaf", "xdeep", "ak"};
    // Names that are folders in every other folder and files in the rest.
    const std::vector<std::string> either = {"build", "out", "deep", "anch", "leaf", "d.tmp", "y"};

    // All folders are made before any file, so that the exists check below sees those whose names
    // are also in either, such as build in the top folder.
    for (const auto& f : folders) fs::create_directories(repo / f);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const fs::path folder = repo / folders[i];
        for (const auto& n : names) write_file(folder / n, "");
        for (const auto& n : either) {
            // A name that is already a folder stays one, whatever the position of its parent in
            // the list.
            if (fs::exists(folder / n)) continue;
            // The top folder has position 0 and gets "out" as a folder, sub has position 1 and
            // gets it as a file. Patterns with a trailing slash thus meet both kinds.
            if (i % 2 == 0) {
                fs::create_directory(folder / n);
            } else {
                write_file(folder / n, "");
            }
        }
    }
    // A link to a directory is no directory for "*.tmp/", so it has to stay visible on both sides.
    fs::create_directory_symlink(repo / "sub" / "zz", repo / "link.tmp");
    write_file(repo / "info-excluded", "");
    // Characters that git compares as bytes.
    write_file(repo / "\xC3\xA4.one", "");
    write_file(repo / "\xC3\xB6k", "");

    // Our verdict of every path, each folder read with its own rules, as the folder reader does.
    std::vector<std::string> paths;
    std::map<std::string, bool> ours;
    // By default this iterator doesn't enter linked directories, so link.tmp is judged as one item
    // and its target isn't walked twice.
    for (auto it = fs::recursive_directory_iterator(repo); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == ".git") {
            // Without this the walk would go on into git's own files, which are not part of the
            // comparison.
            it.disable_recursion_pending();
            continue;
        }
        const fs::path rel = it->path().lexically_relative(repo);
        const auto rules = load_gitignore_rules(it->path().parent_path());
        const std::string name = it->path().filename().string();
        ours[rel.string()] =
            rules && is_gitignored(*rules, name, GitignoreItem{AT_FDCWD, it->path().c_str(), std::nullopt});
        paths.push_back(rel.string());
    }
    const auto git = git_verdicts(repo, paths);
    // Equal sizes show that git answered for each path; the at() calls below rely on that, since
    // they throw for a missing key.
    ASSERT_EQ(git.size(), paths.size());

    // The differences we intend.
    struct Difference {
        const char* path;
        bool ours;
        bool git;
        const char* why;
    };
    // The last three rows lie in folders that git ignores. It hides their whole contents, while we
    // judge build/keep.log by its own name, and "!keep.log" shows it.
    const Difference differences[] = {
        {"info-excluded", false, true, "no .git/info/exclude"},
        {"\xC3\xA4.one", true, false, "\"?\" matches one character, git one byte"},
        {"\xC3\xB6k", true, false, "classes hold characters, git's hold bytes"},
        {"build/keep.log", false, true, "no excluded-parent rule"},
        {"build/a.txt", false, true, "no excluded-parent rule"},
        {"sub/build/lead", false, true, "no excluded-parent rule"},
    };
    std::set<std::string> listed;
    for (const auto& d : differences) {
        listed.insert(d.path);
        // Presence is checked first, because the index operator on the next line would quietly add
        // a missing path as false.
        ASSERT_TRUE(ours.contains(d.path)) << d.path;
        EXPECT_EQ(ours[d.path], d.ours) << d.path << ": " << d.why;
        EXPECT_EQ(git.at(d.path), d.git) << d.path << ": " << d.why;
    }

    std::size_t compared = 0, under_ignored = 0, hidden = 0;
    for (const auto& p : paths) {
        if (listed.contains(p)) continue;
        // Git hides everything below an ignored folder; we judge each item by its own name.
        bool parent_ignored = false;
        // For "sub/build/ab" this asks about sub/build and then sub, and stops at the empty path.
        // The walk listed folders as well as files, so git has a verdict for each of these
        // parents.
        for (fs::path up = fs::path(p).parent_path(); !up.empty(); up = up.parent_path()) {
            parent_ignored = parent_ignored || git.at(up.string());
        }
        if (parent_ignored) {
            ++under_ignored;
            // Git's answer for such a path comes from the parent and says nothing about the name,
            // so the two verdicts can't be compared.
            continue;
        }
        ++compared;
        hidden += ours[p];
        EXPECT_EQ(ours[p], git.at(p)) << "path '" << p << "'";
    }
    std::cout << compared << " compared, " << hidden << " hidden, " << under_ignored << " below ignored\n";
    // The fixture must exercise both answers broadly.
    EXPECT_GT(compared, 400u);
    // These lower bounds keep the test from passing with little to show, for instance if almost
    // everything fell below an ignored folder or nearly every verdict were the same.
    EXPECT_GT(hidden, 100u);
    EXPECT_GT(compared - hidden, 200u);
    EXPECT_GT(under_ignored, 50u);
}

}  // namespace
}  // namespace kvn
