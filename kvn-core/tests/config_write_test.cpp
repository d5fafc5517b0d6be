/*
 * Checks the TOML text that write_config produces, from the quoting of single strings to the
 * layout of whole lists. Expected text is compared literally, mostly through changes(), which
 * strips the lines of the default record, or by the end of the file, where the sections stand.
 * read_back then parses the text and rebuilds a record, which has to equal the one written. As a
 * check that does not depend on the program's own parser, the last test hands the written files to
 * Python's tomllib together with the expected values as JSON.
 */
#include "config/config_write.h"

#include "config/config_read.h"
#include "config/config_table.h"
#include "config/toml_parse.h"
#include "config/toml_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "python_toml_check.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::read_file;
using kvn::test::TempDir;
using kvn::test::write_file;

// The golden file contains this root, and changes() subtracts the text of this record, so another
// root here would alter both comparisons.
Config base_config() {
    Config config = config_default_values();
    config.root = "/home/anna/Schreibtisch";
    return config;
}

// On failure the error is reported and an empty text returned, so the caller's own comparisons
// fail too instead of reading a missing value.
std::string written(const Config& config, WriterSettings settings = {}) {
    auto text = write_config(config, settings);
    EXPECT_TRUE(text.has_value()) << text.error();
    return text.value_or("");
}

// The text written for `config` without the lines of the default record.
std::string changes(const Config& config) {
    // Lines are compared by content, not by position. A line that merely disappears leaves no
    // trace, for instance the default line of a list that moved into sections, and a new line
    // equal to some default line is dropped as well.
    const std::vector<std::string> defaults = kvn::test::split_lines(written(base_config()));
    std::string out;
    for (const std::string& line : kvn::test::split_lines(written(config))) {
        if (std::find(defaults.begin(), defaults.end(), line) == defaults.end()) out += line + "\n";
    }
    return out;
}

// Text that does not parse is reported, and an empty table is converted in its place so that the
// caller still gets a result to look at.
ConfigReadResult<Config> read_back(const std::string& text) {
    auto table = parse_toml(text);
    EXPECT_TRUE(table.has_value()) << (table ? "" : table.error().description) << "\n" << text;
    return config_from_table(table ? *table : toml::table{});
}

// --- an independent reader: Python's tomllib ---

// Paths and texts that need every form of quoting.
const std::vector<std::string> awkward = {
    "/plain/Ordner mit Leerzeichen",
    "C:\\Users\\anna",
    "/a \"quoted\" name",
    "/it's \"both\"",
    "/line\nbreak",
    "/tab\there",
    "/ctrl\x01" "char",
    "/crlf\r\nend",
    "/del\x7F",
    "/quotes '''and\"\"\" \\",
    "/end with quote\"",
    "/Gr\xC3\xBC\xC3\x9F" "e",
};

