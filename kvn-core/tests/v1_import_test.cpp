/*
 * Feeds settings of version 1 and exported TOML files to the import and compares the resulting
 * configuration and its notes. The mapping tests build the XML in memory and look at single
 * settings; the import tests go through real files and cover damaged, foreign and oversized ones.
 * The rest deals with folders: paths relative to a settings file, paths below a portable program,
 * and Windows paths that have to be found again under a local home folder.
 */
#include "v1import/v1_settings.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/whole_file.h"
#include "test_support.h"
#include "text/utf8.h"
#include "v1import/v1_folders.h"
#include "v1import/v1_mapping.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

using Settings = std::vector<std::pair<std::string, std::string>>;

// Settings are written in the order given, which lets a test show whether order matters. Names and
// values go in without XML escaping, so they must not contain characters such as & or <.
std::string v1_file(const Settings& settings) {
    std::string body;
    for (const auto& [name, value] : settings) {
        body += fmt::format("<setting name=\"{}\" serializeAs=\"String\"><value>{}</value></setting>\n", name, value);
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><userSettings>\n<Korvelin.Properties.Settings>\n" +
           body + "</Korvelin.Properties.Settings>\n</userSettings></configuration>\n";
}

// Works on text alone: without a file name there is no folder that relative paths could refer to.
V1Mapped mapped(const Settings& settings) { return map_v1_settings(v1_file(settings)); }

V1Note not_taken(std::string name, std::string value) {
    return V1Note{V1Note::Kind::not_taken_over, std::move(name), std::move(value)};
}

TEST(V1Mapping, SettingsOntoTheConfiguration) {
    const Config defaults = default_config();
    // Sorting by date wins when both are set. A false value, as in the next case, leaves the
    // default and gives no note.
    EXPECT_EQ(mapped({{"SortByName", "true"}, {"SortByDate", "true"}}).config.sort, SortMode::date);
    const V1Mapped no_sort = mapped({{"SortByName", "false"}});
    EXPECT_EQ(no_sort.config.sort, defaults.sort);
    EXPECT_TRUE(no_sort.notes.empty());
    // SizeInPercent beats SizeInPercentage in either order, and too large a value is cut to 250
    // instead of being refused.
    EXPECT_EQ(mapped({{"SizeInPercentage", "120"}, {"SizeInPercent", "80"}}).config.size_percent, 80u);
    EXPECT_EQ(mapped({{"SizeInPercent", "80"}, {"SizeInPercentage", "120"}}).config.size_percent, 80u);
    EXPECT_EQ(mapped({{"SizeInPercent", "400"}}).config.size_percent, 250u);
    // The old width is divided by four: 600 gives 150, and 802 gives 200.5, rounded up to 201. 300
    // would give 75 and leaves the default instead. A width given in percent beats the converted
    // one.
    EXPECT_EQ(mapped({{"MaximumMenuWidth", "600"}}).config.width_max_percent, 150u);
    EXPECT_EQ(mapped({{"MaximumMenuWidth", "300"}}).config.width_max_percent, defaults.width_max_percent);
    EXPECT_EQ(mapped({{"MaximumMenuWidth", "802"}}).config.width_max_percent, 201u);
    EXPECT_EQ(mapped({{"MaximumMenuWidth", "802"}, {"WidthMaxInPercent", "90"}}).config.width_max_percent, 90u);
    // The old height is taken as a share of 1080, so 540 gives 50 percent. The largest 32-bit
    // number must not overflow on the way and ends at the limit of 100.
    EXPECT_EQ(mapped({{"MaximumMenuHeight", "540"}}).config.height_max_percent, 50u);
    EXPECT_EQ(mapped({{"MaximumMenuHeight", "4294967295"}}).config.height_max_percent, 100u);
    // A height of 100 percent becomes 60, whereas 80 is kept as it is.
    EXPECT_EQ(mapped({{"HeightMaxInPercent", "100"}}).config.height_max_percent, 60u);
    EXPECT_EQ(mapped({{"HeightMaxInPercent", "80"}}).config.height_max_percent, 80u);
    EXPECT_EQ(mapped({{"TimeUntilOpens", "+150"}}).config.open_delay_ms, 150u);
    // Only the language part counts, in lower case, whether a hyphen or an underscore follows it.
    EXPECT_EQ(mapped({{"CurrentCultureInfoName", "FR_ca"}}).config.language, "fr");
    EXPECT_EQ(mapped({{"CurrentCultureInfoName", "de-DE"}}).config.language, "de");
    // White leaves the default background; another colour is taken over in lower case.
    EXPECT_EQ(mapped({{"ColorBackground", "#FFFFFF"}}).config.color_background, defaults.color_background);
    EXPECT_EQ(mapped({{"ColorBackground", "#ABCDEF"}}).config.color_background, "#abcdef");
    EXPECT_EQ(mapped({{"ColorSelectedItem", "#aabbcc"}, {"IsDarkModeAlwaysOn", "false"}}).config.accent_color, "#aabbcc");
    // There is one accent colour but two old settings for it. The dark one is used when dark mode
    // is on, or when it is the only one given; otherwise the plain one is.
    const Config dark =
        mapped({{"ColorSelectedItem", "#aabbcc"}, {"IsDarkModeAlwaysOn", "true"}, {"ColorDarkModeSelecetedItem", "#ddeeff"}})
            .config;
    EXPECT_EQ(dark.accent_color, "#ddeeff");
    EXPECT_EQ(dark.appearance, Appearance::dark);
    EXPECT_EQ(mapped({{"ColorDarkModeSelecetedItem", "#ddeeff"}}).config.accent_color, "#ddeeff");
    // HideTaskbarForm does not switch the taskbar entry on with either value; ShowInTaskbar does.
    EXPECT_FALSE(mapped({{"TimeUntilOpens", "100"}, {"HideTaskbarForm", "false"}}).config.show_in_taskbar);
    EXPECT_FALSE(mapped({{"PathsAddToMainMenu", ""}, {"HideTaskbarForm", "true"}}).config.show_in_taskbar);
    EXPECT_TRUE(mapped({{"TimeUntilOpens", "100"}, {"ShowInTaskbar", "true"}}).config.show_in_taskbar);
    // The meaning is turned round: staying open after a click becomes not closing. The case of the
    // word does not matter.
    EXPECT_FALSE(mapped({{"StaysOpenWhenItemClicked", "TRUE"}}).config.close_after_open);
    EXPECT_EQ(mapped({{"AppearAtTheBottomLeft", "false"}}).config.open_direction, OpenDirection::left);
    // The old file may hold German key names, which are translated into the names the
    // configuration uses.
    EXPECT_EQ(mapped({{"HotKey", "Strg+Umschalttaste+Eingabe"}}).config.hotkey, "control+shift+Enter");
    // Spaces around the path are removed, and a path of spaces alone leaves the default folder.
    EXPECT_EQ(mapped({{"PathDirectory", "  C:\\Menu  "}}).config.root, "C:\\Menu");
    EXPECT_EQ(mapped({{"PathDirectory", " "}}).config.root, defaults.root);
    // Settings of version 1 lead to the classic menu even when the section is empty.
    for (const V1Mapped& any : {mapped({}), mapped({{"UseFading", "true"}})}) {
        EXPECT_EQ(any.config.menu_style, MenuStyle::classic);
    }
}

TEST(V1Mapping, SearchOnlyFoldersFollowTheirOptions) {
    // The addition after the first path applies to that folder only, while ShowOnlyAsSearchResult
    // below applies to all of them.
    const Config plain = mapped({{"PathsAddToMainMenu", "C:\\A recursiv:true|C:\\B"}}).config;
    ASSERT_EQ(plain.extra_paths.size(), 2u);
    EXPECT_TRUE(plain.extra_paths[0].search_only);
    EXPECT_FALSE(plain.extra_paths[1].search_only);
    const Config only = mapped({{"PathsAddToMainMenu", "C:\\A|C:\\B"}, {"ShowOnlyAsSearchResult", "True"}}).config;
    EXPECT_TRUE(only.extra_paths[0].search_only && only.extra_paths[1].search_only);
}

TEST(V1Mapping, ValuesNotTakenOverGiveNotes) {
    // 47 characters with a tab in them. The note shows the tab as a space, keeps 40 characters and
    // ends with an ellipsis.
    const std::string long_value = "a\tbcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
    const V1Mapped result = mapped({{"TimeUntilOpens", "-1"},
                                    {"TimeUntilCloses", "1.5"},
                                    {"SizeInPercent", ""},
                                    {"IconSizeInPercent", "4294967296"},
                                    {"UseFading", long_value},
                                    {"CurrentCultureInfoName", "no-NO"},
                                    {"ColorArrow", "Control"},
                                    {"HotKey", "Ctrl+A+B"},
                                    {"SomethingElse", "x"},
                                    {"ColorSlider", ""}});
    // Notes follow the order of the settings. An empty number gives a note, and so does
    // 4294967296, one more than 32 bits hold. The unknown name and the empty ColorSlider give
    // none.
    EXPECT_EQ(result.notes, (std::vector<V1Note>{not_taken("TimeUntilOpens", "-1"), not_taken("TimeUntilCloses", "1.5"),
                                                 not_taken("SizeInPercent", ""), not_taken("IconSizeInPercent", "4294967296"),
                                                 not_taken("UseFading", "a bcdefghijklmnopqrstuvwxyz0123456789ABC…"),
                                                 not_taken("CurrentCultureInfoName", "no-NO"),
                                                 not_taken("ColorArrow", "Control"), not_taken("HotKey", "Ctrl+A+B")}));
    const Config defaults = default_config();
    EXPECT_EQ(result.config.open_delay_ms, defaults.open_delay_ms);
    EXPECT_EQ(result.config.hotkey, defaults.hotkey);
    // The message is shown to the user, so it names both the setting and the value that was
    // refused.
    EXPECT_EQ(v1_import_messages(result.notes[0]), "„TimeUntilOpens“ mit „-1“ nicht übernommen.");
}

TEST(V1Import, FilesOfBothKinds) {
    TempDir dir;
    // Writes the text to a real file first, so that reading, encoding and size limits are covered
    // too. Reusing a name overwrites the earlier file.
    const auto import = [&](std::string_view name, std::string_view text) {
        write_file(dir / std::string(name), text);
        return import_v1_settings(dir / std::string(name), dir.path());
    };
    // The section name alone, and an empty section: defaults, classic, one note.
    for (const std::string_view text :
         {std::string_view("Korvelin.Properties.Settings"), std::string_view("<x><Korvelin.Properties.Settings/></x>")}) {
        auto result = import("a.config", text);
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->from_v1);
        EXPECT_EQ(result->config.menu_style, MenuStyle::classic);
        EXPECT_EQ(result->notes, (std::vector<V1Note>{{V1Note::Kind::no_settings, {}, {}}})) << text;
    }
    // Cut off before the section's end: what was read, and a damaged note first.
    std::string cut = v1_file({{"TimeUntilOpens", "300"}, {"SizeInPercent", "x"}});
    // Cuts right before the closing tag, so both settings are complete and only the end of the
    // section is missing.
    cut.resize(cut.find("</Korvelin.Properties.Settings>"));
    auto damaged = import("cut.config", cut);
    ASSERT_TRUE(damaged.has_value());
    EXPECT_EQ(damaged->config.open_delay_ms, 300u);
    EXPECT_EQ(damaged->notes,
              (std::vector<V1Note>{{V1Note::Kind::damaged, {}, {}}, not_taken("SizeInPercent", "x")}));

    // UTF-16 with its mark, as version 1's platform may have saved it.
    const std::string utf8 = v1_file({{"SearchPattern", "Menü*"}});
    // FF FE is the byte order mark of little-endian UTF-16.
    std::string utf16 = "\xFF\xFE";
    // Low byte first: ü, U+00FC, becomes FC 00. One pair of bytes is enough only for characters
    // below U+10000, and the text has no others.
    for (const char32_t c : to_u32(utf8)) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    auto wide = import("wide.config", utf16);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->config.search_pattern, "Menü*");

    // Exported TOML files.
    auto toml = import("export.toml", "size_percent = 120\nsomething_foreign = 1\n[foreign]\nx = 2\n");
    // Unknown keys and tables in a TOML file are ignored without a note, and the menu style is
    // cards, not the classic one given to version 1 files.
    ASSERT_TRUE(toml.has_value());
    EXPECT_FALSE(toml->from_v1);
    EXPECT_EQ(toml->config.size_percent, 120u);
    EXPECT_EQ(toml->config.menu_style, MenuStyle::cards);
    EXPECT_TRUE(toml->notes.empty() && toml->missing_folders.empty());
    auto keys = import("keys.toml", "show_function_key_more = false\n");
    ASSERT_TRUE(keys.has_value());
    EXPECT_FALSE(keys->config.show_function_key_more);
    EXPECT_FALSE(keys->config.show_function_key_open_folder);
    // Too large a value is cut to the same limit of 250 as one from a version 1 file.
    EXPECT_EQ(import("big.toml", "size_percent = 9000\n")->config.size_percent, 250u);

    // The second text has to occur in the error message. An empty one is found in any message, so
    // those rows only require that the import fails: a key given twice and an unclosed table.
    const std::vector<std::pair<std::string, std::string>> failing = {
        {"", "enthält keine Korvelin-Einstellungen"},
        {"foreign = 1\n", "enthält keine Korvelin-Einstellungen"},
        {"size_percent = 1\nsize_percent = 2\n", ""},
        {"size_percent = \"big\"\n", "size_percent"},
        {"[unclosed\n", ""},
    };
    for (const auto& [text, message] : failing) {
        auto result = import("bad.toml", text);
        ASSERT_FALSE(result.has_value()) << text;
        EXPECT_NE(result.error().message.find(message), std::string::npos) << result.error().message;
        // A window tells a file without settings in its own words, any other failure as it is.
        EXPECT_EQ(holds_no_settings(result.error()), message.starts_with("enthält")) << text;
    }
    auto missing = import_v1_settings(dir / "none.config", dir.path());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);
    // One byte over the limit. The content is only spaces, so the kind of error shows that the
    // size is judged before the content.
    std::string huge(settings_file_max_bytes + 1, ' ');
    EXPECT_EQ(import("huge.config", huge).error().kind, IoErrorKind::too_large);
}

