/*
 * Checks the list of titles made for a folder path, which runs from the full trail down to the
 * bare folder name. A trail starts with the name of the deepest title root above the path or,
 * where none fits, with a component of the path itself. One such root is derived from the HOME
 * variable.
 */
#include "title/menu_title.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kvn {
namespace {

using Titles = std::vector<std::string>;

TEST(MenuTitle, CandidatesFromLongestToShortest) {
    const std::vector<TitleRoot> home = {{"/home/anna", "anna"}};
    struct Case {
        const char* path;
        Titles titles;
    };
    // Shortening takes parts away right after the first one and puts "…" in their place, until the
    // last name stands alone. With two parts there is nothing between them to drop, so "anna ›
    // Dokumente" is followed directly by "Dokumente". A ".." is left out without cancelling the
    // part before it, which is why "daten" stays in "/srv/./daten/../x".
    const Case cases[] = {
        {"/home/anna/Dokumente/Projekte/2024/Bericht",
         {"anna › Dokumente › Projekte › 2024 › Bericht", "anna › … › Projekte › 2024 › Bericht",
          "anna › … › 2024 › Bericht", "anna › … › Bericht", "Bericht"}},
        {"/home/anna/Dokumente", {"anna › Dokumente", "Dokumente"}},
        {"/home/anna", {"anna"}},
        {"/home/anna/", {"anna"}},
        {"/home/anna/a/b", {"anna › a › b", "anna › … › b", "b"}},
        {"/home/anna/a/b/c", {"anna › a › b › c", "anna › … › b › c", "anna › … › c", "c"}},
        {"/home/annabel/x", {"home › annabel › x", "home › … › x", "x"}},  // whole components only
        {"/Volumes/Stick/Fotos", {"Stick › Fotos", "Fotos"}},
        {"/Volumes", {"/Volumes"}},
        {"/", {"/"}},
        {"/srv/daten/a/b", {"srv › daten › a › b", "srv › … › a › b", "srv › … › b", "b"}},
        {"/srv/./daten/../x", {"srv › daten › x", "srv › … › x", "x"}},
        {"/srv/bad\xff", {"srv › bad\uFFFD", "bad\uFFFD"}},
    };
    for (const Case& c : cases) EXPECT_EQ(menu_title_for_path(c.path, home), c.titles) << c.path;
}

TEST(MenuTitle, DeepestRootWinsAndTheLaterOfEqualOnes) {
    // The deeper root stands between the two equal ones, so neither taking the first match nor
    // taking the last would pass.
    const std::vector<TitleRoot> roots = {
        {"/home/anna", "anna"}, {"/home/anna/Musik", "Musik (Stick)"}, {"/home/anna", "Anna K."}};
    EXPECT_EQ(menu_title_for_path("/home/anna/Musik/Jazz", roots), (Titles{"Musik (Stick) › Jazz", "Jazz"}));
    EXPECT_EQ(menu_title_for_path("/home/anna/Bilder", roots), (Titles{"Anna K. › Bilder", "Bilder"}));
    EXPECT_EQ(menu_title_for_path("/home/anna/Musik", roots), (Titles{"Musik (Stick)"}));
}

TEST(MenuTitle, HomeRootFromTheEnvironment) {
    {
        test::ScopedEnv home("HOME", "/home/anna/");
        const auto roots = home_title_roots();
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(roots[0].name, "anna");
        EXPECT_EQ(menu_title_for_path("/home/anna/x", roots), (Titles{"anna › x", "x"}));
    }
    {
        // The path "/" has no last component that could serve as a name, so no root is made.
        test::ScopedEnv home("HOME", "/");
        EXPECT_TRUE(home_title_roots().empty());
    }
    {
        test::ScopedEnv home("HOME", std::nullopt);
        EXPECT_TRUE(home_title_roots().empty());
    }
}

}  // namespace
}  // namespace kvn
