/*
 * Feeds short TOML texts through parse_toml and config_from_table and checks the Config or the
 * error that comes back. The helper parse turns a text into a table, read hands that table to the
 * reader, and expect_errors runs a list of failing texts and compares message and key path. Values
 * come back as written, without being brought into limits. An absent root is filled in from the
 * environment, so the tests run under a fixture that points the home folder at a temporary
 * directory.
 */
#include "config/config_read.h"
#include "config/toml_parse.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// A syntax error in a test text records a failure but does not stop the test: the caller gets an
// empty table instead of a dereferenced empty result. An empty table reads as plain defaults, so a
// test that waits for a read error then fails a second time.
toml::table parse(std::string_view text) {
    auto parsed = parse_toml(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? std::move(*parsed) : toml::table{};
}

// The table is a temporary that is gone when this returns. A Config read here must therefore own
// what it keeps, including the nested settings table of an additional menu.
ConfigReadResult<Config> read(std::string_view text) { return config_from_table(parse(text)); }

// Keeps the default root independent of the machine.
class ConfigRead : public ::testing::Test {
protected:
    // Has to stay declared before home_: members are built in order of declaration, so the path
    // exists when home_ needs it, and home_ is destroyed first, while the directory is still
    // there.
    kvn::test::TempDir dir_;
    kvn::test::ScopedHome home_{dir_.path()};
};

// Key names match exactly. The second text has near misses that differ in case (Root), in a hyphen
// for the underscore (root-name) and in a trailing space; the third has unknown arrays of tables
// with mixed content. None of them may cause an error or change a field.
TEST_F(ConfigRead, AbsentAndUnknownKeysGiveTheDefaults) {
    for (const char* text : {"", "Root = \"/x\"\nroot-name = 1\n\"root \" = 2\n",
                             "[[unknown]]\na = 1\n[[unknown]]\nb = [1, {c = 2}]\n"}) {
        auto config = read(text);
        ASSERT_TRUE(config.has_value()) << text;
        // config_default_values leaves root empty, so the expected record needs the default root
        // filled in separately to equal what an absent root key gives.
        Config expected = config_default_values();
        expected.root = default_menu_root();
        EXPECT_TRUE(config_eq(*config, expected)) << text;
        // The fresh home holds no user-dirs file, so the default root comes out as the home folder
        // itself.
        EXPECT_EQ(config->root, fs::path(std::getenv("HOME")));
    }
}

// A key that is present wins even when its value is empty or zero: an empty hotkey replaces
// "control+super+KeyM", and open_delay_ms = 0 replaces 120 instead of counting as not given.
TEST_F(ConfigRead, PresentKeysReplaceTheirDefaultsCompletely) {
    auto config = read(
        "hotkey = \"\"\nexclude = []\nroot = \"/m\"\nsize_percent = 100000\ncolumns_max = 0\n"
        "language = 2024-05-01\nsort = \"manual\"\nseparators = 3\nauto_update = \"notify\"\n"
        "preview_size = [640, 480]\ntitle_mode = \"folder\"\nhide_file_extensions = false\n"
        "background_image = \"/b.png\"\nopen_delay_ms = 0\nmenu_style = { retro = {} }\n"
        "glass_style = { clear = [] }\n");
    // The streamed part of a gtest assertion is evaluated only when the assertion fails, so
    // error() is not called on a result that holds a Config.
    ASSERT_TRUE(config.has_value()) << config.error().text();
    EXPECT_EQ(config->hotkey, "");
    EXPECT_TRUE(config->exclude.empty());
    EXPECT_EQ(config->root, fs::path("/m"));
    EXPECT_EQ(config->size_percent, 100000u);  // the loaders clamp
    EXPECT_EQ(config->columns_max, 0u);
    // An unquoted TOML date is accepted where a string is expected and becomes its own text.
    EXPECT_EQ(config->language, "2024-05-01");
    // The name "manual" is accepted for sort and reads as type_and_name. That is also the default,
    // so this line shows that the name is no error, not that a value was replaced.
    EXPECT_EQ(config->sort, SortMode::type_and_name);
    EXPECT_EQ(config->separators, Separators::dashes_3);
    EXPECT_EQ(config->auto_update, AutoUpdate::notify);
    EXPECT_EQ(config->preview_size, (PreviewSize{640, 480}));
    EXPECT_EQ(config->title_mode, TitleMode::folder);
    // The field is optional, and an empty optional is not equal to false. The check therefore
    // proves that an explicit false was stored and not merely that nothing was set.
    EXPECT_EQ(config->hide_file_extensions, false);
    EXPECT_EQ(config->background_image, fs::path("/b.png"));
    EXPECT_EQ(config->open_delay_ms, 0u);
    // Named values have a second spelling: a table with the name as its single key and an empty
    // table or empty array as its value. Here { retro = {} } means the same as "retro", and {
    // clear = [] } below the same as "clear".
    EXPECT_EQ(config->menu_style, MenuStyle::retro);
    EXPECT_EQ(config->glass_style, GlassStyle::clear);
}

TEST_F(ConfigRead, ValueFormsOfTheNamedAndMixedKeys) {
    // The check gets the whole Config because the cases look at fields of different types; each
    // lambda picks its own field and compares it there.
    struct Case {
        const char* text;
        std::function<bool(const Config&)> check;
    };
    // separators takes a boolean or a number of dashes: false is off, true is the same as 3. The
    // two large numbers are the upper ends of their types, 2^63 - 1 for a TOML integer and 2^32 -
    // 1 for a 32-bit field, and have to arrive undiminished. Inside a text list a date-time turns
    // into its text, and the spaces around a search pattern are kept.
    const std::vector<Case> cases = {
        {"separators = false", [](const Config& c) { return c.separators == Separators::off; }},
        {"separators = true", [](const Config& c) { return c.separators == Separators::dashes_3; }},
        {"separators = 5", [](const Config& c) { return c.separators == Separators::dashes_5; }},
        {"separators = 10", [](const Config& c) { return c.separators == Separators::dashes_10; }},
        {"auto_update = false", [](const Config& c) { return c.auto_update == AutoUpdate::off; }},
        {"auto_update = true", [](const Config& c) { return c.auto_update == AutoUpdate::on; }},
        {"sort = \"usage\"", [](const Config& c) { return c.sort == SortMode::usage; }},
        {"sort = { date = {} }", [](const Config& c) { return c.sort == SortMode::date; }},
        {"hidden_files = \"show\"", [](const Config& c) { return c.hidden_files == HiddenFiles::show; }},
        {"app_icon = \"v1\"", [](const Config& c) { return c.app_icon == AppIcon::v1; }},
        {"function_keys_position = \"auto\"",
         [](const Config& c) { return c.function_keys_position == BarPosition::automatic; }},
        {"space_preview = \"builtin\"", [](const Config& c) { return c.space_preview == SpacePreview::builtin; }},
        {"preload_max_entries = 9223372036854775807",
         [](const Config& c) { return c.preload_max_entries == 9223372036854775807u; }},
        {"size_percent = 4294967295", [](const Config& c) { return c.size_percent == 4294967295u; }},
        {"tray_menu_hidden = [\"a\", 1979-05-27T07:32:00Z]",
         [](const Config& c) { return c.tray_menu_hidden == TextList{"a", "1979-05-27T07:32:00Z"}; }},
        {"search_pattern = \"  *.txt \"", [](const Config& c) { return c.search_pattern == "  *.txt "; }},
    };
    for (const Case& test : cases) {
        // A text that cannot be read ends the test at once, since there is no Config to look at; a
        // wrong value only records a failure and the remaining texts still run.
        auto config = read(test.text);
        ASSERT_TRUE(config.has_value()) << test.text << ": " << config.error().text();
        EXPECT_TRUE(test.check(*config)) << test.text;
    }
}

// key_path lists the keys from the outermost inwards and holds no list positions: a wrong second
// item in exclude gives just "exclude". The message is a std::string because one case assembles it
// at run time from 300 zeros.
struct ErrorCase {
    const char* text;
    std::string message;
    std::vector<std::string> key_path;
};

// The ASSERT leaves this helper only. When a text unexpectedly reads well, the rest of this list
// is skipped, but the calling test continues after the call.
void expect_errors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& test : cases) {
        auto config = read(test.text);
        ASSERT_FALSE(config.has_value()) << test.text;
        EXPECT_EQ(config.error().message, test.message) << test.text;
        EXPECT_EQ(config.error().key_path, test.key_path) << test.text;
    }
}