TEST(V1Import, RelativeFoldersOfAUserConfigFile) {
    const std::string text = v1_file({{"PathDirectory", "Menu\\Sub"}, {"PathsAddToMainMenu", "..\\Menu|.\\a\\\\b|D:\\x|%APPDATA%\\y"}});
    // The file name is recognised in any case, and relative paths then start from the file's
    // folder: "..\Menu" leads from /mnt/old/app to /mnt/old/Menu, and the doubled backslash counts
    // once. A path with a drive or a leading variable stays as written.
    const V1Mapped beside = read_v1_settings_file(text, "/mnt/old/app/USER.CONFIG");
    EXPECT_EQ(beside.config.root, "/mnt/old/app/Menu/Sub");
    ASSERT_EQ(beside.config.extra_paths.size(), 4u);
    EXPECT_EQ(beside.config.extra_paths[0].path, "/mnt/old/Menu");
    EXPECT_EQ(beside.config.extra_paths[1].path, "/mnt/old/app/a/b");
    EXPECT_EQ(beside.config.extra_paths[2].path, "D:\\x");
    EXPECT_EQ(beside.config.extra_paths[3].path, "%APPDATA%\\y");
    // With any other file name the folder says nothing about the paths, so they stay untouched,
    // backslashes included.
    EXPECT_EQ(read_v1_settings_file(text, "/mnt/old/app/user-x.config").config.root, "Menu\\Sub");
}

