#include <gtest/gtest.h>

#include "test_support.h"
#include "globals/window_look.h"

namespace kvn {
namespace {

Config look_config(bool rounded, std::uint32_t radius, std::uint32_t border, std::uint32_t size) {
    Config config = default_config();
    config.rounded_corners = rounded;
    config.corner_radius_percent = radius;
    config.border_width_pixels = border;
    config.size_percent = size;
    return config;
}

TEST(WindowLook, CornersAndBorders) {
    EXPECT_EQ(corner_radius_factor(look_config(false, 150, 1, 100)), 0.0f);
    EXPECT_EQ(corner_radius_factor(look_config(true, 10, 1, 100)), 0.25f);
    EXPECT_EQ(corner_radius_factor(look_config(true, 500, 1, 100)), 2.0f);
    EXPECT_EQ(border_width(look_config(true, 100, 3, 75)), 3.0f);   // two steps at 75 % size give 1.5, rounded up
    EXPECT_EQ(border_width(look_config(true, 100, 4, 150)), 6.0f);
    EXPECT_EQ(border_width(look_config(true, 100, 9, 100)), 4.0f);  // more than 4 counts as 4
    EXPECT_EQ(border_width(look_config(true, 100, 1, 250)), 1.0f);
    EXPECT_EQ(border_width(look_config(true, 100, 0, 250)), 1.0f);
}

TEST(WindowLook, LanguagesAndPages) {
    test::ScopedEnv language("LANGUAGE", std::nullopt);
    test::ScopedEnv all("LC_ALL", std::nullopt);
    test::ScopedEnv messages("LC_MESSAGES", std::nullopt);
    test::ScopedEnv lang("LANG", "he_IL.UTF-8");
    EXPECT_TRUE(right_to_left_language("fa"));
    EXPECT_TRUE(right_to_left_language(""));  // the desktop's language counts
    EXPECT_FALSE(right_to_left_language("xx"));
    EXPECT_EQ(localized_page_url(whats_new_page_base, "de"), whats_new_page_base);
    EXPECT_EQ(localized_page_url(rating_page_base, "xx"), std::string(rating_page_base) + "en.html");
    EXPECT_EQ(localized_page_url(rating_page_base, "zh"), std::string(rating_page_base) + "en.html");
    EXPECT_EQ(help_page_url("zh"), std::string(help_page_base) + "zh.html");
    EXPECT_EQ(help_page_url("de"), help_page_base);
    EXPECT_EQ(help_page_url(""), std::string(help_page_base) + "en.html");
    EXPECT_EQ(help_page_url("de-AT"), std::string(help_page_base) + "en.html");
}

}  // namespace
}  // namespace kvn