// "invalid type" means the wrong TOML kind, "invalid value" the right kind outside the range of
// the field. So 150.0 is a wrong type for size_percent although it is a whole number, while -5 and
// 4294967296, one more than 32 bits hold, are wrong values.
TEST_F(ConfigRead, BadTopLevelValuesFailWithTheirMessageAndKey) {
    // The named keys fail in several ways: an unknown name lists the accepted ones, a plain number
    // is refused as no string, and the table spelling needs exactly one key with an empty table or
    // array behind it. separators and auto_update accept two kinds of value, so they have two
    // errors: separators = 4 has a fitting kind and gets a message with the number, separators =
    // "5" fits neither form and gets the general one.
    expect_errors({
        {"manual_order = 1", "invalid type: integer `1`, expected a boolean", {"manual_order"}},
        {"manual_order = \"true\"", "invalid type: string \"true\", expected a boolean", {"manual_order"}},
        {"manual_order = [true]", "invalid type: sequence, expected a boolean", {"manual_order"}},
        {"manual_order = {}", "invalid type: map, expected a boolean", {"manual_order"}},
        {"hotkey = 5", "invalid type: integer `5`, expected a string", {"hotkey"}},
        {"root = false", "invalid type: boolean `false`, expected path string", {"root"}},
        {"background_image = 1.5", "invalid type: floating point `1.5`, expected path string", {"background_image"}},
        {"size_percent = -5", "invalid value: integer `-5`, expected u32", {"size_percent"}},
        {"size_percent = 150.0", "invalid type: floating point `150.0`, expected u32", {"size_percent"}},
        {"size_percent = 4294967296", "invalid value: integer `4294967296`, expected u32", {"size_percent"}},
        {"open_delay_ms = -1", "invalid value: integer `-1`, expected u64", {"open_delay_ms"}},
        {"close_delay_ms = \"5\"", "invalid type: string \"5\", expected u64", {"close_delay_ms"}},
        {"preload_depth = -2", "invalid value: integer `-2`, expected usize", {"preload_depth"}},
        {"preload_max_entries = true", "invalid type: boolean `true`, expected usize", {"preload_max_entries"}},
        {"exclude = \"*.tmp\"", "invalid type: string \"*.tmp\", expected a sequence", {"exclude"}},
        {"exclude = [\"a\", 2]", "invalid type: integer `2`, expected a string", {"exclude"}},
        {"preview_size = [1]", "invalid length 1, expected an array of length 2", {"preview_size"}},
        {"preview_size = []", "invalid length 0, expected an array of length 2", {"preview_size"}},
        {"preview_size = [1, 2, 3]", "invalid length 3, expected fewer elements in array", {"preview_size"}},
        {"preview_size = [1, -2]", "invalid value: integer `-2`, expected u32", {"preview_size"}},
        {"preview_size = [1, \"2\"]", "invalid type: string \"2\", expected u32", {"preview_size"}},
        {"preview_size = 5", "invalid type: integer `5`, expected an array of length 2", {"preview_size"}},
        {"sort = \"Name\"",
         "unknown variant `Name`, expected one of `manual`, `type-and-name`, `type-and-date`, "
         "`extension-and-name`, `files-and-name`, `files-and-date`, `name`, `date`, `usage`",
         {"sort"}},
        {"open_direction = \"up\"", "unknown variant `up`, expected `left` or `right`", {"open_direction"}},
        {"hidden_files = \"\"", "unknown variant ``, expected one of `system`, `hide`, `show`", {"hidden_files"}},
        {"appearance = 1", "invalid type: unit variant, expected string only", {"appearance"}},
        {"title_mode = \"Path\"", "unknown variant `Path`, expected one of `path`, `folder`, `custom`", {"title_mode"}},
        {"appearance = {}", "wanted exactly 1 element, found 0 elements", {"appearance"}},
        {"appearance = { dark = {}, light = {} }", "wanted exactly 1 element, more than 1 element", {"appearance"}},
        {"appearance = { dusk = {} }", "unknown variant `dusk`, expected one of `auto`, `light`, `dark`", {"appearance"}},
        {"appearance = { dark = { a = 1 } }", "expected empty table", {"appearance"}},
        {"appearance = { dark = [1] }", "expected empty array", {"appearance"}},
        {"appearance = { dark = 1 }", "expected table, found integer", {"appearance"}},
        {"separators = 4", "separators: 4 dashes, only 3, 5 or 10", {"separators"}},
        {"separators = -3", "separators: -3 dashes, only 3, 5 or 10", {"separators"}},
        {"separators = \"5\"", "data did not match any variant of untagged enum SeparatorsToml", {"separators"}},
        {"auto_update = \"Notify\"", "auto_update: unknown value \"Notify\"", {"auto_update"}},
        {"auto_update = 1", "data did not match any variant of untagged enum AutoUpdateToml", {"auto_update"}},
        // The first wrong key in byte order wins, whatever the order of the lines.
        {"menu_style = 1\naccent_color = 2", "invalid type: integer `2`, expected a string", {"accent_color"}},
    });
}

