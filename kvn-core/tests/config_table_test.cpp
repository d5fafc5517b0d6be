/*
 * Checks the conversion between a Config record and an in-memory toml::table, with no TOML text
 * involved. The conversion tests start from base_config, go through table_of, look at single keys
 * and feed the table to config_from_table, comparing the result with config_eq. Paths that are not
 * UTF-8 take a longer way: a lossy copy passes through the table, and restore_non_utf8_paths then
 * takes the exact bytes from the source record. The last two tests cover the filter that sets
 * unlisted keys apart and the comparison of nested items.
 */
#include "config/config_table.h"

#include "config/config_keys.h"
#include "config/config_read.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

Config base_config() {
    Config config = config_default_values();
    config.root = "/home/anna/Schreibtisch";
    return config;
}

// A failed conversion is reported without ending the test, and the caller goes on with an empty
// table. The error is read only on failure, because the macro evaluates what is streamed into it
// only then.
toml::table table_of(const Config& config) {
    auto table = config_to_table(config);
    EXPECT_TRUE(table.has_value()) << table.error();
    return table.value_or(toml::table{});
}

TEST(ConfigTable, DefaultRecordHasEveryKeyButTheUnsetOptionalOnes) {
    const toml::table table = table_of(base_config());
    // Counts the top-level keys, so a key added to the record changes this number. The four unset
    // optional keys and scale_factor are not among them.
    EXPECT_EQ(table.size(), 135u);
    for (const char* absent : {"hide_file_extensions", "preview_size", "background_image", "title_mode"}) {
        EXPECT_FALSE(table.contains(absent)) << absent;
    }
    EXPECT_EQ(table["root"].value<std::string>(), "/home/anna/Schreibtisch");
    EXPECT_EQ(table["root_name"].value<std::string>(), "");
    EXPECT_EQ(table["color_slider"].value<std::string>(), "");
    // as_array() gives null for a missing key or another type, so the pointer is tested before the
    // array is used.
    EXPECT_TRUE(table["exclude"].as_array() && table["exclude"].as_array()->empty());
    EXPECT_TRUE(table["extra_paths"].as_array() && table["folder_filter"].as_array());
    EXPECT_EQ(table["separators"].value<bool>(), true);
    EXPECT_EQ(table["auto_update"].value<bool>(), true);
    EXPECT_EQ(table["sort"].value<std::string>(), "type-and-name");
    EXPECT_EQ(table["drop_action"].value<std::string>(), "auto");
    EXPECT_EQ(table["close_delay_ms"].value<std::int64_t>(), 400);
    EXPECT_FALSE(table.contains("scale_factor"));

    // Keys come in byte order, whatever the declaration order.
    EXPECT_EQ(table.begin()->first.str(), "accent_color");

    Config scaled = base_config();
    // scale_factor has no key in the table, so a value of 2.0 is lost on the way and the rebuilt
    // record equals the untouched one.
    scaled.scale_factor = 2.0f;
    auto back = config_from_table(table_of(scaled));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(config_eq(*back, base_config()));  // scale_factor back at 1.0
}

// Some keys change their TOML type with the value: separators is a boolean or the integer 5 or 10,
// auto_update a boolean or the string "notify". Reading has to accept each of these forms.
TEST(ConfigTable, ValueFormsOfTheSpecialKeys) {
    Config config = base_config();
    config.separators = Separators::dashes_5;
    config.auto_update = AutoUpdate::notify;
    config.preview_size = PreviewSize{3, 4};
    config.title_mode = TitleMode::custom;
    // An optional that holds false is written as false; only an unset one leaves its key out.
    config.hide_file_extensions = false;
    config.background_image = "/b.png";
    toml::table table = table_of(config);
    EXPECT_EQ(table["separators"].value<std::int64_t>(), 5);
    EXPECT_EQ(table["auto_update"].value<std::string>(), "notify");
    EXPECT_EQ(table["preview_size"][1].value<std::int64_t>(), 4);
    EXPECT_EQ(table["title_mode"].value<std::string>(), "custom");
    EXPECT_EQ(table["hide_file_extensions"].value<bool>(), false);
    EXPECT_EQ(table["background_image"].value<std::string>(), "/b.png");

    config.separators = Separators::dashes_10;
    config.auto_update = AutoUpdate::off;
    table = table_of(config);
    EXPECT_EQ(table["separators"].value<std::int64_t>(), 10);
    EXPECT_EQ(table["auto_update"].value<bool>(), false);

    auto back = config_from_table(table);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(config_eq(*back, config));
}