TEST(V1Import, FoldersBelowAPortableProgramBecomeRelative) {
    const fs::path program = "/opt/korvelin";
    Config config = default_config();
    config.root = "/opt/korvelin/Menü/Sub";
    config.extra_paths = {ExtraPath{"/opt/korvelin"}, ExtraPath{"/opt/korvelin-other/x"}, ExtraPath{"/home/a/b"}};
    Config portable = config;
    // Paths are shortened only when the configuration file lies in the program folder itself.
    // Whole folder names are compared, so korvelin-other does not count as lying below korvelin.
    relativize_import_paths(portable, program / "config.toml", program);
    EXPECT_EQ(portable.root, "Menü/Sub");
    EXPECT_EQ(portable.extra_paths[0].path, "/opt/korvelin") << "the program folder itself stays absolute";
    EXPECT_EQ(portable.extra_paths[1].path, "/opt/korvelin-other/x");
    EXPECT_EQ(portable.extra_paths[2].path, "/home/a/b");
    Config elsewhere = config;
    relativize_import_paths(elsewhere, "/home/a/.config/korvelin/config.toml", program);
    EXPECT_EQ(elsewhere.root, config.root);
    // Without a known program folder nothing is shortened, even though the configuration path
    // would fit.
    relativize_import_paths(elsewhere, program / "config.toml", std::nullopt);
    EXPECT_EQ(elsewhere.root, config.root);
}