// Floats are written out in plain decimal with a fraction. For 1e300 that is a 1, 300 zeros and
// ".0": the short digits are padded with zeros, and the longer exact value of the binary number
// does not appear.
TEST_F(ConfigRead, ValuesFoundAreDescribedLikeTheirTomlKind) {
    expect_errors({
        {"language = 1e300", "invalid type: floating point `1" + std::string(300, '0') + ".0`, expected a string", {"language"}},
        {"language = inf", "invalid type: floating point `inf`, expected a string", {"language"}},
        {"language = nan", "invalid type: floating point `NaN`, expected a string", {"language"}},
        {"manual_order = \"a\\\"b\\\\c\\td\\u0001\"", "invalid type: string \"a\\\"b\\\\c\\td\\u{1}\", expected a boolean",
         {"manual_order"}},
        {"manual_order = 1979-05-27T07:32:00.5-07:30",
         "invalid type: string \"1979-05-27T07:32:00.5-07:30\", expected a boolean", {"manual_order"}},
        {"manual_order = 07:32:00", "invalid type: string \"07:32:00\", expected a boolean", {"manual_order"}},
    });
}

// config_from_table accepts any TOML node and checks itself that it is a table. With an empty key
// path, text() is the message and a line break, without the "in ..." line.
TEST_F(ConfigRead, TheTopLevelValueMustBeATable) {
    // Built by hand because a TOML document is a table at its top level, so no text given to parse
    // could lead to this case.
    toml::value<int64_t> five(5);
    auto config = config_from_table(five);
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().message, "invalid type: integer `5`, expected struct Config");
    EXPECT_TRUE(config.error().key_path.empty());
    EXPECT_EQ(config.error().text(), "invalid type: integer `5`, expected struct Config\n");
}

