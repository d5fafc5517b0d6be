/*
 * Checks the Config record apart from reading files: the key table, the defaults, the limits,
 * comparison, copying, reset, and the functions that derive a root folder, a display name, an
 * extension match or a width. Many tests start from config_default_values, change a field and pass
 * the record to the function under test, often with lambdas in a table so that one loop covers
 * many fields. The default root depends on the environment and on a user-dirs file, so those tests
 * work inside a scoped temporary home.
 */
#include "config/config.h"
#include "config/config_keys.h"
#include "entry/menu_entry.h"

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <algorithm>
#include <functional>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::ScopedEnv;
using kvn::test::ScopedHome;
using kvn::test::TempDir;
using kvn::test::write_file;

// Positions matter here, not just names: a key inserted in the middle shifts the pinned entries
// after it. The subscripts count from 0, the numbers in the remarks beside them from 1.
TEST(ConfigRecord, KeyTableHasEveryKeyOnceInFileOrder) {
    // Ends the test on a wrong size, so that the fixed subscripts below stay inside the table.
    ASSERT_EQ(config_keys.size(), 139u);
    EXPECT_EQ(config_keys.front().name, "root");
    EXPECT_EQ(config_keys.back().name, "header_buttons");
    EXPECT_EQ(config_keys[57].name, "color_background");   // key 58
    EXPECT_EQ(config_keys[90].name, "color_slider_dragging_dark_mode");  // key 91
    EXPECT_EQ(config_keys[106].name, "auto_update");       // key 107
    // Looking up each name has to give back its own position. If a name stood in the table twice,
    // one lookup result could not equal both positions, so this loop also rules out duplicates.
    for (std::size_t i = 0; i < config_keys.size(); ++i) {
        EXPECT_EQ(config_key_index(config_keys[i].name), static_cast<int>(i)) << config_keys[i].name;
    }
    const auto count = [](auto pred) { return std::count_if(config_keys.begin(), config_keys.end(), pred); };
    // These totals have to be adjusted when a flag key is added or removed, and the next one when
    // the ui mark of a key changes.
    EXPECT_EQ(count([](const KeyInfo& k) { return k.kind == KeyKind::flag; }), 50);
    EXPECT_EQ(count([](const KeyInfo& k) { return k.ui; }), 77);
    // The lookup respects case and answers -1 for a name it does not know, so the result has to be
    // tested before it is used as a subscript.
    EXPECT_EQ(config_key_index("Root"), -1);
}

TEST(ConfigRecord, DefaultsOfKeysWithOwnValues) {
    const Config c = config_default_values();
    // The plain defaults leave the root empty and so do not depend on the machine; default_config
    // is the one that fills it in.
    EXPECT_TRUE(c.root.empty());
    EXPECT_EQ(c.hotkey, "control+super+KeyM");
    EXPECT_EQ(c.accent_color, "blue");
    EXPECT_EQ(c.sort, SortMode::type_and_name);
    EXPECT_EQ(c.separators, Separators::dashes_3);
    EXPECT_EQ(c.auto_update, AutoUpdate::on);
    EXPECT_EQ(c.open_direction, OpenDirection::right);
    EXPECT_EQ(c.overlapping_offset_pixels, 150u);
    EXPECT_EQ(c.open_delay_ms, 120u);
    EXPECT_EQ(c.close_delay_ms, 400u);
    EXPECT_EQ(c.preload_depth, 3u);
    EXPECT_EQ(c.preload_max_entries, 50000u);
    EXPECT_EQ(c.row_height_percent_touch, 150u);
    EXPECT_EQ(c.scroll_bar_width_pixels, 15u);
    EXPECT_EQ(c.height_max_percent, 60u);
    EXPECT_EQ(c.width_min_percent, 50u);
    EXPECT_EQ(c.transparency_percent, 70u);
    // These four start out unset, which keeps "not given" apart from an explicit value such as
    // false.
    EXPECT_FALSE(c.hide_file_extensions.has_value());
    EXPECT_FALSE(c.background_image.has_value());
    EXPECT_FALSE(c.preview_size.has_value());
    EXPECT_FALSE(c.title_mode.has_value());
    EXPECT_EQ(c.scale_factor, 1.0f);
    EXPECT_TRUE(c.manual_order && c.log_timing && c.file_manager_entry && c.show_tray_icon);
    EXPECT_FALSE(c.settings_locked || c.beta_updates || c.send_error_reports);

    // Every default lies inside its limits.
    Config clamped = c;
    // Clamping changes the record in place, hence the copy. A default outside its limits would
    // come out changed and no longer equal the original.
    clamp_config(clamped);
    EXPECT_TRUE(config_eq(clamped, c));
}

