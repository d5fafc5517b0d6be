/*
 * Checks how colour texts become numbers and how colours move through a configuration. Parsing and
 * normalising come first, then the accent names, then the light and dark pair of each role,
 * addressed by a shared index into the role keys. The last tests change whole configurations: a
 * preset writes into the one it is given, while a colour set yields a derived copy or nothing.
 * Most expectations compare lower-case "#rrggbb" texts, the form in which colours are stored.
 */
#include "config/colour.h"

#include <gtest/gtest.h>

#include "config/config_table.h"

namespace kvn {
namespace {

TEST(Colour, HexadecimalTexts) {
    // A text counts when exactly six hexadecimal digits remain after trimming white space and at
    // most one "#". The three-digit short form is refused here, although normalise_colour_text
    // accepts it.
    const std::vector<std::pair<std::string, std::optional<Colour>>> cases = {
        {"#3b82c4", 0x3b82c4},
        {"3B82C4", 0x3b82c4},
        {"  #3b82C4\t", 0x3b82c4},
        {"\xC2\xA0#000080\xE3\x80\x80", 0x000080},  // Unicode white space around
        {"#000000", 0x000000},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"#", std::nullopt},
        {"#abc", std::nullopt},
        {"#3b82c4ff", std::nullopt},
        {"#3b82g4", std::nullopt},
        {"##3b82c4", std::nullopt},
        {"red", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_hex_colour(text), expected) << text;
    // Formatting pads to six digits, so 0x00ab01 keeps its leading zeros and can be parsed again.
    EXPECT_EQ(colour_text(0x00ab01), "#00ab01");
    EXPECT_EQ(colour_text(0xFFFFFF), "#ffffff");
}

TEST(Colour, TypedColourCodesAsStored) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"#ABC", "#aabbcc"}, {"abc", "#aabbcc"}, {"  00FF00 ", "#00ff00"}, {"#12aBcD", "#12abcd"},
        {"", ""},            {"   ", ""},        {"red", "#010203"},    {"#abcd", "#010203"},
        {"##abc", "#010203"},
    };
    // The first argument is the colour stored so far and comes back when the typed text is no
    // colour, as with "#abcd". Blank input is different: it clears the value. A short form has
    // each digit doubled, so "#ABC" becomes "#aabbcc".
    for (const auto& c : cases) EXPECT_EQ(normalise_colour_text("#010203", c.typed), c.stored) << c.typed;
}

TEST(Colour, NamedAccentColours) {
    EXPECT_EQ(named_colour("graphite"), (ColourPair{0x8e8e93, 0x98989d}));
    EXPECT_EQ(named_colour(" GraPHite  "), (ColourPair{0x8e8e93, 0x98989d}));
    EXPECT_EQ(named_colour("green"), (ColourPair{0x28cd41, 0x32d74b}));
    // A hexadecimal accent has no separate dark shade, so both halves of the pair are equal.
    EXPECT_EQ(named_colour("#000080"), (ColourPair{0x000080, 0x000080}));
    // Anything that is neither a known name nor a full hexadecimal colour falls back to the blue
    // pair, the empty text included.
    for (const char* blue : {"blue", "", "teal", "#12345", "#12345g"}) {
        EXPECT_EQ(named_colour(blue), (ColourPair{0x007aff, 0x0a84ff})) << blue;
    }
    EXPECT_EQ(accent_colour_name_at(0), "blue");
    EXPECT_EQ(accent_colour_name_at(6), "green");
    EXPECT_EQ(accent_colour_name_at(42), "graphite");
}

TEST(Colour, RolesOfAConfiguration) {
    Config config = config_default_values();
    config.color_background = "#ffffff";
    config.color_dark_mode_background = "red";  // names count only for the accent
    config.color_slider_dragging_dark_mode = " 123456 ";
    // The array index is the role: 0 is the background, 16 the dragged slider. An unreadable text
    // such as "red" gives nullopt for that half alone, and " 123456 " is trimmed before parsing.
    // Role 5 was not set here, so both halves are empty.
    const auto roles = config_colours(config);
    EXPECT_EQ(roles[0], (RoleColours{0xffffff, std::nullopt}));
    EXPECT_EQ(roles[16], (RoleColours{std::nullopt, 0x123456}));
    EXPECT_EQ(roles[5], RoleColours{});
}

TEST(Colour, RoleKeyNamesAreTheKeysOfTheRoles) {
    const auto names = colour_role_key_names();
    EXPECT_EQ(names[0].light, "color_background");
    EXPECT_EQ(names[0].dark, "color_dark_mode_background");
    EXPECT_EQ(names[16].light, "color_slider_dragging");
    EXPECT_EQ(names[16].dark, "color_slider_dragging_dark_mode");
    for (std::size_t i = 0; i < colour_role_count; ++i) {
        // A fresh record each round leaves one role set at a time. Writing through the member
        // pointers and reading back by key name catches a name listed at the wrong index, and the
        // two different values catch light and dark swapped.
        Config config;
        config.*colour_role_keys[i].light = "#010203";
        config.*colour_role_keys[i].dark = "#040506";
        const auto made = config_to_table(config);
        ASSERT_TRUE(made.has_value());
        const toml::table& table = *made;
        EXPECT_EQ(table[names[i].light].value<std::string>(), "#010203") << i;
        EXPECT_EQ(table[names[i].dark].value<std::string>(), "#040506") << i;
    }
}