// Fills every list with one item per awkward path, n running from 0 to 11, and uses remainders of
// n to vary which fields are set. The flag decides the layout of extra_paths: with true each item
// needs its full form, with false some stay plain strings and force the whole list inline.
Config full_config(bool all_full_forms) {
    Config c = base_config();
    c.root = awkward[1];
    c.hide_file_extensions = true;
    c.background_image = awkward[2];
    c.preview_size = PreviewSize{800, 600};
    c.title_mode = TitleMode::custom;
    c.separators = Separators::dashes_10;
    c.auto_update = AutoUpdate::notify;
    c.sort = SortMode::usage;
    c.exclude = {"*.tmp", "~*"};
    c.header_buttons = {"search"};
    c.search_pattern = awkward[3];
    c.root_name = awkward[4];
    c.open_delay_ms = 0;
    c.preload_max_entries = 500000;
    std::size_t n = 0;
    for (const std::string& path : awkward) {
        // With all_full_forms false, items 7 and 11 have no flag set: both are odd, not divisible
        // by 3 and leave 3 when divided by 4. These two are the short ones.
        ExtraPath extra{path, n % 2 == 0, n % 3 == 0, all_full_forms || n % 4 == 1};
        c.extra_paths.push_back(extra);

        OtherRoot menu;
        menu.path = path;
        menu.name = n % 2 == 0 ? "" : awkward[(n + 3) % awkward.size()];
        menu.hotkey = n % 3 == 0 ? "alt+KeyA" : "";
        // Even menus carry settings and odd ones a tray icon, so this list has no short item,
        // whatever all_full_forms is.
        menu.tray_icon = all_full_forms || n % 2 == 1;
        menu.icon = static_cast<MenuIcon>(n % 3);
        if (n % 3 == 2) menu.icon_file = awkward[(n + 5) % awkward.size()];
        menu.taskbar_button = n % 4 == 0;
        menu.apps = n == 5;
        if (n % 2 == 0) {
            toml::table& settings = menu.settings.table();
            settings.insert_or_assign("size_percent", 120);
            settings.insert_or_assign("header_buttons", toml::array{"search", "settings"});
            settings.insert_or_assign("accent_color", path);
            settings.insert_or_assign("scale", 0.25);
            if (n % 4 == 0) {
                // Reached for n = 0, 4 and 8. The nested table has a key with a space, which must
                // be quoted when it becomes part of a section header.
                settings.insert_or_assign("deeper", toml::table{{"a", 1}, {"odd key", toml::table{{"b", true}}}});
            }
        }
        c.other_roots.push_back(std::move(menu));

        FolderFilter rule;
        rule.path = path;
        rule.show = n % 2 == 0 ? "" : "*.txt";
        // Gives zero, one or two copies of the path, which covers the empty array, the one-line
        // array and the one spread over several lines.
        rule.hide = std::vector<std::string>(n % 3, awkward[n]);
        if (n % 2 == 0) rule.sort = static_cast<SortMode>(n % 8);
        // Set for n = 0, 3, 6 and 9, alternating between true and false, so both values and the
        // unset state occur.
        if (n % 3 == 0) rule.hide_extensions = n % 2 == 0;
        // n = 0, 4 and 8 give the values 0, 1 and 2.
        if (n % 4 == 0) rule.without_icon = static_cast<WithoutIcon>(n % 3);
        if (n % 5 == 0) rule.search_fuzzy = true;
        if (n % 3 == 1) rule.search_subfolders = false;
        c.folder_filter.push_back(rule);

        EntryOverride entry{path, n % 2 == 0 ? "" : awkward[n], std::nullopt};
        if (n % 3 == 0) entry.icon = awkward[(n + 1) % awkward.size()];
        c.entry_override.push_back(entry);
        ++n;
    }
    return c;
}

// Compares byte for byte with the stored file, so a new key, another order or another default
// requires an updated golden file. The count is 135 because each key of the default record takes
// one line, empty lists included.
TEST(ConfigWrite, DefaultRecordGivesTheGoldenText) {
    const std::string text = written(base_config());
    EXPECT_EQ(text, read_file(fs::path(KVN_TEST_DATA_DIR) / "config_default.toml"));
    EXPECT_EQ(kvn::test::split_lines(text).size(), 135u);
    EXPECT_EQ(text.back(), '\n');

    auto back = read_back(text);
    ASSERT_TRUE(back.has_value()) << back.error().text();
    EXPECT_TRUE(config_eq(*back, base_config()));
}

