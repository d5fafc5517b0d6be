/*
 * Checks how folder rules are matched to a folder and what follows from the match. A rule applies
 * to its own folder and everything below it, and the length of its path decides which rule is the
 * most specific. On top of that, options are looked up one by one through the matching rules, and
 * show, hide and exclude texts are turned into name and path patterns. The last test covers the
 * other direction, finding and removing rules by the real place of a folder while their written
 * form stays as it was.
 */
#include "filter/folder_rule.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "text/lowercase.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::ScopedEnv;

// Sets nothing but the path, so every option a test does not assign counts as unset and lets a
// less specific rule or the global setting through.
FolderFilter rule(const char* path) {
    FolderFilter r;
    r.path = path;
    return r;
}

TEST(FolderRule, MatchesAtSlashBoundariesIgnoringCase) {
    struct Case {
        const char* rule;
        const char* folder;
        std::optional<std::size_t> length;
    };
    // The length is that of the rule's path without trailing slashes, counted in characters:
    // "/Ärger" gives 6 although it takes 7 bytes in UTF-8. "/data/fotos" fails because the rule
    // ends in the middle of a component.
    const Case cases[] = {
        {"/data/Foto", "/DATA/foto", 10},
        {"/data/Foto", "/data/foto/2024", 10},
        {"/data/Foto", "/data/fotos", std::nullopt},
        {"/data/Foto/", "/data/foto/", 10},   // the folder keeps its trailing "/"
        {"/data/Foto//", "/data/foto", 10},
        {"", "/anything", 0},                 // empty or only slashes: every absolute folder
        {"///", "/", 0},
        {"/a/b/c", "/a/b", std::nullopt},     // longer than the folder
        {"C:\\Users", "c:/users/x", 8},        // "\" as "/"
        {"/Ärger", "/ärger/x", 6},
    };
    for (const auto& c : cases) {
        // A length of 0 is a match and differs from nullopt, which means the rule does not apply.
        EXPECT_EQ(folder_filter_matches(folder_match_form(c.folder), rule(c.rule)), c.length)
            << c.rule << " on " << c.folder;
    }
}

TEST(FolderRule, MostSpecificRuleWinsAndTheLaterOfEqualOnes) {
    std::vector<FolderFilter> rules = {rule("/a"), rule("/a/b"), rule("/A/B/"), rule("/a/x")};
    // The show texts serve as labels that tell which rule was found. "/a/b" and "/A/B/" are
    // equally specific once case and the trailing slash are ignored, so the later one, "third",
    // wins.
    rules[0].show = "first";
    rules[1].show = "second";
    rules[2].show = "third";
    struct Case {
        const char* folder;
        const char* show;  // nullptr: no rule
    };
    const Case cases[] = {
        {"/a/b/c", "third"}, {"/a/b", "third"}, {"/a/c", "first"}, {"/a", "first"}, {"/b", nullptr},
        {"/a/bc", "first"},
    };
    for (const auto& c : cases) {
        const FolderFilter* found = find_folder_rule(rules, c.folder);
        if (!c.show) {
            EXPECT_EQ(found, nullptr) << c.folder;
        } else {
            // Stops the test on a null result, which the next line would otherwise dereference.
            ASSERT_NE(found, nullptr) << c.folder;
            EXPECT_EQ(found->show, c.show) << c.folder;
        }
    }
    EXPECT_EQ(find_folder_rule({}, "/a"), nullptr);
}

TEST(FolderRule, OptionsComeFromTheMostSpecificRuleThatSetsThem) {
    Config config;
    config.search_fuzzy = false;
    config.search_subfolders = true;
    config.sort = SortMode::name;
    // The rules are deliberately not ordered by depth; the lookup has to rank them by path length,
    // not by position.
    config.folder_filter = {rule("/a/b"), rule("/a/b/c"), rule("/a")};
    config.folder_filter[0].search_fuzzy = true;
    config.folder_filter[0].sort = SortMode::date;
    config.folder_filter[1].hide_extensions = true;  // sets nothing else
    config.folder_filter[2].search_subfolders = false;
    config.folder_filter[2].without_icon = WithoutIcon::hide;

    EXPECT_TRUE(folder_search_fuzzy(config, "/a/b/c/d"));  // the unset /a/b/c does not hide /a/b
    EXPECT_FALSE(folder_search_fuzzy(config, "/a/x"));     // global
    // Neither /a/b/c nor /a/b sets this option, so the search climbs to /a, whose false beats the
    // global true.
    EXPECT_FALSE(folder_search_subfolders(config, "/a/b/c"));
    EXPECT_TRUE(folder_search_subfolders(config, "/z"));
    EXPECT_EQ(folder_sort_mode(config, "/a/b/c/d"), SortMode::date);
    EXPECT_EQ(folder_sort_mode(config, "/a"), SortMode::name);
    EXPECT_EQ(folder_hide_extensions(config.folder_filter, "/a/b/c/d"), true);
    // The rule that sets it lies deeper, at /a/b/c, and does not reach up to its parent. nullopt
    // leaves the decision to the caller.
    EXPECT_EQ(folder_hide_extensions(config.folder_filter, "/a/b"), std::nullopt);
    EXPECT_EQ(folder_without_icon(config.folder_filter, "/a/b/c"), WithoutIcon::hide);
    EXPECT_EQ(folder_without_icon(config.folder_filter, "/q"), WithoutIcon::show);
}