// The keys are joined with dots on a second line. The position of the failing table within the
// array is not reported, so with several folder_filter tables the text does not tell them apart.
TEST_F(ConfigRead, ErrorTextNamesTheKeyPath) {
    auto config = read("[[folder_filter]]\npath = \"/a\"\nsort = \"Name\"\n");
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().key_path, (std::vector<std::string>{"folder_filter", "sort"}));
    EXPECT_EQ(config.error().text(),
              "unknown variant `Name`, expected one of `manual`, `type-and-name`, `type-and-date`, "
              "`extension-and-name`, `files-and-name`, `files-and-date`, `name`, `date`, `usage`\n"
              "in `folder_filter.sort`\n");
}

// A second argument turns the call into a question for the key names. The list is filled and the
// result is still an error, with a fixed message and no key path, even though the table itself is
// valid. A caller that passes the list must not take this error for a bad file.
TEST_F(ConfigRead, KeyListRequest) {
    std::vector<std::string> names;
    auto config = config_from_table(parse("root = \"/x\""), &names);
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().message, "nur die Namen");
    EXPECT_TRUE(config.error().key_path.empty());
    // Stops the test before the subscripts below could reach past a shorter list. A new key
    // changes this number; the key table test in config_record_test.cpp expects the same count and
    // the same first and last name.
    ASSERT_EQ(names.size(), 139u);
    EXPECT_EQ(names.front(), "root");
    EXPECT_EQ(names[5], "sort");
    EXPECT_EQ(names.back(), "header_buttons");
}

