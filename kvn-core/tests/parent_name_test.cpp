/*
 * Checks two ways of taking the last name from a path: split_parent_name works on the text at the
 * last separator, while last_normal_component also looks past trailing slashes and dots.
 */
#include "lib/parent_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kvn {
namespace {

TEST(ParentName, SplitsAtTheLastSeparator) {
    struct Case {
        const char* text;
        const char* parent;  // nullptr: no split
        const char* name;
    };
    // A top-level name keeps "/" as its parent, not an empty text. A text ending in "." or ".."
    // gives no split although it has a separator.
    const Case cases[] = {
        {"/a/b", "/a", "b"}, {"/a", "/", "a"},    {"a/b", "a", "b"},     {"./a", ".", "a"},
        {"a", nullptr, ""},  {"/", nullptr, ""},  {"/a/..", nullptr, ""}, {"/a/.", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        const auto split = split_parent_name(c.text);
        // Stops the test if the presence is wrong; the lines below then read the split only where
        // one exists.
        ASSERT_EQ(split.has_value(), c.parent != nullptr) << c.text;
        if (!split) continue;
        EXPECT_EQ(split->parent, c.parent) << c.text;
        EXPECT_EQ(split->name, c.name) << c.text;
    }
}

TEST(ParentName, LastNormalComponentOfAnyPath) {
    struct Case {
        const char* path;
        const char* name;  // nullptr: no normal name
    };
    // In "/a/b/./" the final slash and dot are skipped and "b" is found. A final ".." gives no
    // name, since the path then means something other than "a".
    const Case cases[] = {
        {"/a/b.txt", "b.txt"}, {"/a/b/", "b"}, {"/a/b/./", "b"}, {"b", "b"},      {"/a/..", nullptr},
        {"/", nullptr},        {".", nullptr}, {"", nullptr},    {"./b", "b"},
    };
    for (const auto& c : cases) {
        const auto name = last_normal_component(c.path);
        ASSERT_EQ(name.has_value(), c.name != nullptr) << c.path;
        if (name) {
            EXPECT_EQ(*name, c.name) << c.path;
        }
    }
}

}  // namespace
}  // namespace kvn