// An item with nothing but a path becomes a plain string, and one further value turns it into a
// table. Folder rules and entry overrides have no such short form and are tables even with only a
// path.
TEST(ConfigTable, ShortAndFullFormsOfNestedItems) {
    Config config = base_config();
    // The flags are recursive, only_files and search_only. One set flag in the second item brings
    // all four keys into its table, including those that are false.
    config.extra_paths = {{"/a", false, false, false}, {"/b", false, false, true}};
    OtherRoot plain;
    plain.path = "/m";
    OtherRoot named = plain;
    named.name = "M";
    OtherRoot icon = plain;
    icon.icon = MenuIcon::custom;
    icon.icon_file = "/i.png";
    OtherRoot with_settings = plain;
    // A single settings entry is enough to make the menu a table, though its other fields are at
    // their defaults.
    with_settings.settings.table().insert_or_assign("columns_max", 2);
    config.other_roots = {plain, named, icon, with_settings};
    FolderFilter rule;
    rule.path = "/r";
    config.folder_filter = {rule};
    config.entry_override = {{"/e", "", std::nullopt}};

    const toml::table table = table_of(config);
    const toml::array& extra = *table["extra_paths"].as_array();
    EXPECT_EQ(extra[0].value<std::string>(), "/a");
    ASSERT_TRUE(extra[1].is_table());
    EXPECT_EQ(extra[1].as_table()->size(), 4u);
    EXPECT_EQ(extra[1].as_table()->at("search_only").value<bool>(), true);

    const toml::array& roots = *table["other_roots"].as_array();
    EXPECT_EQ(roots[0].value<std::string>(), "/m");
    const toml::table& named_table = *roots[1].as_table();
    EXPECT_EQ(named_table.size(), 4u);  // path, name, hotkey, tray_icon
    EXPECT_EQ(named_table.at("hotkey").value<std::string>(), "");
    EXPECT_EQ(named_table.at("tray_icon").value<bool>(), false);
    EXPECT_FALSE(named_table.contains("taskbar_button") || named_table.contains("apps"));
    EXPECT_EQ(roots[2].as_table()->at("icon").value<std::string>(), "custom");
    EXPECT_EQ(roots[2].as_table()->at("icon_file").value<std::string>(), "/i.png");
    EXPECT_EQ(roots[3].as_table()->at("settings").as_table()->at("columns_max").value<int>(), 2);

    const toml::table& rule_table = *table["folder_filter"][0].as_table();
    EXPECT_EQ(rule_table.size(), 3u);  // path, show, hide
    // The empty name and the unset icon are left out, so path is the only key. A folder rule
    // differs: its empty show and hide are written.
    EXPECT_EQ(table["entry_override"][0].as_table()->size(), 1u);

    auto back = config_from_table(table);
    ASSERT_TRUE(back.has_value()) << back.error().text();
    EXPECT_TRUE(config_eq(*back, config));
}

TEST(ConfigTable, Failures) {
    Config config = base_config();
    // The byte E9 opens a three-byte UTF-8 sequence that nothing continues here, so the path
    // cannot become a TOML string.
    config.root = "/caf\xE9";
    EXPECT_EQ(config_to_table(config).error(), "path contains invalid UTF-8 characters");
    config = base_config();
    config.entry_override = {{"/e", "", fs::path("/\xFF")}};
    EXPECT_EQ(config_to_table(config).error(), "path contains invalid UTF-8 characters");
    config = base_config();
    // This is 2^63, one more than the signed 64-bit integer of TOML can hold. The value one lower,
    // tried next, is the largest accepted.
    config.preload_max_entries = 9223372036854775808u;
    EXPECT_EQ(config_to_table(config).error(), "u64 value was too large");
    config.preload_max_entries = 9223372036854775807u;
    EXPECT_TRUE(config_to_table(config).has_value());
}