// --- nested lists ---

TEST_F(ConfigRead, AdditionalFoldersInBothForms) {
    // An item is either a bare path or a table with a path and flags, and both may stand in one
    // list. The unknown key "other" is ignored, and the unquoted date becomes a path made of its
    // text.
    auto config = read(
        "extra_paths = [\"/a\", { path = \"/b\" }, { path = \"/c\", recursive = true, other = [1] },"
        " 2024-01-02]\n");
    ASSERT_TRUE(config.has_value()) << config.error().text();
    ASSERT_EQ(config->extra_paths.size(), 4u);
    EXPECT_EQ(config->extra_paths[0].path, fs::path("/a"));
    // Flags left out of the table form are false, just as for a bare path.
    EXPECT_FALSE(config->extra_paths[1].recursive || config->extra_paths[1].only_files ||
                 config->extra_paths[1].search_only);
    EXPECT_TRUE(config->extra_paths[2].recursive);
    EXPECT_FALSE(config->extra_paths[2].only_files);
    EXPECT_EQ(config->extra_paths[3].path, fs::path("2024-01-02"));

    // When an item fits neither form, this one message is given with the path ending at the list,
    // so the wrong flag or the number 3 is not named. One bad item makes the whole read fail, even
    // after a good one. A value that is no list at all is still described in the usual way.
    const char* untagged = "data did not match any variant of untagged enum ExtraPathToml";
    expect_errors({
        {"extra_paths = [{ recursive = true }]", untagged, {"extra_paths"}},
        {"extra_paths = [[\"/a\"]]", untagged, {"extra_paths"}},
        {"extra_paths = [\"/a\", 3]", untagged, {"extra_paths"}},
        {"extra_paths = [{ path = \"/a\", recursive = 1 }]", untagged, {"extra_paths"}},
        {"extra_paths = \"/a\"", "invalid type: string \"/a\", expected a sequence", {"extra_paths"}},
    });
}