TEST(V1Folders, WindowsPathsFindTheirLocalFolders) {
    TempDir dir;
    const fs::path home = dir / "alice";
    for (const char* folder : {"Documents/Menu", "Desktop/Links", "Dropbox/Menu", "Library/CloudStorage/OneDrive-Personal/Menu",
                               "server/share/Menu", "Exists"}) {
        fs::create_directories(home / folder);
    }
    // With the variable unset, %USERPROFILE% can only be resolved through the home folder passed
    // in, whatever the machine running the test has set.
    test::ScopedEnv userprofile("USERPROFILE", std::nullopt);
    // The user's folder and the cloud folders are looked for below the local home. The network
    // path must stay unresolved although home/server/share/Menu exists, and a bare drive names no
    // folder to look for.
    const std::vector<std::pair<std::string, std::optional<fs::path>>> cases = {
        {"C:\\Users\\alice\\Documents\\Menu", home / "Documents/Menu"},
        {"%USERPROFILE%\\Desktop\\Links", home / "Desktop/Links"},
        {"D:\\Dropbox\\Menu", home / "Dropbox/Menu"},
        {"C:\\Users\\alice\\OneDrive\\Menu", home / "Library/CloudStorage/OneDrive-Personal/Menu"},
        {"\\\\server\\share\\Menu", std::nullopt},
        {(home / "Exists").string(), home / "Exists"},
        {(home / "Gone").string(), std::nullopt},
        {"C:\\", std::nullopt},
    };
    for (const auto& [stored, expected] : cases) {
        Config config = default_config();
        config.root = stored;
        // A folder that is not found is returned and stays in the configuration as it was stored,
        // so no setting is lost.
        const auto missing = translate_v1_folders(config, home);
        if (expected) {
            EXPECT_EQ(config.root, *expected) << stored;
            EXPECT_TRUE(missing.empty()) << stored;
        } else {
            EXPECT_EQ(config.root, stored);
            EXPECT_EQ(missing, std::vector<fs::path>{fs::path(stored)}) << stored;
        }
    }
    Config without_home = default_config();
    without_home.root = "C:\\Users\\alice\\Documents\\Menu";
    // Without a home folder nothing can be translated. The folder that exists is not reported, the
    // empty path is skipped, and the root comes first in the result.
    without_home.extra_paths = {ExtraPath{home / "Exists"}, ExtraPath{"D:\\x"}, ExtraPath{}};
    EXPECT_EQ(translate_v1_folders(without_home, std::nullopt),
              (std::vector<fs::path>{"C:\\Users\\alice\\Documents\\Menu", "D:\\x"}));
    EXPECT_EQ(cloud_folder_paths(home), (std::vector<fs::path>{home / "Dropbox", home / "Library/CloudStorage/OneDrive-Personal"}));
    // Parts with a colon are dropped, as are empty ones and single dots; percent signs are
    // stripped from %c%. The first .. takes back a, and the second finds nothing left to take
    // back, which leaves b and c.
    EXPECT_EQ(split_v1_path("C:\\a\\..\\..\\b/./%c%\\\\d:"), (std::vector<std::string>{"b", "c"}));
}

}  // namespace
}  // namespace kvn