// Puts a broken path into each place of the record that holds one, so that a place left out by the
// check, the lossy copy or the restoration shows up here.
TEST(ConfigTable, LossyPathsAndTheirRestoration) {
    Config source = base_config();
    source.root = "/home/anna/Men\xFC";
    source.extra_paths = {{"/x\xE9", true, false, false}};
    OtherRoot a, b;
    a.path = "/a\xE9";
    b.path = "/b";
    b.icon_file = "/i\xFF";
    source.other_roots = {a, b};
    FolderFilter rule;
    rule.path = "/r\xC0";
    source.folder_filter = {rule};
    source.background_image = "/bg\xFE";
    source.entry_override = {{"/e", "E", fs::path("/ic\xFD")}};
    EXPECT_FALSE(config_paths_are_utf8(source));

    const Config lossy = config_with_lossy_paths(source);
    EXPECT_TRUE(config_paths_are_utf8(lossy));
    // The single byte FC became EF BF BD, the UTF-8 form of the replacement character U+FFFD.
    // Other bad bytes give the same three bytes, so the original can only come from the source
    // record.
    EXPECT_EQ(lossy.root.native(), "/home/anna/Men\xEF\xBF\xBD");
    EXPECT_EQ(lossy.other_roots[1].icon_file->native(), "/i\xEF\xBF\xBD");
    EXPECT_EQ(lossy.entry_override[0].icon->native(), "/ic\xEF\xBF\xBD");

    // Unchanged through the table: every exact path comes back.
    auto rebuilt = config_from_table(table_of(lossy));
    ASSERT_TRUE(rebuilt.has_value());
    restore_non_utf8_paths(*rebuilt, source);
    EXPECT_TRUE(config_eq(*rebuilt, source));

    // Changed parts keep what the table made of them; the rest gets its bytes back.
    toml::table table = table_of(lossy);
    table.insert_or_assign("root", "/neu");
    // Only the second menu's name changes, yet the first menu's path is not restored either:
    // other_roots is compared and restored as one list, while the other lists and single paths are
    // handled on their own.
    table["other_roots"].as_array()->at(1).as_table()->insert_or_assign("name", "B");
    auto changed = config_from_table(table);
    ASSERT_TRUE(changed.has_value());
    restore_non_utf8_paths(*changed, source);
    EXPECT_EQ(changed->root, fs::path("/neu"));
    EXPECT_EQ(changed->other_roots[0].path.native(), "/a\xEF\xBF\xBD");  // the whole list stays lossy
    EXPECT_EQ(changed->other_roots[1].name, "B");
    EXPECT_EQ(changed->extra_paths[0].path.native(), "/x\xE9");
    EXPECT_EQ(changed->background_image->native(), "/bg\xFE");
    EXPECT_EQ(changed->folder_filter[0].path.native(), "/r\xC0");
    EXPECT_EQ(changed->entry_override[0].icon->native(), "/ic\xFD");

    // A valid source changes nothing.
    Config plain = base_config();
    // Restoration must not act as a general copy from the source: a root that is valid there
    // leaves the differing root here alone.
    Config other = base_config();
    other.root = "/else";
    restore_non_utf8_paths(other, plain);
    EXPECT_EQ(other.root, fs::path("/else"));
}

TEST(ConfigTable, RemoveListedKeysKeepsTheOthers) {
    toml::table file{{"root", "/x"}, {"zzz_unknown", toml::array{1, 2}}, {"old_key", toml::table{{"a", 1}}}};
    // The result is a new table with the unlisted keys and their nested values. The input keeps
    // its three entries.
    const toml::table extras = remove_listed_keys(config_key_names(), file);
    EXPECT_EQ(extras.size(), 2u);
    EXPECT_FALSE(extras.contains("root"));
    EXPECT_EQ(extras.begin()->first.str(), "old_key");
    EXPECT_EQ(extras["zzz_unknown"][1].value<int>(), 2);
    EXPECT_EQ(file.size(), 3u);
}

TEST(ConfigTable, NestedEqualityRules) {
    OtherRoot a, b;
    // Path comparison with == tells "/m/" from "/m", since the trailing slash adds an empty last
    // element. other_root_eq is looser and takes both for the same folder; the doubled slash below
    // makes no difference either.
    a.path = "/m/";
    b.path = "/m";
    a.icon_file = "/i//x.png";
    b.icon_file = "/i/x.png";
    EXPECT_TRUE(other_root_eq(a, b));
    b.hotkey = "alt+KeyM";
    EXPECT_FALSE(other_root_eq(a, b));

    FolderFilter r1, r2;
    r1.path = r2.path = "/r";
    r1.hide = {"a"};
    r2.hide = {"a"};
    EXPECT_TRUE(folder_filters_eq({r1}, {r2}));
    r2.hide.push_back("b");
    EXPECT_FALSE(folder_filters_eq({r1}, {r2}));
    // Lists of different length differ, even where the shorter one is the beginning of the longer
    // one.
    EXPECT_FALSE(folder_filters_eq({r1}, {r1, r1}));

    EXPECT_TRUE(entry_overrides_eq({{"/e", "", std::nullopt}}, {{"/e/", "", std::nullopt}}));
    EXPECT_FALSE(entry_overrides_eq({{"/e", "", std::nullopt}}, {{"/e", "", fs::path("/i")}}));
}

}  // namespace
}  // namespace kvn