TEST(Colour, Presets) {
    Config config = config_default_values();
    // Every role gets a value first, so that a role the preset fails to overwrite shows up as a
    // leftover.
    for (const auto& keys : colour_role_keys) {
        config.*keys.light = "#010203";
        config.*keys.dark = "#040506";
    }
    config.accent_color = "pink";
    config.menu_style = MenuStyle::glass;

    Config reset = config;
    apply_colour_preset(reset, *colour_preset(0));
    EXPECT_EQ(reset.accent_color, "blue");
    EXPECT_EQ(reset.menu_style, MenuStyle::glass);
    for (const auto& keys : colour_role_keys) EXPECT_TRUE((reset.*keys.light).empty() && (reset.*keys.dark).empty());
    // Preset 0 returns colours and accent to the defaults but leaves the menu style alone, hence
    // the one field set on the expected record.
    Config expected = config_default_values();
    expected.menu_style = MenuStyle::glass;
    EXPECT_TRUE(config_eq(reset, expected));

    Config retro = config;
    apply_colour_preset(retro, *colour_preset(1));
    // Unlike preset 0, this one also changes the menu style, and its accent is a hexadecimal text
    // rather than a name.
    EXPECT_EQ(retro.menu_style, MenuStyle::retro);
    EXPECT_EQ(retro.accent_color, "#000080");

    Config purple = config;
    apply_colour_preset(purple, *colour_preset(6));
    EXPECT_EQ(purple.color_text, "#2f2742");
    EXPECT_EQ(purple.color_dark_mode_text, "#ece6f8");
    EXPECT_EQ(purple.color_folder_icons, "#9a7bd6");
    // A role for which the preset has no colour is emptied; the "#010203" set above must not shine
    // through.
    EXPECT_EQ(purple.color_warning, "");

    Config contrast = config;
    apply_colour_preset(contrast, *colour_preset(7));
    EXPECT_EQ(contrast.color_warning, "#b00020");
    EXPECT_EQ(contrast.color_dark_mode_warning, "#ffd60a");
    EXPECT_EQ(contrast.color_dark_mode_separator, "#ffffff");
    EXPECT_EQ(contrast.color_arrow, "");

    EXPECT_FALSE(colour_preset(8).has_value());
}

TEST(Colour, ColourSetAppliesOnlyWhileAppearanceIsAuto) {
    // The values are positional. By the checks below they are background, text, accent, text on
    // the accent, header, header text and warning; all differ, so a mix-up is visible.
    const ColourSet set{0x000001, 0x0a0b0c, 0x00ff00, 0xffffff, 0x111111, 0x222222, 0xff0000};
    Config config = config_default_values();
    config.background_image = "/bg.png";
    config.color_open_folder = "#123456";

    for (const Appearance fixed : {Appearance::light, Appearance::dark}) {
        Config other = config;
        other.appearance = fixed;
        EXPECT_FALSE(config_with_colour_set(other, set).has_value());
    }
    const auto derived = config_with_colour_set(config, set);
    ASSERT_TRUE(derived.has_value());
    EXPECT_EQ(derived->color_background, "#000001");  // leading zeros kept
    EXPECT_EQ(derived->color_text, "#0a0b0c");
    // The set has one text colour, which goes into both the light and the dark key; the separator
    // takes it as well.
    EXPECT_EQ(derived->color_dark_mode_text, "#0a0b0c");
    EXPECT_EQ(derived->color_header, "#111111");
    EXPECT_EQ(derived->color_dark_mode_header_text, "#222222");
    EXPECT_EQ(derived->color_separator, "#0a0b0c");
    // The user's own "#123456" is dropped, since the set has no colour for this role.
    EXPECT_EQ(derived->color_open_folder, "");
    EXPECT_EQ(derived->color_dark_mode_open_folder, "");
    EXPECT_EQ(derived->color_warning, "#ff0000");
    EXPECT_EQ(derived->color_arrow_click, "#ffffff");
    EXPECT_EQ(derived->color_arrow_click_background_dark_mode, "#00ff00");
    EXPECT_EQ(derived->color_scrollbar_background, "");
    EXPECT_EQ(derived->color_slider_dragging, "#00ff00");
    EXPECT_EQ(derived->accent_color, "#00ff00");
    EXPECT_EQ(derived->menu_style, MenuStyle::glass);
    EXPECT_EQ(derived->glass_style, GlassStyle::off);
    // The picture set above must go too, and with glass off and transparency 0 the set's
    // background is what remains.
    EXPECT_FALSE(derived->background_image.has_value());
    EXPECT_EQ(derived->transparency_percent, 0u);
    EXPECT_EQ(config.color_open_folder, "#123456");  // the user's record is untouched
}

}  // namespace
}  // namespace kvn
