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
    const Case cases[] = {
        {"/a/b", "/a", "b"}, {"/a", "/", "a"},    {"a/b", "a", "b"},     {"./a", ".", "a"},
        {"a", nullptr, ""},  {"/", nullptr, ""},  {"/a/..", nullptr, ""}, {"/a/.", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        const auto split = split_parent_name(c.text);
        ASSERT_EQ(split.has_value(), c.parent != nullptr) << c.text;
        if (!split) continue;
        EXPECT_EQ(split->parent, c.parent) << c.text;
        EXPECT_EQ(split->name, c.name) << c.text;
    }
}

}  // namespace
}  // namespace kvn
