/*
 * Checks the numbers the shared binding helpers return, edge inputs included, by calling them
 * directly without a window.
 */
#include "globals/shared_bindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvn {
namespace {

TEST(SharedBindings, ContentWidthsKeepTheirMarginsUnclamped) {
    EXPECT_EQ(content_width(400), 368.0f);
    EXPECT_EQ(content_width(20), -12.0f);
    EXPECT_EQ(parent_content_width(100.5), 68.5f);
    // A missing parent width counts as 0, leaving 0 - 32.
    EXPECT_EQ(parent_content_width(std::nullopt), -32.0f);
}

TEST(SharedBindings, PopupAndStageModels) {
    EXPECT_EQ(text_field_popup_position({100, 40}, 216), QPointF(200, 51));
    struct Case {
        double length;
        int rows;
    };
    // One row per started 12 units, so 12.5 gives 2; NaN gives none, and 1e12 stops at the int
    // maximum.
    const Case cases[] = {{0, 0}, {-5, 0}, {1, 1}, {12, 1}, {12.5, 2}, {240, 20},
                          {std::nan(""), 0}, {1e12, std::numeric_limits<int>::max()}};
    for (const Case& c : cases) EXPECT_EQ(stage_repeat_count(c.length), c.rows) << c.length;
    EXPECT_TRUE(window_button_demo_colours("debian").isEmpty());
    const auto mac = window_button_demo_colours("macos");
    // Ends the test on a wrong size, before the indexing below could read past the list.
    ASSERT_EQ(mac.size(), 3);
    EXPECT_EQ(mac[0], QColor("#ff5f57"));
    EXPECT_EQ(mac[2], QColor("#28c840"));
}

}  // namespace
}  // namespace kvn