// The settings of an additional menu are stored as a raw table and not read as Config fields here,
// which is why a nested table that is no known key stays in it.
TEST_F(ConfigRead, AdditionalMenus) {
    auto config = read(
        "other_roots = [\"/m\", { path = \"/n\", name = \"N\", hotkey = \"alt+KeyN\", tray_icon = true,"
        " icon = \"custom\", icon_file = \"/i.png\", taskbar_button = true, apps = true,"
        " settings = { size_percent = 120, nested = { a = [1, 2] } } }]\n");
    ASSERT_TRUE(config.has_value()) << config.error().text();
    ASSERT_EQ(config->other_roots.size(), 2u);
    // A bare path must equal a default OtherRoot in which nothing but the path is set.
    OtherRoot plain;
    plain.path = "/m";
    EXPECT_TRUE(other_root_eq(config->other_roots[0], plain));
    const OtherRoot& full = config->other_roots[1];
    EXPECT_EQ(full.name, "N");
    EXPECT_EQ(full.hotkey, "alt+KeyN");
    EXPECT_TRUE(full.tray_icon && full.taskbar_button && full.apps);
    EXPECT_EQ(full.icon, MenuIcon::custom);
    EXPECT_EQ(full.icon_file, fs::path("/i.png"));
    // Counts the top-level entries, size_percent and nested; what lies inside nested does not add
    // to it.
    EXPECT_EQ(full.settings.size(), 2u);
    EXPECT_EQ(full.settings.table()["size_percent"].value<int>(), 120);

    // Inside an item, icon has to be a string: a table is refused here, although menu_style at the
    // top level takes { retro = {} }. settings has to be a table, so an empty array does not pass
    // as an empty one.
    const char* untagged = "data did not match any variant of untagged enum OtherRootToml";
    expect_errors({
        {"other_roots = [{ path = \"/m\", icon = \"Folder\" }]", untagged, {"other_roots"}},
        {"other_roots = [{ path = \"/m\", icon = { folder = {} } }]", untagged, {"other_roots"}},
        {"other_roots = [{ path = \"/m\", settings = [] }]", untagged, {"other_roots"}},
        {"other_roots = [{ name = \"x\" }]", untagged, {"other_roots"}},
        {"other_roots = [true]", untagged, {"other_roots"}},
    });
}

// Rules can be written as [[folder_filter]] tables or as inner arrays. Unknown fields such as
// "extra" are ignored, and "manual" reads as type_and_name here too.
TEST_F(ConfigRead, FolderRulesAsTablesAndArrays) {
    auto config = read(
        "[[folder_filter]]\npath = \"/a\"\nextra = 1\n"
        "[[folder_filter]]\npath = \"/b\"\nshow = \"*.txt\"\nhide = [\"x\", \"y\"]\nsort = \"manual\"\n"
        "hide_extensions = true\nwithout_icon = \"search\"\nsearch_fuzzy = false\nsearch_subfolders = true\n"
        "[[folder_filter]]\npath = \"/c\"\nwithout_icon = { hide = {} }\n");
    ASSERT_TRUE(config.has_value()) << config.error().text();
    ASSERT_EQ(config->folder_filter.size(), 3u);
    const FolderFilter& plain = config->folder_filter[0];
    EXPECT_EQ(plain.show, "");
    // For optional fields such as hide_extensions this asks whether a value is present, so a
    // stored false would fail the check as well.
    EXPECT_FALSE(plain.sort || plain.hide_extensions || plain.without_icon || plain.search_fuzzy ||
                 plain.search_subfolders);
    const FolderFilter& full = config->folder_filter[1];
    EXPECT_EQ(full.hide, (TextList{"x", "y"}));
    EXPECT_EQ(full.sort, SortMode::type_and_name);
    EXPECT_EQ(full.hide_extensions, true);
    EXPECT_EQ(full.without_icon, WithoutIcon::search);
    EXPECT_EQ(full.search_fuzzy, false);
    EXPECT_EQ(full.search_subfolders, true);
    EXPECT_EQ(config->folder_filter[2].without_icon, WithoutIcon::hide);

    // An inner array gives the fields by position, path first, and may stop early: two elements
    // fill path and show, and the other fields stay as they are by default. The order of the
    // fields is thus part of the file format.
    auto positional = read("folder_filter = [[\"/p\", \"*.md\"]]\nentry_override = [[\"/e\", \"E\", \"/i.png\"]]\n");
    ASSERT_TRUE(positional.has_value()) << positional.error().text();
    EXPECT_EQ(positional->folder_filter[0].path, fs::path("/p"));
    EXPECT_EQ(positional->folder_filter[0].show, "*.md");
    EXPECT_TRUE(positional->folder_filter[0].hide.empty());
    EXPECT_FALSE(positional->folder_filter[0].sort);
    EXPECT_EQ(positional->entry_override[0].name, "E");
    EXPECT_EQ(positional->entry_override[0].icon, fs::path("/i.png"));
}