TEST(ConfigRecord, DefaultMenuRootFollowsUserDirsThenHome) {
    TempDir dir;
    ScopedHome home(dir.path());
    // No user-dirs file: the home folder.
    EXPECT_EQ(default_menu_root(), fs::path(std::getenv("HOME")));
    EXPECT_EQ(default_config().root, fs::path(std::getenv("HOME")));

    // A path must not be built from a null pointer, so this relies on the scoped home having set
    // XDG_CONFIG_HOME.
    const fs::path config_home = std::getenv("XDG_CONFIG_HOME");
    fs::create_directories(config_home);
    write_file(config_home / "user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // Taken unchanged; the folder need not exist.
    EXPECT_EQ(default_menu_root(), fs::path(std::getenv("HOME")) / "Schreibtisch");

    // The file is read anew on each call: the changed text takes effect at once, with nothing to
    // reset in between. An absolute path is used as it stands, without the home folder in front.
    write_file(config_home / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
    EXPECT_EQ(default_menu_root(), fs::path("/srv/desk"));
}

// An entry that is not accepted counts as not there, so the root falls back to the home folder and
// no error is reported.
TEST(ConfigRecord, DefaultMenuRootReadsUserDirsAsTheShellDoes) {
    TempDir dir;
    ScopedHome scoped(dir.path());
    const fs::path home = std::getenv("HOME");
    const fs::path config_home = std::getenv("XDG_CONFIG_HOME");
    fs::create_directories(config_home);
    // Blanks before the name and around the equals sign, a CR at the end and a trailing remark are
    // tolerated. The last valid entry wins: Neu replaces Alt, but a later unquoted kaputt does not
    // replace Neu. Backslashes protect quotes and dollar signs, so \$HOME is plain text and no
    // longer a path below home. $HOMEx, an unclosed quote, a commented line and the longer name
    // XDG_DESKTOP_DIRS also end in the fallback.
    const struct {
        const char* text;
        fs::path root;
    } cases[] = {
        {"  \tXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home / "Schreibtisch"},
        {"XDG_DESKTOP_DIR = \"$HOME/Schreibtisch\"\n", home / "Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\r\n", home / "Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"  # mein Tisch\n", home / "Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"$HOME/Alt\"\nXDG_DESKTOP_DIR=\"$HOME/Neu\"\n", home / "Neu"},
        {"XDG_DESKTOP_DIR=\"$HOME/Neu\"\nXDG_DESKTOP_DIR=kaputt\n", home / "Neu"},
        {"XDG_DESKTOP_DIR=\"$HOME/Tisch \\\"Eins\\\" \\$5\"\n", home / "Tisch \"Eins\" $5"},
        {"XDG_DESKTOP_DIR=\"\\$HOME/Tisch\"\n", home},
        {"XDG_DESKTOP_DIR=\"$HOME//Tisch\"\n", home / "Tisch"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", home},
        {"XDG_DESKTOP_DIR=\"$HOMEx\"\n", home},
        {"XDG_DESKTOP_DIR=\"/srv/desk\n", home},
        {"#XDG_DESKTOP_DIR=\"/srv/desk\"\nXDG_DESKTOP_DIRS=\"/srv/x\"\n", home},
    };
    // The cases share one file, so write_file has to replace its content: otherwise a case that
    // expects the fallback would still find a valid entry from an earlier one.
    for (const auto& c : cases) {
        write_file(config_home / "user-dirs.dirs", c.text);
        EXPECT_EQ(default_menu_root(), c.root) << c.text;
    }
}

TEST(ConfigRecord, ClampBringsValuesToTheNearerLimit) {
    // The getter widens to 64 bits so that 32-bit and 64-bit fields fit into the same table; set
    // and get of one case must name the same field.
    struct Case {
        const char* what;
        std::function<void(Config&)> set;
        std::function<std::uint64_t(const Config&)> get;
        std::uint64_t expected;
    };
    // Zero has no special meaning: columns_max 0 becomes 1, just as 9 becomes 6, and
    // preload_max_entries 0 becomes 10000 and not "no limit". The largest 64-bit value checks that
    // the upper limit is applied at full width, without cutting the number first.
    const std::vector<Case> cases = {
        {"columns_max 0", [](Config& c) { c.columns_max = 0; }, [](const Config& c) { return c.columns_max; }, 1},
        {"columns_max 9", [](Config& c) { c.columns_max = 9; }, [](const Config& c) { return c.columns_max; }, 6},
        {"border 0", [](Config& c) { c.border_width_pixels = 0; }, [](const Config& c) { return c.border_width_pixels; }, 1},
        {"close 50", [](Config& c) { c.close_delay_ms = 50; }, [](const Config& c) { return c.close_delay_ms; }, 100},
        {"close 9000", [](Config& c) { c.close_delay_ms = 9000; }, [](const Config& c) { return c.close_delay_ms; }, 5000},
        {"preload entries 0", [](Config& c) { c.preload_max_entries = 0; }, [](const Config& c) { return c.preload_max_entries; }, 10000},
        {"preload entries huge", [](Config& c) { c.preload_max_entries = UINT64_MAX; }, [](const Config& c) { return c.preload_max_entries; }, 500000},
        {"preload depth 9", [](Config& c) { c.preload_depth = 9; }, [](const Config& c) { return c.preload_depth; }, 6},
        {"open 5000", [](Config& c) { c.open_delay_ms = 5000; }, [](const Config& c) { return c.open_delay_ms; }, 1000},
        {"height min 150", [](Config& c) { c.height_min_percent = 150; }, [](const Config& c) { return c.height_min_percent; }, 100},
        {"size 0", [](Config& c) { c.size_percent = 0; }, [](const Config& c) { return c.size_percent; }, 50},
        {"size 100000", [](Config& c) { c.size_percent = 100000; }, [](const Config& c) { return c.size_percent; }, 250},
        {"gap 21", [](Config& c) { c.submenu_gap_pixels = 21; }, [](const Config& c) { return c.submenu_gap_pixels; }, 20},
        {"offset 10", [](Config& c) { c.overlapping_offset_pixels = 10; }, [](const Config& c) { return c.overlapping_offset_pixels; }, 20},
        {"icon size 300", [](Config& c) { c.icon_size_percent = 300; }, [](const Config& c) { return c.icon_size_percent; }, 200},
        {"row touch 10", [](Config& c) { c.row_height_percent_touch = 10; }, [](const Config& c) { return c.row_height_percent_touch; }, 70},
        {"scroll 100", [](Config& c) { c.scroll_bar_width_pixels = 100; }, [](const Config& c) { return c.scroll_bar_width_pixels; }, 40},
        {"scroll touch 50", [](Config& c) { c.scroll_bar_width_percent_touch = 50; }, [](const Config& c) { return c.scroll_bar_width_percent_touch; }, 100},
        {"width max 10", [](Config& c) { c.width_max_percent = 10; }, [](const Config& c) { return c.width_max_percent; }, 50},
        {"width min 400", [](Config& c) { c.width_min_percent = 400; }, [](const Config& c) { return c.width_min_percent; }, 300},
        {"transparency 0", [](Config& c) { c.transparency_percent = 0; }, [](const Config& c) { return c.transparency_percent; }, 5},
        {"radius 10", [](Config& c) { c.corner_radius_percent = 10; }, [](const Config& c) { return c.corner_radius_percent; }, 25},
        {"height max 5", [](Config& c) { c.height_max_percent = 5; }, [](const Config& c) { return c.height_max_percent; }, 20},
    };
    for (const Case& test : cases) {
        // Fresh defaults for each case, so that no earlier change can influence the result.
        Config config = config_default_values();
        test.set(config);
        // scale_factor has no limit in clamp_config and must pass through untouched. 7.5 is exact
        // in binary, so comparing with == is fine.
        config.scale_factor = 7.5f;
        clamp_config(config);
        EXPECT_EQ(test.get(config), test.expected) << test.what;
        EXPECT_EQ(config.scale_factor, 7.5f) << test.what;
    }

    // The limits are independent of each other.
    Config config = config_default_values();
    // Both values lie inside their own ranges, so a minimum of 90 above a maximum of 40 is left
    // alone. Code that uses such a pair has to cope with the crossed order itself.
    config.height_min_percent = 90;
    config.height_max_percent = 40;
    clamp_config(config);
    EXPECT_EQ(config.height_min_percent, 90u);
    EXPECT_EQ(config.height_max_percent, 40u);
}

// The two records are changed step by step and brought back to equal in between, so each check
// hinges on the latest change. Moving or removing a step alters what the later ones prove.
TEST(ConfigRecord, EqualityComparesPathsByComponentsAndOptionalsByState) {
    Config a = config_default_values();
    Config b = config_default_values();
    EXPECT_TRUE(config_eq(a, b));

    // Unset and false are different states, although false may look like the natural default.
    b.hide_file_extensions = false;
    EXPECT_FALSE(config_eq(a, b));
    a.hide_file_extensions = false;
    EXPECT_TRUE(config_eq(a, b));

    // Trailing slashes, doubled slashes and "." steps do not count, while letter case and the
    // leading slash do. The == of std::filesystem::path is stricter, as it tells "/home/a/menu/"
    // from "/home/a/menu", so it cannot simply replace this comparison.
    a.root = "/home/a/menu/";
    b.root = "/home/a//menu";
    EXPECT_TRUE(config_eq(a, b));
    b.root = "/home/a/./menu";
    EXPECT_TRUE(config_eq(a, b));
    b.root = "/home/a/Menu";
    EXPECT_FALSE(config_eq(a, b));
    b.root = "home/a/menu";
    EXPECT_FALSE(config_eq(a, b));
    // Makes the roots equal again, so that the next difference comes from scale_factor alone.
    b.root = a.root;

    b.scale_factor = 1.25f;
    EXPECT_FALSE(config_eq(a, b));
    b.scale_factor = 1.0f;

    OtherRoot menu;
    menu.path = "/data/m";
    a.other_roots.push_back(menu);
    menu.path = "/data//m/";
    b.other_roots.push_back(menu);
    EXPECT_TRUE(config_eq(a, b));
    // The raw settings table takes part in the comparison: an entry on one side makes the records
    // differ, and the same entry on the other makes them equal again.
    b.other_roots[0].settings.table().insert_or_assign("size_percent", 120);
    EXPECT_FALSE(config_eq(a, b));
    a.other_roots[0].settings.table().insert_or_assign("size_percent", 120);
    EXPECT_TRUE(config_eq(a, b));

    FolderFilter rule;
    rule.path = "/r";
    a.folder_filter.push_back(rule);
    // The rules share the same path and differ only in unset against false, which is enough to
    // make the whole records differ.
    rule.hide_extensions = false;
    b.folder_filter.push_back(rule);
    EXPECT_FALSE(config_eq(a, b));
}

// Looks at the nested settings table in particular, because changing it through a copy would reach
// the original if the two shared it.
TEST(ConfigRecord, CopiesAreDeep) {
    Config a = config_default_values();
    OtherRoot menu;
    menu.path = "/m";
    menu.settings.table().insert_or_assign("columns_max", 3);
    a.other_roots.push_back(menu);
    a.exclude = {"*.tmp"};

    // The two copy functions are tested at different places: b has its settings table changed from
    // 3 to 4, c gets a second exclude pattern. The original must keep 3 and its single pattern.
    Config b = clone_config(a);
    Config c = clone_config_core(a);
    b.other_roots[0].settings.table().insert_or_assign("columns_max", 4);
    c.exclude.push_back("x");
    EXPECT_EQ(a.other_roots[0].settings.table()["columns_max"].value<int>(), 3);
    EXPECT_EQ(a.exclude.size(), 1u);
    EXPECT_FALSE(config_eq(a, b));
}

// Ties two functions together: a field that config_differs ignores must be one that copy_ui_fields
// carries over. If only one of them knew a field, its change would be neither noticed nor copied,
// so both have to be kept in step.
TEST(ConfigRecord, DiffersIgnoresOnlyThePresentationFields) {
    const Config base = config_default_values();
    const std::vector<std::pair<const char*, std::function<void(Config&)>>> presentation = {
        {"accent_color", [](Config& c) { c.accent_color = "red"; }},
        {"color_slider", [](Config& c) { c.color_slider = "#000000"; }},
        {"header_buttons", [](Config& c) { c.header_buttons = {"search"}; }},
        {"title_mode", [](Config& c) { c.title_mode = TitleMode::folder; }},
        {"background_image", [](Config& c) { c.background_image = "/b.png"; }},
        {"drop_action", [](Config& c) { c.drop_action = DropAction::move; }},
    };
    for (const auto& [what, change] : presentation) {
        Config other = base;
        change(other);
        EXPECT_FALSE(config_differs(base, other)) << what;
        // Starts from the unchanged record, takes over the presentation fields of the other one
        // and must then equal it completely. The target is the first argument.
        Config copy = base;
        copy_ui_fields(copy, other);
        EXPECT_TRUE(config_eq(copy, other)) << what;
    }
    // Fields outside the presentation group must be reported as a difference, be they text, a
    // named value, a list or a float.
    const std::vector<std::pair<const char*, std::function<void(Config&)>>> others = {
        {"hotkey", [](Config& c) { c.hotkey = "alt+KeyK"; }},
        {"sort", [](Config& c) { c.sort = SortMode::date; }},
        {"extra_paths", [](Config& c) { c.extra_paths.push_back({"/x", false, false, false}); }},
        {"scale_factor", [](Config& c) { c.scale_factor = 2.0f; }},
    };
    for (const auto& [what, change] : others) {
        Config other = base;
        change(other);
        EXPECT_TRUE(config_differs(base, other)) << what;
    }
}

// The reset puts appearance values back, such as size_percent from 180 to 100 and scale_factor
// from 1.5 to 1, but keeps what describes the folders: root, only_folders, exclude patterns,
// folder rules, entry overrides and the root's name.
TEST(ConfigRecord, ResetKeepsTheFolderSettings) {
    Config current = config_default_values();
    current.root = "/menu";
    current.size_percent = 180;
    current.scale_factor = 1.5f;
    current.only_folders = true;
    current.exclude = {"*.bak"};
    FolderFilter rule;
    rule.path = "/menu/x";
    rule.sort = SortMode::date;
    current.folder_filter.push_back(rule);
    current.entry_override.push_back({"/menu/a", "A", std::nullopt});
    current.root_name = "Werkzeug";

    const Config reset = defaults_keeping_folders(current);
    EXPECT_EQ(reset.size_percent, 100u);
    EXPECT_EQ(reset.scale_factor, 1.0f);
    EXPECT_EQ(reset.root, fs::path("/menu"));
    EXPECT_TRUE(reset.only_folders);
    EXPECT_EQ(reset.exclude, current.exclude);
    EXPECT_TRUE(folder_filters_eq(reset.folder_filter, current.folder_filter));
    EXPECT_TRUE(entry_overrides_eq(reset.entry_override, current.entry_override));
    EXPECT_EQ(reset.root_name, "Werkzeug") << "the menu's own name stays";
    // Gives the names of the keys whose values differ between the two records. size_percent is
    // among them, root_name is not because the reset kept it, and a record compared with itself
    // gives an empty list.
    const std::vector<std::string_view> changed = changed_config_keys(current, reset);
    EXPECT_NE(std::find(changed.begin(), changed.end(), "size_percent"), changed.end());
    EXPECT_EQ(std::find(changed.begin(), changed.end(), "root_name"), changed.end());
    EXPECT_TRUE(changed_config_keys(reset, reset).empty());
}

// A given name wins over the path. Without one, the last path component is shown, ignoring a
// trailing slash or "/.". "/" has no such component and "/data/.." ends in a step upwards, so both
// show the whole path. The byte E9 alone is not valid UTF-8 and turns into the replacement
// character, EF BF BD.
TEST(ConfigRecord, DisplayNameOfAnAdditionalMenu) {
    const auto name_of = [](const char* path, std::string name = {}) {
        OtherRoot root;
        root.path = path;
        root.name = std::move(name);
        return other_root_display_name(root);
    };
    EXPECT_EQ(name_of("/data/Projekte/"), "Projekte");
    EXPECT_EQ(name_of("/data/Projekte", "Arbeit"), "Arbeit");
    EXPECT_EQ(name_of("/"), "/");
    EXPECT_EQ(name_of("/data/.."), "/data/..");
    EXPECT_EQ(name_of("/data/x/."), "x");
    EXPECT_EQ(name_of("/data/Caf\xE9"), "Caf\xEF\xBF\xBD");
}

TEST(ConfigRecord, OneClickExtensionTest) {
    // Builds an entry whose path has no extension, so the extension and the link target set here
    // are what decides the match.
    const auto entry = [](std::string extension, std::optional<fs::path> target = std::nullopt) {
        MenuEntry e = make_boxed_entry("/docs/x", "x");
        e.extension = std::move(extension);
        e.set_link_target(std::move(target));
        return e;
    };
    // An empty list accepts everything. Items that have nothing left without blanks, stars and
    // dots do not count, so a list made only of such items accepts everything too. "  *.TXT " and
    // "**..pdf" are reduced to TXT and pdf and compared ignoring case.
    EXPECT_TRUE(extension_in_list({}, entry("txt")));
    EXPECT_TRUE(extension_in_list({"  ", "*."}, entry("md")));
    EXPECT_TRUE(extension_in_list({"  *.TXT "}, entry("txt")));
    EXPECT_FALSE(extension_in_list({"  *.TXT "}, entry("md")));
    EXPECT_TRUE(extension_in_list({".txt", "**..pdf"}, entry("PDF")));
    EXPECT_FALSE(extension_in_list({"txt"}, entry("")));
    // Through the target of a link entry.
    EXPECT_TRUE(extension_in_list({"pdf"}, entry("desktop", "/docs/Bericht.PDF")));
    // For desktop and lnk entries the extension of the target decides, here the last one, with the
    // trailing slash ignored. A url entry is not followed. A target named ".pdf" or ".." has no
    // extension and an entry without a target has nothing to look at, so these do not match.
    EXPECT_TRUE(extension_in_list({"pdf"}, entry("lnk", "/docs/a.b.pdf/")));
    EXPECT_FALSE(extension_in_list({"pdf"}, entry("url", "/docs/Bericht.pdf")));
    EXPECT_FALSE(extension_in_list({"pdf"}, entry("desktop", "/docs/.pdf")));
    EXPECT_FALSE(extension_in_list({"pdf"}, entry("desktop", "/docs/..")));
    EXPECT_FALSE(extension_in_list({"pdf"}, entry("desktop")));
    // The target's extension is lower-cased beyond ASCII; the items are compared ignoring
    // ASCII case only.
    EXPECT_FALSE(extension_in_list({"\xC3\x84"}, entry("desktop", "/d/x.\xC3\x84")));
    // The target's C3 84 is lowered to C3 A4, which equals this item. The item in the check before
    // stays at C3 84, since ASCII rules do not touch it, and so misses. List items beyond ASCII
    // have to be written in lower case to match a target.
    EXPECT_TRUE(extension_in_list({"\xC3\xA4"}, entry("desktop", "/d/x.\xC3\x84")));
}

// The width is a percentage of a base of 300 at size 100: the default minimum of 50 percent gives
// 150. When the minimum exceeds the maximum, the maximum decides: 200 against 60 gives 60 percent
// of 300, which is 180.
TEST(ConfigRecord, MinimumMenuWidth) {
    Config c = config_default_values();
    EXPECT_FLOAT_EQ(menu_min_width(c), 150.0f);
    c.width_min_percent = 200;
    c.width_max_percent = 60;
    EXPECT_FLOAT_EQ(menu_min_width(c), 180.0f);
    c = config_default_values();
    // The function applies its own upper bound of 300 to the size, a different one from the 250 of
    // clamp_config, so a record that was not clamped still gives a bounded width.
    c.size_percent = 400;  // brought to 300 here: the base is 900
    c.width_min_percent = 100;
    EXPECT_FLOAT_EQ(menu_min_width(c), 900.0f);
}

}  // namespace
}  // namespace kvn
