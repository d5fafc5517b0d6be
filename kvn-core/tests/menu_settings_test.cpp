/*
 * Checks how the settings table carried by one menu is laid over the global record, written back
 * and copied between two records. The cases build a Config through one helper, in which entry 1 of
 * other_roots holds the table under test, and then address that menu by index or by path. Reading
 * gives a separate effective record and leaves the global one as it is. Writing compares the new
 * values with the global ones and so decides whether the menu's table or a global field changes.
 * Log text is part of the expected result, so a change in its wording or order fails here.
 */
#include "config/menu_settings.h"

#include "config/config_keys.h"

#include <gtest/gtest.h>

#include <toml++/toml.h>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::logged;

// The order of the two push_back calls matters: tests pass index 1 to apply_menu_settings and look
// into other_roots[1] after a write. The entry at index 0 keeps its default settings and serves as
// the menu without own values. The table is taken by value and moved on, so a caller that passes a
// named table keeps its own copy.
Config with_menu(toml::table own) {
    Config config = config_default_values();
    config.root = "/home/anna/Schreibtisch";
    OtherRoot first;
    first.path = "/daten/erstes";
    config.other_roots.push_back(first);
    OtherRoot menu;
    menu.path = "/daten/menü";
    menu.settings = MenuSettings(std::move(own));
    config.other_roots.push_back(std::move(menu));
    return config;
}

TEST(MenuSettings, KeyListsComeFromTheKeyTable) {
    EXPECT_EQ(menu_setting_keys().size(), 96u);
    // A menu key must have an index of 0 or more in the config key table as well. The key is
    // streamed so that a failure names it.
    for (const std::string_view key : menu_setting_keys()) EXPECT_GE(config_key_index(key), 0) << key;
    EXPECT_TRUE(is_menu_setting_key("appearance"));
    EXPECT_TRUE(is_menu_setting_key("sort"));
    EXPECT_TRUE(is_menu_setting_key("reopen_after_close"));
    // The cut-off "appearanc" and "sort " with its trailing blank show that the whole text must be
    // equal: neither a prefix nor a text that would fit after trimming counts.
    for (const char* key : {"root_name", "hotkey", "root", "other_roots", "ask_on_link_drop", "appearanc", "sort "}) {
        EXPECT_FALSE(is_menu_setting_key(key)) << key;
    }
    EXPECT_EQ(header_footer_keys().size(), 10u);
    EXPECT_EQ(menu_size_keys().size(), 4u);
}

// One run of apply_menu_settings: own becomes the menu's table, policy holds the pinned keys, and
// check looks at the fields the case is about. An empty log text means that the call must write
// nothing.
struct ApplyCase {
    const char* name;
    toml::table own;
    toml::table policy;
    std::function<void(const Config&)> check;
    std::string log;  // the whole log of the call
};