TEST(ConfigWrite, FreshDefaultConfigRoundTrips) {
    kvn::test::TempDir dir;
    // Points the home folder at the temporary directory before default_config() is called, so the
    // result does not depend on the account running the test.
    kvn::test::ScopedHome home(dir.path());
    const Config config = default_config();
    const std::string text = written(config);
    // root has to be the first line. The expected plain double quotes hold only for a path without
    // backslashes, double quotes or control characters.
    EXPECT_TRUE(text.starts_with(fmt::format("root = \"{}\"\n", config.root.native())));
    auto back = read_back(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(config_eq(*back, config));
}

// Each case changes one key and states the exact lines that result, then reads the whole file
// back. An unset optional key gains a line, while other keys have theirs replaced.
TEST(ConfigWrite, ValueFormsOfSingleKeys) {
    struct Case {
        const char* what;
        std::function<void(Config&)> change;
        std::string lines;  // the lines that differ from the default text
    };
    // An array with one item stays on its line; from two items on, each gets a line of its own
    // with a trailing comma. The largest u64 tried is 2^63 - 1, the upper end of TOML's integers.
    const std::vector<Case> cases = {
        {"one pattern", [](Config& c) { c.exclude = {"*.tmp"}; }, "exclude = [\"*.tmp\"]\n"},
        {"two patterns", [](Config& c) { c.exclude = {"*.tmp", "~*"}; },
         "exclude = [\n    \"*.tmp\",\n    \"~*\",\n]\n"},
        {"hide_file_extensions false", [](Config& c) { c.hide_file_extensions = false; },
         "hide_file_extensions = false\n"},
        {"title_mode", [](Config& c) { c.title_mode = TitleMode::path; }, "title_mode = \"path\"\n"},
        {"background_image", [](Config& c) { c.background_image = "/b.png"; }, "background_image = \"/b.png\"\n"},
        {"separators off", [](Config& c) { c.separators = Separators::off; }, "separators = false\n"},
        {"separators 5", [](Config& c) { c.separators = Separators::dashes_5; }, "separators = 5\n"},
        {"separators 10", [](Config& c) { c.separators = Separators::dashes_10; }, "separators = 10\n"},
        {"auto_update notify", [](Config& c) { c.auto_update = AutoUpdate::notify; }, "auto_update = \"notify\"\n"},
        {"auto_update off", [](Config& c) { c.auto_update = AutoUpdate::off; }, "auto_update = false\n"},
        {"preview_size", [](Config& c) { c.preview_size = PreviewSize{640, 0}; },
         "preview_size = [\n    640,\n    0,\n]\n"},
        {"u64 at its largest", [](Config& c) { c.preload_depth = 9223372036854775807u; },
         "preload_depth = 9223372036854775807\n"},
        {"u32 at its largest", [](Config& c) { c.size_percent = 4294967295u; }, "size_percent = 4294967295\n"},
        {"sort", [](Config& c) { c.sort = SortMode::files_and_date; }, "sort = \"files-and-date\"\n"},
        {"drop_action", [](Config& c) { c.drop_action = DropAction::copy; }, "drop_action = \"copy\"\n"},
        {"app_icon", [](Config& c) { c.app_icon = AppIcon::v1; }, "app_icon = \"v1\"\n"},
    };
    for (const Case& test : cases) {
        Config config = base_config();
        test.change(config);
        EXPECT_EQ(changes(config), test.lines) << test.what;
        auto back = read_back(written(config));
        ASSERT_TRUE(back.has_value()) << test.what;
        EXPECT_TRUE(config_eq(*back, config)) << test.what;
    }
}

// The forms are tried in order: double quotes, single quotes, three double quotes, three single
// quotes, and at last double quotes with escapes. A backslash or double quote rules out the first,
// an added apostrophe the second. A line break leads to the third form, which starts with a line
// break that TOML readers drop. Control characters are escaped, but a tab stays as it is.
TEST(ConfigWrite, StringsTakeTheFirstFormThatHoldsThem) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\"\""},
        {"plain text", "\"plain text\""},
        {"tab\there", "\"tab\there\""},
        {"Gr\xC3\xBC\xC3\x9F" "e", "\"Gr\xC3\xBC\xC3\x9F" "e\""},
        {"C:\\x", "'C:\\x'"},
        {"say \"hi\"", "'say \"hi\"'"},
        {"it's \"x\"", "\"\"\"it's \"x\"\"\"\""},
        {"a\nb", "\"\"\"\na\nb\"\"\""},
        {"it's C:\\x", "'''it's C:\\x'''"},
        {"x\"\"\"y '", "'''x\"\"\"y ''''"},
        {"a'''b\"\"\"c\\", "\"a'''b\\\"\\\"\\\"c\\\\\""},
        {"ctrl\x01", "\"ctrl\\u0001\""},
        {"del\x7F", "\"del\\u007F\""},
        {"crlf\r\nend", "\"\"\"\ncrlf\\r\nend\"\"\""},
        {"bell\b form\f", "\"bell\\b form\\f\""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(toml_string(text), expected) << text;
        Config config = base_config();
        config.search_pattern = text;
        const std::string file = written(config);
        EXPECT_NE(file.find("search_pattern = " + expected + "\n"), std::string::npos) << text;
        auto back = read_back(file);
        ASSERT_TRUE(back.has_value()) << text;
        // The text must return unchanged, "crlf\r\nend" included. Its carriage return is written
        // as an escape, since TOML allows a reader to normalise raw line endings.
        EXPECT_EQ(back->search_pattern, text);
    }
    // FF occurs in no UTF-8 text, and TOML has no escape for a raw byte, so no form can hold this
    // string.
    EXPECT_FALSE(toml_string("bad \xFF").has_value());
}

