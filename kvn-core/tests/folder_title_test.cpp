/*
 * Checks which title, path segments and path text a folder gets, and which title mode applies when
 * the configuration sets none. The table test builds a fresh Config for each row and asks
 * menu_title_for_folder; the other two call menu_title and effective_title_mode directly. The
 * tests that compute titles fix HOME first, because the expected segments of a folder below it
 * start at the home folder's own name, as in "anna › Menü".
 */
#include "title/folder_title.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kvn {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the namespace of
// MenuTitle and outside the unnamed one.
void PrintTo(const MenuTitle& t, std::ostream* os) {
    *os << "{" << t.title << " | " << testing::PrintToString(t.segments) << " | " << t.path_text << "}";
}

namespace {

using Segments = std::vector<std::string>;

OtherRoot other(const char* path, const char* name, bool apps = false) {
    OtherRoot root;
    root.path = path;
    root.name = name;
    root.apps = apps;
    return root;
}

TEST(FolderTitle, MainAdditionalAndOtherFolders) {
    test::ScopedEnv home("HOME", "/home/anna");
    struct Case {
        const char* what;
        std::optional<TitleMode> mode;
        const char* root_name;
        const char* folder;
        MenuTitle title;
    };
    const Case cases[] = {
        {"main, unset mode, a name", std::nullopt, "Start", "/home/anna/Menü", {"Start", {}, ""}},
        {"main, custom, no name", TitleMode::custom, "", "/home/anna/Menü", {"Menü", {}, ""}},
        {"main, folder", TitleMode::folder, "Start", "/home/anna/Menü/", {"Menü", {}, ""}},
        {"main, unset mode, no name: path", std::nullopt, "", "/home/anna/Menü",
         {"Menü", {"anna › Menü", "Menü"}, "/home/anna/Menü"}},
        {"main, path", TitleMode::path, "Start", "/home/anna//Menü",
         {"Menü", {"anna › Menü", "Menü"}, "/home/anna//Menü"}},
        // The entry's name is not used: the mode of the record is "path".
        {"additional, path", std::nullopt, "", "/srv/Werkzeug",
         {"Werkzeug", {"srv › Werkzeug", "Werkzeug"}, "/srv/Werkzeug"}},
        {"additional, custom", TitleMode::custom, "", "/srv/Werkzeug", {"Meine Werkzeuge", {}, ""}},
        {"programs menu", TitleMode::path, "", "/home/anna/Programme", {"Programme", {}, ""}},
        {"listed nowhere", TitleMode::path, "Start", "/mnt/stick/Fotos", {"Fotos", {}, ""}},
        {"listed nowhere, root", TitleMode::path, "", "/", {"/", {}, ""}},
    };
    for (const Case& c : cases) {
        Config config;
        config.root = "/home/anna/Menü";
        config.root_name = c.root_name;
        config.title_mode = c.mode;
        // /srv/Werkzeug is listed twice, and the expected "Meine Werkzeuge" shows that the first
        // entry decides. The entry with the apps flag gets its plain folder name even in path
        // mode.
        config.other_roots = {other("/srv/Werkzeug", "Meine Werkzeuge"), other("/home/anna/Programme", "", true),
                              other("/srv/Werkzeug", "Zweiter Eintrag")};
        EXPECT_EQ(menu_title_for_folder(config, c.folder), c.title) << c.what;
    }
}

TEST(FolderTitle, OneMode) {
    test::ScopedEnv home("HOME", "/home/anna");
    EXPECT_EQ(menu_title("/", "", TitleMode::folder).title, "/");
    EXPECT_EQ(menu_title("/", "", TitleMode::path), (MenuTitle{"/", {"/"}, "/"}));
    EXPECT_EQ(menu_title("/home/anna", "", TitleMode::path), (MenuTitle{"anna", {"anna"}, "/home/anna"}));
    // A last part of ".." names no folder, so the whole path text becomes the title.
    EXPECT_EQ(menu_title("/x/..", "", TitleMode::custom).title, "/x/..");
    EXPECT_EQ(menu_title("/x/y", "Name", TitleMode::folder).title, "y");
}

TEST(FolderTitle, EffectiveMode) {
    Config config;
    // With no mode set, the root name decides: path without one, custom with one. A mode that is
    // set wins over the name.
    EXPECT_EQ(effective_title_mode(config), TitleMode::path);
    config.root_name = "x";
    EXPECT_EQ(effective_title_mode(config), TitleMode::custom);
    config.title_mode = TitleMode::folder;
    EXPECT_EQ(effective_title_mode(config), TitleMode::folder);
}

}  // namespace
}  // namespace kvn
