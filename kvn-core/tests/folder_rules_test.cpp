/*
 * Checks the functions behind an editor for folder rules: translating between stored rules and the
 * choices or texts shown for them, and collecting, adding and removing the rules of a folder.
 * Values are mostly sent through both directions, so that showing a rule and storing it again
 * leaves it unchanged. The folder tests spell one place in several ways, with doubled or trailing
 * slashes, "~" or variables, and expect these to meet in one row or one list index. Returned
 * indexes refer to the lists inside the Config, so they hold only until entries are removed from
 * it.
 */
#include "settings/folder_rules.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// The path goes in exactly as spelled, slashes and "~" included; several tests depend on that
// spelling.
OtherRoot menu_at(const char* path, const char* name = "") {
    OtherRoot menu;
    menu.path = path;
    menu.name = name;
    return menu;
}

FolderFilter rule_at(const char* path, const char* show = "") {
    FolderFilter rule;
    rule.path = path;
    rule.show = show;
    return rule;
}

TEST(FilterPresets, ShowTextsAreRecognisedOnlyWhole) {
    struct Case {
        const char* show;
        int preset;
    };
    // 0 means no pattern at all and 5 any text that equals no preset. A text that is a part or an
    // extension of a preset's list, such as the images plus "*.raw", therefore falls to 5.
    const Case cases[] = {
        {"", 0},
        {" ; | ", 0},  // separators only
        {"*.desktop|*.sh|*.appimage", 1},
        {" *.DESKTOP ; *.Sh |*.AppImage ", 1},  // case and blanks do not matter
        {"*.sh|*.desktop|*.appimage", 5},       // the order does
        {"*.png|*.jpg", 5},                     // two of the image patterns
        {"*.jpg|*.jpeg|*.png|*.gif|*.heic|*.webp|*.tif|*.tiff|*.bmp|*.svg", 3},
        {"*.jpg|*.jpeg|*.png|*.gif|*.heic|*.webp|*.tif|*.tiff|*.bmp|*.svg|*.raw", 5},
        {"re:.*", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(filter_preset_of(c.show), c.preset) << c.show;

    // Every preset's own text comes back as that preset; the custom one has none.
    for (int preset = 0; preset < filter_preset_custom; ++preset) {
        const auto text = filter_preset_text(preset);
        // Without a text the dereference in the next line would be undefined, so the test stops
        // here.
        ASSERT_TRUE(text) << preset;
        EXPECT_EQ(filter_preset_of(*text), preset);
    }
    EXPECT_FALSE(filter_preset_text(filter_preset_custom));
    // A number outside the presets gives no text either.
    EXPECT_FALSE(filter_preset_text(-1));
}

TEST(FilterPatterns, TypedTextsAreStoredInOneFormAndShownBack) {
    struct Case {
        const char* show_typed;
        const char* hide_typed;
        const char* show_stored;
        std::vector<std::string> hide_stored;
        const char* show_shown;
    };
    // Texts are split at ";" and "|", trimmed, and empty parts dropped. Inside an expression "|"
    // belongs to it, so "re:a|b" stays one pattern; it separates only where another "re:" follows,
    // which makes "re:a|re:b" two.
    const Case cases[] = {
        {"  *.pdf ; *.docx |", "", "*.pdf|*.docx", {}, "*.pdf | *.docx"},
        {"*.txt|re:a|b", "Old | re:x|y", "*.txt|re:a|b", {"Old", "re:x|y"}, "*.txt | re:a|b"},
        {"", "re:a|re:b", "", {"re:a", "re:b"}, ""},
    };
    for (const auto& c : cases) {
        FolderFilter rule;
        set_filter_patterns(rule, c.show_typed, c.hide_typed);
        EXPECT_EQ(rule.show, c.show_stored) << c.show_typed;
        EXPECT_EQ(rule.hide, c.hide_stored) << c.hide_typed;
        const RuleChoices shown = rule_choices_of(rule);
        EXPECT_EQ(shown.show_text, c.show_shown);
        // What the editor shows is stored the same again.
        FolderFilter again;
        // Storing the shown text must be a fixed point. Otherwise opening a rule and saving it
        // untouched would alter its patterns.
        set_filter_patterns(again, shown.show_text, shown.hide_text);
        EXPECT_EQ(again.show, rule.show);
        EXPECT_EQ(again.hide, rule.hide);
    }
}

TEST(RuleOptions, ChoicesRoundTripAndOddNumbersUnset) {
    struct Case {
        RuleOption option;
        int choice;
        int read_back;
    };
    // A number outside the choices unsets sort and without_icon (9 and 4 give 0). The two-way
    // flags treat zero and below as unset, and an unknown positive number as false: extensions 7
    // reads back as 1, fuzzy 5 as 2.
    const Case cases[] = {
        {RuleOption::sort, 6, 6},         {RuleOption::sort, 1, 1},         {RuleOption::sort, 8, 8},
        {RuleOption::sort, 9, 0},         {RuleOption::sort, 0, 0},         {RuleOption::extensions, 1, 1},
        {RuleOption::extensions, 2, 2},   {RuleOption::extensions, 7, 1},   {RuleOption::extensions, -1, 0},
        {RuleOption::without_icon, 3, 3}, {RuleOption::without_icon, 4, 0}, {RuleOption::fuzzy, 1, 1},
        {RuleOption::fuzzy, 2, 2},        {RuleOption::fuzzy, 5, 2},        {RuleOption::subfolders, 1, 1},
        {RuleOption::subfolders, 0, 0},
    };
    for (const auto& c : cases) {
        FolderFilter rule;
        set_rule_option(rule, c.option, c.choice);
        const RuleChoices read = rule_choices_of(rule);
        // The order of this array has to follow the numeric values of RuleOption, because the
        // option is used as the index below.
        const int values[] = {read.sort, read.extensions, read.without_icon, read.fuzzy, read.subfolders};
        EXPECT_EQ(values[static_cast<int>(c.option)], c.read_back)
            << static_cast<int>(c.option) << " choice " << c.choice;
    }
    // The two directions of the flags: extensions 1 shows them, fuzzy 1 switches it on.
    FolderFilter rule;
    set_rule_option(rule, RuleOption::extensions, 1);
    set_rule_option(rule, RuleOption::fuzzy, 1);
    set_rule_option(rule, RuleOption::sort, 6);
    // The fields are optionals, so this demands a stored false; an unset option would fail.
    EXPECT_EQ(rule.hide_extensions, false);
    EXPECT_EQ(rule.search_fuzzy, true);
    EXPECT_EQ(rule.sort, SortMode::name);
}

TEST(RuleFolders, OneSortedRowPerFolderFromEveryList) {
    Config config;
    config.other_roots.push_back(menu_at("/h/Docs"));
    config.folder_filter.push_back(rule_at("/h/Docs/"));
    config.folder_filter.push_back(rule_at("/h//Docs", "*.pdf"));
    // An override names an entry, and its row is the parent folder, here /h/Bilder.
    config.entry_override.push_back(EntryOverride{"/h/Bilder/a.png", "A", std::nullopt});
    config.entry_override.push_back(EntryOverride{"/h/Docs/x.txt", "X", std::nullopt});
    config.entry_override.push_back(EntryOverride{"/", "root", std::nullopt});  // no folder: not shown
    const std::vector<fs::path> manual = {"/h/cloud"};
    const std::vector<fs::path> listed = {"/h/apps", "/h/Docs"};

    const auto rows = gather_rule_folders(config, manual, listed);
    // /h/Docs appears in the menus, in two rules, as an override's parent and in listed, yet makes
    // one row. With /h/apps, /h/Bilder and /h/cloud that gives four.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].path, "/h/apps");  // sorted without regard to case
    EXPECT_EQ(rows[1].path, "/h/Bilder");
    EXPECT_EQ(rows[2].path, "/h/cloud");
    EXPECT_EQ(rows[3].path, "/h/Docs");
    // This folder is known only from listed, so none of the rule fields may be filled.
    EXPECT_FALSE(rows[0].other_root || rows[0].folder_filter || rows[0].custom_order);
    EXPECT_EQ(rows[1].entry_overrides, std::vector<std::size_t>{0});
    EXPECT_TRUE(rows[2].custom_order);
    // The value is the index of the menu in other_roots; 0 is the first menu, not a missing one.
    EXPECT_EQ(rows[3].other_root, 0u);
    EXPECT_EQ(rows[3].folder_filter, 1u);  // the later of two rules for one folder
    EXPECT_EQ(rows[3].entry_overrides, std::vector<std::size_t>{1});
    // Returns the same rule the row shows, so an edit lands in the rule that was displayed and no
    // third one is added.
    EXPECT_EQ(find_or_create_folder_filter(config, "/h/Docs"), 1u);
}

TEST(RuleFolders, AFolderAskedByItsPlaceTakesTheTextTheRulesStore) {
    // With HOME at /h, "~/Docs/" and "$HOME/Listed" stand for /h/Docs and /h/Listed, the places
    // asked for below.
    const test::ScopedEnv home("HOME", "/h");
    Config config;
    config.other_roots.push_back(menu_at("~/Docs/"));
    config.folder_filter.push_back(rule_at("Menü/Akten"));  // against the configuration folder
    config.entry_override.push_back(EntryOverride{"~/Bilder/a.png", "", std::nullopt});
    config.entry_override.push_back(EntryOverride{"Menü/Post/b.txt", "", std::nullopt});
    const std::vector<fs::path> listed = {"$HOME/Listed"};
    struct Case {
        const char* asked;
        const char* stored;
    };
    // The asked place is compared with the resolved stored texts, and the stored spelling is
    // returned. Relative texts are resolved against "/c", so /c/Menü/Post finds the parent of the
    // override "Menü/Post/b.txt". Without a match the asked path comes back unchanged.
    const Case cases[] = {
        {"/h/Docs", "~/Docs/"},
        {"/h//Docs/", "~/Docs/"},
        {"/c/Menü/Akten", "Menü/Akten"},
        {"/c/Menü/Post", "Menü/Post"},
        {"/h/Bilder", "/h/Bilder"},  // the menus take an override's "~" as written
        {"/h/Listed", "$HOME/Listed"},
        {"/h/Docs/Sub", "/h/Docs/Sub"},  // below a rule's folder is another folder
        {"/h/docs", "/h/docs"},          // no case folding
    };
    for (const auto& c : cases)
        EXPECT_EQ(stored_rule_folder(config, "/c", c.asked, listed), fs::path(c.stored)) << c.asked;
    // A folder stored as asked stays as asked, even beside another text for the same place.
    config.folder_filter.push_back(rule_at("/h/Docs"));
    // The exact text wins although "~/Docs/" in other_roots names the same place and was found for
    // this question before.
    EXPECT_EQ(stored_rule_folder(config, "/c", "/h/Docs", listed), fs::path("/h/Docs"));
}

TEST(RuleFolders, RemovingAFolderKeepsTheRulesOfItsSubfolders) {
    Config config;
    config.other_roots.push_back(menu_at("/a/b"));
    config.other_roots.push_back(menu_at("/a/b/", "twice"));
    config.other_roots.push_back(menu_at("/a/c"));
    config.folder_filter.push_back(rule_at("/a/b/"));
    config.entry_override.push_back(EntryOverride{"/a/b/x.txt", "x", std::nullopt});
    config.entry_override.push_back(EntryOverride{"/a/b/c/y.txt", "y", std::nullopt});

    // Both menus for the folder go, whatever their spelling or name, with its rule and the
    // override of x.txt. y.txt has /a/b/c as its parent, so its override stays.
    remove_folder_rules(config, "/a/b");
    ASSERT_EQ(config.other_roots.size(), 1u);
    EXPECT_EQ(config.other_roots[0].path, "/a/c");
    EXPECT_TRUE(config.folder_filter.empty());
    ASSERT_EQ(config.entry_override.size(), 1u);
    EXPECT_EQ(config.entry_override[0].path, "/a/b/c/y.txt");
    const auto rows = gather_rule_folders(config, {}, {});
    // What remains is /a/b/c from the override that was kept and /a/c from the third menu.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].path, "/a/b/c");
}

TEST(RuleFolders, SeparateMenusAndOverridesAreAddedOnce) {
    Config config;
    config.root = "/m/Menu";
    EXPECT_FALSE(add_separate_menu(config, "/m/Menu/"));  // the menu folder itself
    EXPECT_TRUE(add_separate_menu(config, "/m/Work"));
    EXPECT_FALSE(add_separate_menu(config, "/m//Work"));
    ASSERT_EQ(config.other_roots.size(), 1u);
    // A menu added this way starts with a tray icon, without a name and without apps.
    EXPECT_TRUE(config.other_roots[0].tray_icon);
    EXPECT_TRUE(config.other_roots[0].name.empty());
    EXPECT_FALSE(config.other_roots[0].apps);
    // The result holds the menus that were taken out, so the second call, with nothing left to
    // remove, returns an empty one.
    EXPECT_EQ(remove_separate_menus(config, "/m/Work/").size(), 1u);
    EXPECT_TRUE(remove_separate_menus(config, "/m/Work").empty());

    EXPECT_EQ(find_or_add_entry_override(config, "/m/a.pdf"), 0u);
    EXPECT_EQ(find_or_add_entry_override(config, "/m/b.pdf"), 1u);
    // The doubled slash still finds the first override and returns its index instead of adding a
    // third.
    EXPECT_EQ(find_or_add_entry_override(config, "/m//a.pdf"), 0u);
    EXPECT_EQ(config.entry_override.size(), 2u);
}

TEST(RuleFolders, HomeRelativeTexts) {
    const std::optional<fs::path> home = fs::path("/home/u");
    EXPECT_EQ(home_relative_text("/home/u", home), "~");
    EXPECT_EQ(home_relative_text("/home/u/", home), "~");
    EXPECT_EQ(home_relative_text("/home/u/Music", home), "~/Music");
    EXPECT_EQ(home_relative_text("/home/user2", home), "/home/user2");  // whole components only
    // Without a known home folder the path is returned as it is.
    EXPECT_EQ(home_relative_text("/home/u/Music", std::nullopt), "/home/u/Music");
    // A home of "/" would cover every absolute path, so it shortens nothing and "/etc" does not
    // become "~/etc".
    EXPECT_EQ(home_relative_text("/etc", fs::path("/")), "/etc");
}

}  // namespace
}  // namespace kvn