TEST(ConfigWrite, ArraysStayOnOneLineWhenAsked) {
    Config config = base_config();
    config.exclude = {"a", "b"};
    // The false switches off the spreading of arrays; with the default settings these two items
    // would take four lines.
    EXPECT_NE(written(config, WriterSettings{false}).find("exclude = [\"a\", \"b\"]\n"), std::string::npos);
}

// The list has three layouts. Items that are all short give an array of strings, items that all
// need their full form give [[extra_paths]] sections, and a mixture gives one array with inline
// tables, because sections cannot hold a plain string.
TEST(ConfigWrite, AdditionalFolders) {
    Config config = base_config();
    config.extra_paths = {{"/a", false, false, false}};
    EXPECT_EQ(changes(config), "extra_paths = [\"/a\"]\n");

    config.extra_paths = {{"/a", true, false, false}};
    const std::string sections = written(config);
    // A key line beside the sections would define extra_paths twice, which TOML forbids.
    EXPECT_EQ(sections.find("extra_paths ="), std::string::npos);
    // Sections follow the last plain key. A plain key written after a section header would belong
    // to that section and no longer to the top level.
    EXPECT_TRUE(sections.ends_with(
        "header_buttons = []\n\n[[extra_paths]]\npath = \"/a\"\nrecursive = true\nonly_files = false\n"
        "search_only = false\n"));

    config.extra_paths = {{"/a", false, false, false}, {"/b", false, true, false}};
    EXPECT_EQ(changes(config),
              "extra_paths = [\n    \"/a\",\n    { path = \"/b\", recursive = false, only_files = true, "
              "search_only = false },\n]\n");

    // A table item with only a path reads like the plain string and is written as one.
    auto back = read_back("extra_paths = [{ path = \"/a\" }]\n");
    ASSERT_TRUE(back.has_value());
    // root shows up as a change because the text read has none: the reader fills in its own
    // default, which is not the root of base_config.
    EXPECT_EQ(changes(*back), "root = \"" + back->root.native() + "\"\nextra_paths = [\"/a\"]\n");
}