TEST(MenuSettings, EffectiveRecordOfAMenu) {
    std::vector<ApplyCase> cases;
    // A number out of range is pulled to the limit without a log line, here from 300 to 250. A
    // value of the wrong type, as in the next case, is dropped and named in the log.
    cases.push_back({"clamped", toml::table{{"size_percent", 300}}, {},
                     [](const Config& c) { EXPECT_EQ(c.size_percent, 250u); }, ""});
    cases.push_back({"bad value left out",
                     toml::table{{"use_fading", "yes"}, {"rounded_corners", false}},
                     {},
                     [](const Config& c) {
                         // The good key next to the bad one is still applied, so one bad value
                         // does not make the rest of the table void.
                         EXPECT_FALSE(c.rounded_corners);
                         EXPECT_FALSE(c.use_fading);
                     },
                     "Menü /daten/menü: nicht übernommen: use_fading\n"});
    cases.push_back({"keys a menu may not set",
                     toml::table{{"hotkey", "alt+KeyX"}, {"root_name", "Eigenes"}, {"menu_style", "retro"}},
                     {},
                     [](const Config& c) {
                         EXPECT_EQ(c.hotkey, "control+super+KeyM");
                         // A menu's table may well hold root_name, as the header tests further
                         // down show, but the name does not go into the effective record and is
                         // reported like any other key not taken over.
                         EXPECT_EQ(c.root_name, "");
                         EXPECT_EQ(c.menu_style, MenuStyle::retro);
                     },
                     "Menü /daten/menü: nicht übernommen: hotkey, root_name\n"});
    cases.push_back({"pinned key skipped silently",
                     toml::table{{"menu_style", "retro"}, {"transparency_percent", 20}},
                     toml::table{{"menu_style", "classic"}},
                     [](const Config& c) {
                         // The global record handed in carries no policy here: the menu's
                         // value is skipped and the global one stays.
                         EXPECT_EQ(c.menu_style, MenuStyle::cards);
                         // The pin works per key: the unpinned key in the same table is still
                         // taken over.
                         EXPECT_EQ(c.transparency_percent, 20u);
                     },
                     ""});
    cases.push_back({"a list and an optional key",
                     toml::table{{"exclude", toml::array{"*.tmp", "~*"}}, {"title_mode", "folder"}},
                     {},
                     [](const Config& c) {
                         EXPECT_EQ(c.exclude, (TextList{"*.tmp", "~*"}));
                         EXPECT_EQ(c.title_mode, TitleMode::folder);
                     },
                     ""});
    for (ApplyCase& test : cases) {
        const Config global = with_menu(test.own);
        std::optional<Config> effective;
        // Just this one call runs inside logged, so the text holds nothing from the set-up. The
        // result goes to a variable outside the lambda because the checks below need it.
        const std::string log = logged([&] { effective = apply_menu_settings(global, 1, test.policy); });
        // This has to be an ASSERT: the next line dereferences the optional.
        ASSERT_TRUE(effective.has_value()) << test.name;
        test.check(*effective);
        EXPECT_EQ(log, test.log) << test.name;
        // The rest of the record is the global one.
        EXPECT_EQ(effective->root, global.root) << test.name;
        EXPECT_EQ(effective->other_roots.size(), 2u) << test.name;
    }
}

TEST(MenuSettings, TwelveKeysNotTakenOverAreNamedTenAndCounted) {
    toml::table own;
    for (const char* key : {"a01", "a02", "a03", "a04", "a05", "a06", "a07", "a08", "a09", "a10", "a11", "a12"}) {
        own.insert_or_assign(key, 1);
    }
    // None of the twelve keys can be applied, and still a record comes back. What counts is that
    // the menu has settings, not that one of them took effect.
    const std::string log = logged([&] { EXPECT_TRUE(apply_menu_settings(with_menu(own), 1, {}).has_value()); });
    // Ten names are written out and 12 - 10 = 2 are left for the count. The names come in the
    // order of the toml++ table, which is sorted by key; the leading zeros make that the counting
    // order, since "a10" would otherwise sort before "a2".
    EXPECT_EQ(log,
              "Menü /daten/menü: nicht übernommen: a01, a02, a03, a04, a05, a06, a07, a08, a09, a10"
              " \u2026 und 2 weitere\n");
}

// An empty optional covers both a menu without own settings and an index past the end, so the
// result alone does not tell a caller which it was. With two entries in other_roots, 2 is the
// first index out of range.
TEST(MenuSettings, NoEffectiveRecordWithoutOwnSettings) {
    const Config global = with_menu(toml::table{{"size_percent", 120}});
    EXPECT_FALSE(apply_menu_settings(global, 0, {}).has_value());  // a menu without a table
    EXPECT_FALSE(apply_menu_settings(global, 2, {}).has_value());  // out of range
    EXPECT_TRUE(apply_menu_settings(global, 1, {}).has_value());
}

