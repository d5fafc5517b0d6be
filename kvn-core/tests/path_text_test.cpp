/*
 * Checks the two texts made from a path: the normalized full path, and the short name for display.
 * Both replace bytes that are not UTF-8 with U+FFFD, so they are for reading and cannot always be
 * turned back into the path.
 */
#include "lib/path_text.h"

#include <gtest/gtest.h>

namespace kvn {
namespace {

TEST(PathText, NormalizedText) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/anna/Menü", "/home/anna/Menü"},
        {"/home//anna/./Menü/", "/home/anna/Menü"},
        {"./a/./b", "./a/b"},
        {"/./a", "/a"},
        {"a/../b", "a/../b"},
        {"/", "/"},
        {"//", "/"},
        {".", "."},
        {"", ""},
        {"/x/bad\xff", "/x/bad\uFFFD"},
    };
    for (auto [path, text] : cases) EXPECT_EQ(normalized_path_text(path), text) << path;
}

TEST(PathText, DisplayText) {
    // The name is the last normal component, so "/a/b/." shows "b". Where there is none, as in "/"
    // or "/x/..", the whole path is shown.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/Menu/", "Menu"}, {"/home/u/Menu", "Menu"}, {"/", "/"},       {"/x/..", "/x/.."},
        {"Menu", "Menu"},          {"/a/b/.", "b"},          {"/a/\xff", "\uFFFD"},
    };
    for (auto [path, text] : cases) EXPECT_EQ(path_display_text(path), text) << path;
}

}  // namespace
}  // namespace kvn