TEST(ConfigWrite, AdditionalMenus) {
    Config config = base_config();
    OtherRoot plain;
    plain.path = "/m";
    config.other_roots = {plain};
    EXPECT_EQ(changes(config), "other_roots = [\"/m\"]\n");

    OtherRoot tray = plain;
    tray.tray_icon = true;
    config.other_roots = {tray};
    // The full form of a menu writes hotkey and tray_icon even when they are empty or false, while
    // the empty name is left out.
    EXPECT_TRUE(written(config).ends_with("\n\n[[other_roots]]\npath = \"/m\"\nhotkey = \"\"\ntray_icon = true\n"));

    OtherRoot styled = tray;
    styled.path = "/n";
    styled.name = "N";
    styled.icon = MenuIcon::folder;
    styled.icon_file = "/i.png";
    styled.taskbar_button = true;
    styled.apps = true;
    // Inserted before header_buttons but written after it, because toml::table keeps its keys
    // sorted.
    styled.settings.table().insert_or_assign("size_percent", 120);
    styled.settings.table().insert_or_assign("header_buttons", toml::array{"a", "b"});
    styled.settings.table().insert_or_assign("sub", toml::table{{"x", 1}});
    config.other_roots = {tray, styled};
    // [other_roots.settings] belongs to the latest [[other_roots]] above it, so a menu's settings
    // must follow directly after its own keys and before the next menu. The nested table comes
    // after the plain settings for the same reason as sections come after plain keys.
    EXPECT_TRUE(written(config).ends_with(
        "\n\n[[other_roots]]\npath = \"/m\"\nhotkey = \"\"\ntray_icon = true\n"
        "\n[[other_roots]]\npath = \"/n\"\nname = \"N\"\nhotkey = \"\"\ntray_icon = true\nicon = \"folder\"\n"
        "icon_file = \"/i.png\"\ntaskbar_button = true\napps = true\n"
        "\n[other_roots.settings]\nheader_buttons = [\n    \"a\",\n    \"b\",\n]\nsize_percent = 120\n"
        "\n[other_roots.settings.sub]\nx = 1\n"));

    // With a short item beside it the menu goes inline, its settings as an inline table.
    config.other_roots = {plain, styled};
    // The inline table itself has no line breaks between its keys, which TOML 1.0 does not allow.
    // Those seen here lie inside the header_buttons array, where they are permitted.
    EXPECT_EQ(changes(config),
              "other_roots = [\n    \"/m\",\n    { path = \"/n\", name = \"N\", hotkey = \"\", tray_icon = true, "
              "icon = \"folder\", icon_file = \"/i.png\", taskbar_button = true, apps = true, settings = { "
              "header_buttons = [\n    \"a\",\n    \"b\",\n], size_percent = 120, sub = { x = 1 } } },\n]\n");
    auto back = read_back(written(config));
    ASSERT_TRUE(back.has_value()) << back.error().text();
    EXPECT_TRUE(config_eq(*back, config));
}

// Rules and overrides have no short form, so even an item with only a path becomes a section. All
// folder rules come before the first override.
TEST(ConfigWrite, FolderRulesAndEntryOverrides) {
    Config config = base_config();
    FolderFilter rule;
    rule.path = "/r";
    config.folder_filter = {rule};
    config.entry_override = {{"/e", "", std::nullopt}};
    EXPECT_TRUE(written(config).ends_with("header_buttons = []\n\n[[folder_filter]]\npath = \"/r\"\nshow = \"\"\n"
                                          "hide = []\n\n[[entry_override]]\npath = \"/e\"\n"));

    rule.hide = {"a", "b"};
    // An optional field is written because it is set, whatever its value: false appears in the
    // file, and an unset field does not.
    rule.sort = SortMode::type_and_name;
    rule.hide_extensions = false;
    rule.without_icon = WithoutIcon::search;
    rule.search_fuzzy = true;
    rule.search_subfolders = false;
    config.folder_filter = {rule};
    config.entry_override = {{"/e", "E", fs::path("/i.png")}};
    EXPECT_TRUE(written(config).ends_with(
        "\n\n[[folder_filter]]\npath = \"/r\"\nshow = \"\"\nhide = [\n    \"a\",\n    \"b\",\n]\n"
        "sort = \"type-and-name\"\nhide_extensions = false\nwithout_icon = \"search\"\nsearch_fuzzy = true\n"
        "search_subfolders = false\n\n[[entry_override]]\npath = \"/e\"\nname = \"E\"\nicon = \"/i.png\"\n"));

    // "manual" comes back as type-and-name; an unknown key of a rule is gone.
    auto back = read_back("[[folder_filter]]\npath = \"/r\"\nsort = \"manual\"\nwhatever = 1\n");
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(written(*back).ends_with("[[folder_filter]]\npath = \"/r\"\nshow = \"\"\nhide = []\n"
                                         "sort = \"type-and-name\"\n"));
}