TEST(MenuSettings, EffectiveRecordKeepsScaleAndExactPaths) {
    Config global = with_menu(toml::table{{"icon_size_percent", 150}});
    global.scale_factor = 1.5f;
    // A path like this cannot pass through TOML text unharmed, because TOML has to be UTF-8. The
    // effective record must therefore get the path from the global record directly.
    global.root = fs::path("/home/anna/Gr\xFC\xDF");  // Latin-1 bytes, not UTF-8
    auto effective = apply_menu_settings(global, 1, {});
    ASSERT_TRUE(effective.has_value());
    EXPECT_EQ(effective->icon_size_percent, 150u);
    EXPECT_EQ(effective->scale_factor, 1.5f);
    // native() compares the stored bytes, so a replaced or re-encoded character would show.
    EXPECT_EQ(effective->root.native(), global.root.native());
}

// The rule under test: if the menu's table holds a key, the change stays in the menu, where a
// value equal to the global one removes the entry and a different one replaces it. If the table
// lacks the key, the global field changes.
TEST(MenuSettings, SetMenuSettingStoresInTheMenuOrGlobally) {
    // The menu sets show_search_bar itself; the global value is true.
    Config target = with_menu(toml::table{{"show_search_bar", false}});
    target.root_name = "Global";
    Config values = target;

    values.show_search_bar = true;  // equal to the global value: the menu's own value goes
    // The doubled and the trailing slash must not matter: the path still has to find the menu
    // stored as "/daten/menü".
    ASSERT_TRUE(set_menu_setting(target, "/daten//menü/", values));
    EXPECT_FALSE(target.other_roots[1].settings.contains("show_search_bar"));
    EXPECT_TRUE(target.show_search_bar);

    target = with_menu(toml::table{{"show_search_bar", true}});
    values = target;
    values.show_search_bar = false;  // differs from the global value: the menu's value changes
    ASSERT_TRUE(set_menu_setting(target, "/daten/menü", values));
    EXPECT_EQ(target.other_roots[1].settings.table()["show_search_bar"].value<bool>(), false);
    EXPECT_TRUE(target.show_search_bar);

    // Menu without its own value: the global value changes, root_name stays.
    target = with_menu(toml::table{{"size_percent", 120}});
    target.root_name = "Global";
    values = target;
    values.show_search_bar = false;
    values.function_keys_position = BarPosition::bottom;
    values.header_buttons = {"pin", "search"};
    values.root_name = "Anders";
    ASSERT_TRUE(set_menu_setting(target, "/daten/menü", values));
    EXPECT_FALSE(target.show_search_bar);
    EXPECT_EQ(target.function_keys_position, BarPosition::bottom);
    EXPECT_EQ(target.header_buttons, (TextList{"pin", "search"}));
    EXPECT_EQ(target.root_name, "Global");
    // The one entry left is size_percent. It is not a header or footer key, so this call does not
    // touch it, although values carries the global size and not the menu's 120.
    EXPECT_EQ(target.other_roots[1].settings.size(), 1u);

    // An unknown menu changes nothing.
    const Config before = target;
    // Makes values differ from target again, so that a write made in spite of the unknown path
    // would show in the comparison below.
    values.show_search_bar = true;
    EXPECT_FALSE(set_menu_setting(target, "/daten/anderes", values));
    EXPECT_TRUE(config_eq(target, before));
}

TEST(MenuSettings, MenuRootNameAndOptionalTitleMode) {
    // A menu that sets root_name keeps it as its own when it differs; an unset optional
    // title mode in the new values removes the menu's own one.
    Config target = with_menu(toml::table{{"root_name", "Mein Menü"}, {"title_mode", "custom"}});
    Config values = target;
    values.root_name = "Neu";
    values.title_mode.reset();
    ASSERT_TRUE(set_menu_setting(target, "/daten/menü", values));
    // The global name is empty, so "Neu" differs from it and replaces the menu's own entry; the
    // global name stays empty.
    EXPECT_EQ(target.other_roots[1].settings.table()["root_name"].value<std::string>(), "Neu");
    EXPECT_FALSE(target.other_roots[1].settings.contains("title_mode"));
    EXPECT_EQ(target.root_name, "");
}