// Unlike the items of extra_paths, a wrong field in a table is named: the key path gets a second
// part, such as "show". It stays at the list when the path field is absent or when the rule is an
// inner array, where a position has no name.
TEST_F(ConfigRead, BadFolderRulesAndEntryOverrides) {
    // The array form needs at least the path, so [[]] fails with length 0. A folder rule takes at
    // most 8 elements and an entry override at most 3; one more gives the "fewer elements"
    // message.
    expect_errors({
        {"folder_filter = [{ show = \"x\" }]", "missing field `path`", {"folder_filter"}},
        {"folder_filter = [{ path = 1 }]", "invalid type: integer `1`, expected path string", {"folder_filter", "path"}},
        {"folder_filter = [{ path = \"/a\", show = 1 }]", "invalid type: integer `1`, expected a string", {"folder_filter", "show"}},
        {"folder_filter = [{ path = \"/a\", hide = \"x\" }]", "invalid type: string \"x\", expected a sequence", {"folder_filter", "hide"}},
        {"folder_filter = [{ path = \"/a\", hide = [1] }]", "invalid type: integer `1`, expected a string", {"folder_filter", "hide"}},
        {"folder_filter = [{ path = \"/a\", search_fuzzy = \"yes\" }]", "invalid type: string \"yes\", expected a boolean",
         {"folder_filter", "search_fuzzy"}},
        {"folder_filter = [{ path = \"/a\", without_icon = \"none\" }]",
         "unknown variant `none`, expected one of `show`, `search`, `hide`", {"folder_filter", "without_icon"}},
        {"folder_filter = [{ path = \"/a\", sort = 3 }]", "invalid type: unit variant, expected string only",
         {"folder_filter", "sort"}},
        // A wrong field is found before the missing path.
        {"folder_filter = [{ sort = 3 }]", "invalid type: unit variant, expected string only", {"folder_filter", "sort"}},
        {"folder_filter = [[]]", "invalid length 0, expected struct FolderFilter with 8 elements", {"folder_filter"}},
        {"folder_filter = [[\"/a\", \"\", [], \"name\", true, \"show\", true, true, 9]]",
         "invalid length 9, expected fewer elements in array", {"folder_filter"}},
        {"folder_filter = [[\"/a\", 1]]", "invalid type: integer `1`, expected a string", {"folder_filter"}},
        {"folder_filter = [\"/a\"]", "invalid type: string \"/a\", expected struct FolderFilter", {"folder_filter"}},
        {"folder_filter = 1", "invalid type: integer `1`, expected a sequence", {"folder_filter"}},
        {"entry_override = [{ name = \"x\" }]", "missing field `path`", {"entry_override"}},
        {"entry_override = [[]]", "invalid length 0, expected struct EntryOverride with 3 elements", {"entry_override"}},
        {"entry_override = [[\"/a\", \"\", \"/i\", 4]]", "invalid length 4, expected fewer elements in array", {"entry_override"}},
        {"entry_override = [{ path = \"/a\", icon = false }]", "invalid type: boolean `false`, expected path string",
         {"entry_override", "icon"}},
        {"entry_override = [5]", "invalid type: integer `5`, expected struct EntryOverride", {"entry_override"}},
    });
}

// A table with a single key gives defaults for the rest, so success or failure depends on that one
// value.
TEST_F(ConfigRead, OneKeyReadAloneFailsExactlyWhenItsValueIsWrong) {
    // What the key-by-key salvage builds on.
    auto good = read("columns_max = 3");
    ASSERT_TRUE(good.has_value());
    Config expected = config_default_values();
    expected.root = default_menu_root();
    expected.columns_max = 3;
    EXPECT_TRUE(config_eq(*good, expected));
    // Same key and same digits, but in quotes: text is not converted to a number.
    EXPECT_FALSE(read("columns_max = \"3\"").has_value());
}

}  // namespace
}  // namespace kvn