// Each case puts one broken path into another place, in the short as well as the full form of
// extra_paths. The result must be an error without any text, so that a caller cannot save half a
// file.
TEST(ConfigWrite, FailuresDropTheWholeText) {
    const std::string bad = "/caf\xE9";
    const std::vector<std::pair<const char*, std::function<void(Config&)>>> cases = {
        {"root", [&](Config& c) { c.root = bad; }},
        {"background_image", [&](Config& c) { c.background_image = bad; }},
        {"extra_paths", [&](Config& c) { c.extra_paths = {{bad, false, false, false}}; }},
        {"extra_paths full", [&](Config& c) { c.extra_paths = {{bad, true, false, false}}; }},
        {"other_roots", [&](Config& c) { c.other_roots.resize(1); c.other_roots[0].path = bad; }},
        {"icon_file", [&](Config& c) {
             c.other_roots.resize(1);
             c.other_roots[0].path = "/m";
             c.other_roots[0].icon_file = bad;
         }},
        {"folder_filter", [&](Config& c) { c.folder_filter.resize(1); c.folder_filter[0].path = bad; }},
        {"entry_override", [&](Config& c) { c.entry_override = {{"/e", "", fs::path(bad)}}; }},
    };
    for (const auto& [what, change] : cases) {
        Config config = base_config();
        change(config);
        auto text = write_config(config);
        // Ends the test here if a text came back, because error() may only be read when there is
        // no value.
        ASSERT_FALSE(text.has_value()) << what;
        EXPECT_EQ(text.error(), "path contains invalid UTF-8 characters") << what;
    }
    Config config = base_config();
    // At 2^63 the number is beyond TOML's integers. The writer reports it with its general
    // message, not with the one config_to_table gives for the same overflow.
    config.open_delay_ms = 9223372036854775808u;
    EXPECT_EQ(write_config(config).error(), "an error occurred when writing a value");
    config = base_config();
    // hotkey is text and not a path, so the same kind of broken bytes leads to the general message
    // instead of the one about paths.
    config.hotkey = "bad \xFF";
    EXPECT_EQ(write_config(config).error(), "an error occurred when writing a value");
}

// Breaks UTF-8 in a different way in each place: FC and FF are not valid bytes at all, E9, F0 9F
// and C3 are sequences cut short, and ED A0 80 encodes a surrogate. Indexes 0 to 3 put them in the
// middle of filled lists, so the items around them have to survive too.
Config with_bad_paths() {
    Config config = full_config(false);
    config.root = "/home/anna/Men\xFC";
    config.extra_paths[0].path = "/caf\xE9";
    config.other_roots[1].icon_file = "/ic\xF0\x9F";
    config.folder_filter[2].path = "/r\xC3";
    config.background_image = "/bg\xFF.png";
    config.entry_override[3].icon = "/e\xED\xA0\x80";
    return config;
}

TEST(ConfigWrite, PathsThatAreNotUtf8AreWrittenLossyAndComeBackExactly) {
    const Config config = with_bad_paths();
    ASSERT_FALSE(config_paths_are_utf8(config));
    // The writer refuses such paths itself; replacing them is a separate step that the caller has
    // to take first.
    EXPECT_EQ(write_config(config).error(), "path contains invalid UTF-8 characters");

    const std::string text = written(config_with_lossy_paths(config));
    EXPECT_NE(text.find("root = \"/home/anna/Men\xEF\xBF\xBD\"\n"), std::string::npos);
    auto back = read_back(text);
    ASSERT_TRUE(back.has_value());
    // Needs the original record, as the file holds only replacement characters. It works for a
    // path only while the value read back still matches the lossy form of the original.
    restore_non_utf8_paths(*back, config);
    EXPECT_TRUE(config_eq(*back, config));
    EXPECT_EQ(back->root.native(), "/home/anna/Men\xFC");
}