TEST(MenuSettings, SizeLimitsStoredWhereTheyDiffer) {
    Config target = with_menu(toml::table{{"width_max_percent", 80}, {"width_min_percent", 30}});
    Config values = target;  // width limits equal to the global ones
    // The limits follow another rule than set_menu_setting: the menu's table had no
    // height_max_percent, yet the new value goes there and not into the global field, because 90
    // differs from the global 60. Both width limits equal the global ones, so their entries are
    // removed.
    values.height_max_percent = 90;
    ASSERT_TRUE(set_menu_size_limits(target, "/daten/menü", values));
    const toml::table& own = target.other_roots[1].settings.table();
    EXPECT_FALSE(own.contains("width_max_percent"));
    EXPECT_FALSE(own.contains("width_min_percent"));
    EXPECT_EQ(own["height_max_percent"].value<std::int64_t>(), 90);
    EXPECT_EQ(own.size(), 1u);
    EXPECT_EQ(target.height_max_percent, 60u);  // the global value stays
    EXPECT_FALSE(set_menu_size_limits(target, "/nirgends", values));
}

TEST(MenuSettings, CopyHeaderFooterSettings) {
    Config source = with_menu(toml::table{{"show_directory_title", false}, {"root_name", "Quelle"}});
    source.show_search_bar = false;
    source.header_buttons = {"settings"};
    source.root_name = "Quellname";
    OtherRoot only_in_source;
    only_in_source.path = "/daten/nur-quelle";
    source.other_roots.push_back(only_in_source);

    Config target = with_menu(toml::table{{"show_search_bar", true}, {"size_percent", 130}});
    OtherRoot only_in_target;
    only_in_target.path = "/daten/nur-ziel";
    only_in_target.settings = MenuSettings(toml::table{{"title_mode", "path"}});
    target.other_roots.push_back(only_in_target);

    // The copy works on two levels: global header and footer fields, and the tables of menus whose
    // path occurs in both records. Within such a table the source decides about the header keys,
    // so one that the source menu lacks is removed from the target menu.
    copy_header_footer_settings(target, source);
    EXPECT_FALSE(target.show_search_bar);
    EXPECT_EQ(target.header_buttons, (TextList{"settings"}));
    // The source has "Quellname" here. The global name is left out of the copy, while a root_name
    // inside a menu's table is copied, as checked below.
    EXPECT_EQ(target.root_name, "");  // stays
    const toml::table& menu = target.other_roots[1].settings.table();
    EXPECT_EQ(menu["show_directory_title"].value<bool>(), false);
    EXPECT_EQ(menu["root_name"].value<std::string>(), "Quelle");
    EXPECT_FALSE(menu.contains("show_search_bar"));
    EXPECT_EQ(menu["size_percent"].value<std::int64_t>(), 130);  // not a header key
    EXPECT_TRUE(target.other_roots[2].settings.contains("title_mode"));  // no counterpart
}

TEST(MenuSettings, TestsOnATable) {
    struct Case {
        toml::table table;
        bool header_footer;
        bool size;
    };
    // A key's presence decides, not its value: even an empty header_buttons list counts.
    // columns_max and width_fit_names belong to neither group, and a table with keys of both
    // groups gives true twice.
    const std::vector<Case> cases = {
        {toml::table{}, false, false},
        {toml::table{{"header_buttons", toml::array{}}}, true, false},
        {toml::table{{"root_name", "x"}}, true, false},
        {toml::table{{"columns_max", 2}, {"width_fit_names", true}}, false, false},
        {toml::table{{"height_min_percent", 10}}, false, true},
        {toml::table{{"function_keys_position", "top"}, {"width_max_percent", 80}}, true, true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(sets_header_footer_keys(test.table), test.header_footer) << test.table;
        EXPECT_EQ(sets_menu_size_keys(test.table), test.size) << test.table;
    }
}

}  // namespace
}  // namespace kvn