TEST(FolderRule, FiltersOfAFolder) {
    kvn::test::TempDir home;
    // HOME must point at the temporary folder before the filters are built, since "~/Privat/" is
    // expanded from it.
    ScopedEnv home_env("HOME", home.path().string());
    const std::string h = home.path().string();

    Config config;
    config.search_pattern = "*.pdf";
    // Eight texts yield six patterns: the empty one and the broken expression "re:[" are dropped.
    // A slash in the text makes it a path pattern, and "re:" is recognised in either case.
    config.exclude = {"  *.bak  ", "RE:^tmp", "re:/cache/", "~/Privat/", "~Name", "/abs/path\\", "", "re:["};
    config.folder_filter = {rule("/m/shown")};
    config.folder_filter[0].hide = {"Thumbs*", "sub/dir"};

    const FolderFilters global = apply_folder_filters(config, "/m/other");
    EXPECT_EQ(global.show_patterns.size(), 1u);
    // Name patterns: *.bak, ^tmp, ~Name (a tilde before a letter is a plain name).
    ASSERT_EQ(global.hide_name_patterns.size(), 3u);
    EXPECT_EQ(global.hide_name_patterns[0].wildcard, U"*.bak");
    EXPECT_EQ(global.hide_name_patterns[1].kind, NamePattern::Kind::regex);
    EXPECT_EQ(global.hide_name_patterns[2].wildcard, U"~name");
    // Path patterns: /cache/ expression, the home folder, the absolute path without "\".
    ASSERT_EQ(global.hide_path_patterns.size(), 3u);
    EXPECT_EQ(global.hide_path_patterns[0].kind, NamePattern::Kind::regex);
    EXPECT_EQ(global.hide_path_patterns[1].wildcard, lowercase_chars(h + "/Privat"));
    EXPECT_EQ(global.hide_path_patterns[2].wildcard, U"/abs/path");

    // The rule's empty `show` wins over `search_pattern`; its hide texts come after exclude.
    const FolderFilters own = apply_folder_filters(config, "/m/shown/x");
    EXPECT_TRUE(own.show_patterns.empty());
    // The three global name patterns plus "Thumbs*"; "sub/dir" has a slash and joins the path
    // patterns instead.
    EXPECT_EQ(own.hide_name_patterns.size(), 4u);
    EXPECT_EQ(own.hide_name_patterns.back().wildcard, U"thumbs*");
    EXPECT_EQ(own.hide_path_patterns.back().wildcard, U"sub/dir");

    EXPECT_TRUE(matches_any_pattern(global, "Privat", h + "/Privat"));
    // A path pattern has to cover the whole path, so an entry inside the hidden folder does not
    // match by itself.
    EXPECT_FALSE(matches_any_pattern(global, "x", h + "/Privat/x"));
    // "^tmp" is tried on the name, as the full path begins with "/m".
    EXPECT_TRUE(matches_any_pattern(global, "tmp1", "/m/other/tmp1"));
}

TEST(FolderRule, FindAndRemoveRuleEntries) {
    kvn::test::TempDir home;
    ScopedEnv home_env("HOME", home.path().string());
    ScopedEnv var("KVN_RULE_TEST", "/via/var");
    const fs::path config_folder = "/cfg";

    Config config;
    config.folder_filter = {rule("~/Menu"), rule("rel/sub"), rule("$KVN_RULE_TEST/x"), rule("/Abs/")};
    // Removing "*.tmp" takes the blank-padded " *.tmp " along, since blanks at the ends are
    // ignored, but leaves "*.TMP" because case counts here.
    config.folder_filter[0].hide = {"*.tmp", " *.tmp ", "*.TMP", "keep"};

    EXPECT_EQ(find_rule_index(config.folder_filter, "/abs"), 3u);
    // Unlike the matching above, this lookup wants the rule of exactly this folder, not one that
    // covers it from higher up.
    EXPECT_EQ(find_rule_index(config.folder_filter, "/abs/x"), std::nullopt);

    EXPECT_TRUE(remove_rule_entry(config, config_folder, home.path() / "Menu", "*.tmp", false));
    EXPECT_EQ(config.folder_filter[0].hide, (TextList{"*.TMP", "keep"}));
    EXPECT_EQ(config.folder_filter[0].path, fs::path("~/Menu"));  // written form kept
    EXPECT_FALSE(remove_rule_entry(config, config_folder, home.path() / "Menu", "absent", false));

    // With true as the last argument the whole rule goes and the entry text is not needed. The
    // relative "rel/sub" is found by resolving it against config_folder.
    EXPECT_TRUE(remove_rule_entry(config, config_folder, "/cfg/rel/sub/", "", true));
    // "$KVN_RULE_TEST/x" is found through the variable's value, /via/var.
    EXPECT_TRUE(remove_rule_entry(config, config_folder, "/via/var/x", "", true));
    ASSERT_EQ(config.folder_filter.size(), 2u);
    EXPECT_EQ(config.folder_filter[1].path, fs::path("/Abs/"));
    EXPECT_FALSE(remove_rule_entry(config, config_folder, "/nowhere", "", true));
}

}  // namespace
}  // namespace kvn