// The same kind of record is written once with extra_paths as sections and once as an inline
// array, and both must read back as equal records. The searches at the end make sure that
// full_config still produces both layouts.
TEST(ConfigWrite, FullConfigurationsRoundTripInBothLayouts) {
    for (const bool all_full : {true, false}) {
        const Config config = full_config(all_full);
        auto back = read_back(written(config));
        ASSERT_TRUE(back.has_value()) << back.error().text();
        EXPECT_TRUE(config_eq(*back, config)) << all_full;
    }
    // The two layouts really differ.
    EXPECT_NE(written(full_config(true)).find("\n[[extra_paths]]\n"), std::string::npos);
    // The key with a space is quoted within the header, as a bare key may not contain one.
    EXPECT_NE(written(full_config(true)).find("\n[other_roots.settings.deeper.\"odd key\"]\n"), std::string::npos);
    EXPECT_NE(written(full_config(false)).find("\nextra_paths = [\n"), std::string::npos);
}

// Every text over a small alphabet of the characters that decide the quoting form.
std::string every_mix_of_quotes(std::string& expected_json) {
    // Five characters in texts of up to five give 1 + 5 + 25 + 125 + 625 + 3125 = 3906 strings.
    // That length has room for a run of three quotes with a character on either side.
    const std::string alphabet = "a'\"\\\n";
    std::string toml;
    expected_json = "{";
    std::vector<std::string> texts = {""};
    for (std::size_t begin = 0, length = 0; length < 5; ++length) {
        // Fixed before the inner loop, because texts grows meanwhile. Each round extends only the
        // strings of the previous length, from begin to end, so no string is made twice.
        const std::size_t end = texts.size();
        for (std::size_t i = begin; i < end; ++i) {
            for (const char c : alphabet) texts.push_back(texts[i] + c);
        }
        begin = end;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A string that cannot be written leaves a bare question mark, which is not valid TOML, so
        // the failure would show in the comparison.
        toml += fmt::format("k{} = {}\n", i, toml_string(texts[i]).value_or("?"));
        expected_json += fmt::format("{}\"k{}\":{}", i == 0 ? "" : ",", i, kvn::test::json_text(texts[i]));
    }
    expected_json += "}";
    return toml;
}

// Python's own TOML reader reads every file the writer produces as the values of the
// record: the default, both layouts of a configuration with every list filled, the lossy
// form of one whose paths are not UTF-8, and strings with every mix of quotes.
TEST(ConfigWrite, PythonReadsEveryWrittenFileAsTheRecordsValues) {
    std::vector<std::pair<std::string, std::string>> files;
    // The broken paths must be replaced first, since both config_to_table and the writer reject
    // them.
    for (Config config : {base_config(), full_config(true), full_config(false), config_with_lossy_paths(with_bad_paths())}) {
        auto table = config_to_table(config);
        ASSERT_TRUE(table.has_value());
        // The expected values come from the table and not from the written text, so a mistake of
        // the writer cannot appear on both sides.
        files.emplace_back(written(config), kvn::test::json_of_toml(*table));
    }
    std::string expected_json;
    // Fills expected_json as well, so it has to run before both strings are moved into the list.
    std::string quotes = every_mix_of_quotes(expected_json);
    files.emplace_back(std::move(quotes), std::move(expected_json));
    // One answer is expected for each file, in a single call for all of them.
    EXPECT_EQ(kvn::test::python_compares(files), std::vector<std::string>(files.size(), "ok"));
}

}  // namespace
}  // namespace kvn
