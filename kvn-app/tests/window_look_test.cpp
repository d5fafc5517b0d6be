/*
 * Checks how a Config turns into corner factors and border widths, which languages run right to
 * left, and which page address a language leads to. The configs start from the defaults, and the
 * language checks first fix the environment so that the machine's own settings cannot decide the
 * result.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "globals/window_look.h"
#include "http/service_settings.h"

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
    // The first pixel does not scale: 1 + 3 * 1.5 = 5.5, rounded up to 6.
    EXPECT_EQ(border_width(look_config(true, 100, 4, 150)), 6.0f);
    EXPECT_EQ(border_width(look_config(true, 100, 9, 100)), 4.0f);  // more than 4 counts as 4
    EXPECT_EQ(border_width(look_config(true, 100, 1, 250)), 1.0f);
    EXPECT_EQ(border_width(look_config(true, 100, 0, 250)), 1.0f);
}

TEST(WindowLook, LanguagesAndPages) {
    // These variables can override LANG, so they are unset to let the Hebrew locale below decide
    // for the empty language.
    test::ScopedEnv language("LANGUAGE", std::nullopt);
    test::ScopedEnv all("LC_ALL", std::nullopt);
    test::ScopedEnv messages("LC_MESSAGES", std::nullopt);
    test::ScopedEnv lang("LANG", "he_IL.UTF-8");
    EXPECT_TRUE(right_to_left_language("fa"));
    EXPECT_TRUE(right_to_left_language(""));  // the desktop's language counts
    EXPECT_FALSE(right_to_left_language("xx"));
    // The pages lie on the site the build names.
    const std::string site = *services().web_site;
    const std::string help = site + "/korvelin/hilfe/", news = site + "/korvelin/neu/", rating = site + "/korvelin/bewerten/";
    EXPECT_EQ(site_page_base(help_page_path), help);
    EXPECT_EQ(site_page_base(whats_new_page_path), news);
    EXPECT_EQ(site_page_base(rating_page_path), rating);
    EXPECT_EQ(localized_page_url(news, "de"), news);
    // Languages without a page of their own get the English one; German is the base address
    // itself.
    EXPECT_EQ(localized_page_url(rating, "xx"), rating + "en.html");
    EXPECT_EQ(localized_page_url(rating, "zh"), rating + "en.html");
    // Chinese has a help page but no rating page, so the two functions cannot share one list of
    // languages.
    EXPECT_EQ(help_page_url(help, "zh"), help + "zh.html");
    EXPECT_EQ(help_page_url(help, "de"), help);
    EXPECT_EQ(help_page_url(help, ""), help + "en.html");
    // The code is matched whole: de-AT is not shortened to de and ends at the English page.
    EXPECT_EQ(help_page_url(help, "de-AT"), help + "en.html");
}

}  // namespace
}  // namespace kvn
