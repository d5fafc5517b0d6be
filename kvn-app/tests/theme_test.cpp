/*
 * Checks the colours and sizes a Theme works out from its style flags, its light or dark scheme,
 * the user's colour lists and the presence of a compositor. Tests build a Fixture, change one
 * input through a setter and read the result straight back, so no event loop is needed. Scheme and
 * shape also come from the Look and UiContext beneath the Theme, which several Themes can share.
 * Expected colours are written as literals or recomputed with mix_colours and with_alpha, so
 * MixFollowsSass has to hold before the other results mean much.
 */
#include "globals/look.h"
#include "globals/theme.h"

#include <gtest/gtest.h>

namespace kvn {
namespace {

// QColor comparison includes alpha, so translucent expectations need the exact 0 to 255 value.
QColor rgba(const char* name, int alpha = 255) {
    QColor colour(name);
    colour.setAlpha(alpha);
    return colour;
}

// Seventeen parts with no user colour, except the ones given.
QVariantList overrides(std::initializer_list<std::pair<int, QColor>> set = {}) {
    // Alpha 0 marks a part as unset, so the theme falls back to its style's default there. Keys in
    // set must lie in 0 to 16, since they index the list directly.
    QVariantList model;
    for (int i = 0; i < 17; ++i) model.append(QColor(0, 0, 0, 0));
    for (const auto& [part, colour] : set) model[part] = colour;
    return model;
}

// The text colour that goes with each user colour, by the same part index. It counts only beside a
// user background: the default black here does not stop a dark theme from giving white text.
QVariantList contrast(std::initializer_list<std::pair<int, QColor>> set = {}) {
    QVariantList model;
    for (int i = 0; i < 17; ++i) model.append(QColor(0, 0, 0));
    for (const auto& [part, colour] : set) model[part] = colour;
    return model;
}

// Look holds the context and Theme holds the look, so the three members must stay declared in this
// order. Both schemes get full lists, so a test may switch scheme without setting them again.
struct Fixture {
    UiContext context;
    Look look{context};
    Theme theme{look};
    Fixture(bool solid, bool classic, bool retro) {
        theme.set_solid_style(solid);
        theme.set_classic_style(classic);
        theme.set_retro_style(retro);
        theme.set_colour_overrides_light(overrides());
        theme.set_colour_overrides_dark(overrides());
        theme.set_contrast_texts_light(contrast());
        theme.set_contrast_texts_dark(contrast());
    }
};

// The weight belongs to the first colour: 242 * 0.667 is 161.4, giving 161. Unequal alphas shift
// the weight as in Sass: red at alpha 128 and weight 0.25 ends up with about 0.10 of the colour,
// hence 26, while alpha is mixed plainly, 128 * 0.25 + 255 * 0.75 = 223. with_alpha rounds 0.18 *
// 255 = 45.9 to 46 and caps a factor of 2 at 255.
TEST(Theme, MixFollowsSass) {
    EXPECT_EQ(mix_colours(QColor("#f2f2f7"), QColor(0, 0, 0), 0.667), QColor(161, 161, 165));
    EXPECT_EQ(mix_colours(QColor("#1c1c1e"), QColor(255, 255, 255), 0.6), QColor(119, 119, 120));
    EXPECT_EQ(mix_colours(QColor(255, 0, 0, 128), QColor(0, 0, 255), 0.25), QColor(26, 0, 229, 223));
    EXPECT_EQ(with_alpha(QColor("#007aff"), 0.18), rgba("#007aff", 46));
    EXPECT_EQ(with_alpha(QColor("#007aff"), 2), rgba("#007aff", 255));
}

TEST(Theme, BackgroundAndTextPerStyleAndScheme) {
    struct Case {
        bool solid, classic, retro;
        const char* light;
        const char* dark;
    };
    const Case cases[] = {
        {false, false, false, "#f2f2f7", "#1c1c1e"},  // glass
        {true, false, false, "#ffffff", "#26282d"},   // cards
        {true, true, false, "#ffffff", "#202020"},    // classic
        {true, false, true, "#c0c0c0", "#2d2d2d"},    // retro
    };
    // A new Fixture per case keeps the dark mode set below from leaking into the next style.
    for (const Case& c : cases) {
        Fixture f(c.solid, c.classic, c.retro);
        EXPECT_EQ(f.theme.background(), QColor(c.light)) << c.light;
        EXPECT_EQ(f.theme.text(), QColor("#000000"));
        f.theme.set_colour_scheme_mode(2);
        EXPECT_EQ(f.theme.background(), QColor(c.dark)) << c.dark;
        EXPECT_EQ(f.theme.text(), QColor("#ffffff"));
        EXPECT_EQ(f.theme.warning(), QColor("#ff9f0a"));
        EXPECT_EQ(f.theme.folder_icon(), QColor("#64d2ff"));
        EXPECT_EQ(f.theme.bevel_width(), c.retro ? 2 : 0);
    }
}

TEST(Theme, GlassLightWithoutUserColours) {
    Fixture f(false, false, false);
    EXPECT_EQ(f.theme.header(), QColor(0, 0, 0, 0));
    EXPECT_EQ(f.theme.border(), rgba("#000000", 0x40));
    // Opaque without a compositor: square corners, but the levels keep their edges.
    EXPECT_EQ(f.theme.border_width(), 1);
    EXPECT_EQ(f.theme.window_corner_radius(), 0);
    EXPECT_EQ(f.theme.secondary_text(), rgba("#3c3c43", 0x99));
    EXPECT_EQ(f.theme.shade(), QColor(161, 161, 165));
    EXPECT_EQ(f.theme.selected_background(), QColor("#007aff"));  // glass does not tint
    EXPECT_EQ(f.theme.selected_text(), QColor("#ffffff"));
    // The compositor changes only the corner here: the radius goes from 0 to 16 and the border
    // stays at 1.
    f.theme.set_compositor(true);
    EXPECT_EQ(f.theme.border_width(), 1);
    EXPECT_EQ(f.theme.window_corner_radius(), 16);
    f.theme.set_retro_style(true);
    EXPECT_EQ(f.theme.border_width(), 0);  // its bevel is its edge
}

TEST(Theme, UserBackgroundDecidesDarkness) {
    Fixture f(true, false, false);
    f.theme.set_colour_overrides_light(overrides({{0, QColor("#102030")}}));
    f.theme.set_contrast_texts_light(contrast({{0, QColor("#ffffff")}}));
    // dark() reports the scheme, background_dark() the colour really shown. Lines and scroll bar
    // must follow the second, or they would be black on this dark blue.
    EXPECT_FALSE(f.theme.dark());
    EXPECT_TRUE(f.theme.background_dark());
    EXPECT_EQ(f.theme.background(), QColor("#102030"));
    EXPECT_EQ(f.theme.text(), QColor("#ffffff"));
    EXPECT_EQ(f.theme.separator(), rgba("#ffffff", 0x1F));
    EXPECT_EQ(f.theme.border(), rgba("#ffffff", 0x1F));
    EXPECT_EQ(f.theme.scroll_thumb(), with_alpha(QColor("#ffffff"), 0.45));
    EXPECT_EQ(f.theme.header(), mix_colours(QColor("#102030"), QColor("#ffffff"), 0.94));

    // Alpha 0 is no colour at all.
    f.theme.set_colour_overrides_light(overrides({{0, QColor(16, 32, 48, 0)}}));
    EXPECT_FALSE(f.theme.custom_background());
    EXPECT_EQ(f.theme.background(), QColor("#ffffff"));
}

TEST(Theme, ClassicScrollBarOnlyWithoutUserBackground) {
    Fixture f(true, true, false);
    EXPECT_EQ(f.theme.scroll_track(), QColor("#f0f0f0"));
    EXPECT_EQ(f.theme.scroll_thumb(), QColor("#a6a6a6"));
    // Even a light user colour ends the fixed classic greys: track and thumb become the text black
    // at 6 and 45 percent.
    f.theme.set_colour_overrides_light(overrides({{0, QColor("#fafafa")}}));
    EXPECT_EQ(f.theme.scroll_track(), with_alpha(QColor("#000000"), 0.06));
    EXPECT_EQ(f.theme.scroll_thumb(), with_alpha(QColor("#000000"), 0.45));
}

TEST(Theme, OpacityRadiusAndSchemePerWindow) {
    Fixture f(false, false, false);
    f.theme.set_opacity(0);
    f.theme.set_opacity_lift(0);
    EXPECT_EQ(f.theme.effective_opacity(), 0);
    f.theme.set_paint_transparency(true);
    EXPECT_EQ(f.theme.window_background().alpha(), 0);
    f.theme.set_glass_radius(32);
    // The corner takes the set radius with paint transparency on, although set_compositor was not
    // called on this theme.
    EXPECT_EQ(f.theme.window_corner_radius(), 32);

    Fixture retro(true, false, true);
    retro.theme.set_compositor(true);
    EXPECT_EQ(retro.theme.window_corner_radius(), 0);
    Fixture cards(true, false, false);
    cards.theme.set_compositor(true);
    // corner_factor is a plain field of the Look, and the theme picks up the new value at the next
    // call.
    cards.look.corner_factor = 0;
    EXPECT_EQ(cards.theme.window_corner_radius(), 0);
    cards.look.corner_factor = 1.5;
    EXPECT_EQ(cards.theme.window_corner_radius(), 18);

    // The settings window's own Theme shows dark while the menu's stays light.
    Theme settings(f.look);
    settings.set_colour_scheme_mode(2);
    EXPECT_TRUE(settings.dark());
    EXPECT_FALSE(f.theme.dark());
    EXPECT_EQ(settings.accent(), QColor("#0a84ff"));
    EXPECT_EQ(f.theme.accent(), QColor("#007aff"));
}

TEST(Theme, PartColoursInPartOrder) {
    Fixture f(true, false, false);
    const auto parts = f.theme.part_colours();
    // ASSERT rather than EXPECT, because the indexing below would run past a shorter list.
    ASSERT_EQ(parts.size(), 17);
    EXPECT_EQ(parts[0].value<QColor>(), f.theme.background());
    EXPECT_EQ(parts[2].value<QColor>(), QColor("#eef0f3"));
    EXPECT_EQ(parts[16].value<QColor>(), f.theme.scroll_thumb_dragged());
    EXPECT_EQ(f.theme.open_folder(), with_alpha(QColor("#007aff"), 0.09));
    EXPECT_EQ(f.theme.selected_background(), with_alpha(QColor("#007aff"), 0.18));
}

// The other look's colours, the user's and the defaults, while the theme goes on showing its own.
TEST(Theme, PartColoursOfEitherLook) {
    Fixture f(true, false, false);
    f.theme.set_colour_overrides_dark(overrides({{1, QColor("#ffcc00")}}));
    // The context counts differently from set_colour_scheme_mode: here 2 leaves the theme light
    // and 1 turns it dark, while mode 2 on the theme itself means dark.
    f.context.set_colour_scheme(2);
    const auto dark = f.theme.part_colours_of(true);
    EXPECT_EQ(dark[0].value<QColor>(), QColor("#26282d"));
    EXPECT_EQ(dark[1].value<QColor>(), QColor("#ffcc00"));
    EXPECT_EQ(f.theme.part_colours_of(false), f.theme.part_colours());
    EXPECT_FALSE(f.theme.dark());
    EXPECT_EQ(f.theme.background(), QColor("#ffffff"));
    f.context.set_colour_scheme(1);
    EXPECT_EQ(f.theme.part_colours_of(true), f.theme.part_colours());
    EXPECT_EQ(f.theme.part_colours_of(false)[0].value<QColor>(), QColor("#ffffff"));
    EXPECT_TRUE(f.theme.dark());
}

}  // namespace
}  // namespace kvn
