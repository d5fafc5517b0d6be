#include "globals/appearance.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>


#include "menu_window/menu_window.h"
#include <memory>
#include "globals/look.h"
#include "globals/palette.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "ui_loop_support.h"
#include "window/window_build.h"
#include "window/window_root.h"

namespace kvn {
namespace {

QColor colour_at(const QVariantList& model, int part) { return model.at(part).value<QColor>(); }

struct Window {
    UiContext context;
    std::shared_ptr<UiGlobals> globals = new_ui_globals(nullptr, context);
    Window() { init_ui_globals(globals); }
    Theme& theme() { return *globals->theme; }
    Look& look() { return *globals->look; }
};

TEST(Appearance, CornerRadiusAndOpacity) {
    struct Case {
        bool rounded;
        std::uint32_t radius;
        std::uint32_t transparency;
        double glass_radius;
        double opacity;
    };
    for (const Case& c : {Case{true, 10, 0, 4, 1.0}, Case{true, 100, 70, 16, 0.3}, Case{true, 500, 150, 32, 0.0},
                          Case{false, 100, 100, 0, 0.0}, Case{false, 500, 20, 0, 0.8}}) {
        SCOPED_TRACE(::testing::Message() << c.rounded << " " << c.radius << " " << c.transparency);
        Window window;
        Config config = default_config();
        config.rounded_corners = c.rounded;
        config.corner_radius_percent = c.radius;
        config.transparency_percent = c.transparency;
        apply_look(window.theme(), config);
        EXPECT_DOUBLE_EQ(window.theme().glass_radius(), c.glass_radius);
        EXPECT_NEAR(window.theme().opacity(), c.opacity, 1e-9);
        EXPECT_EQ(window.theme().cards_radius(), 12);
        EXPECT_EQ(window.theme().opacity_lift(), 0);
    }
}

TEST(Appearance, StylesSetTheirSwitchesAndClearTheOthers) {
    Window window;
    window.theme().set_paint_transparency(true);
    window.theme().set_sample_switch(true);
    Config config = default_config();
    for (const auto& [style, solid, classic, retro] :
         {std::tuple{MenuStyle::cards, true, false, false}, std::tuple{MenuStyle::glass, false, false, false},
          std::tuple{MenuStyle::classic, true, true, false}, std::tuple{MenuStyle::retro, true, false, true}}) {
        config.menu_style = style;
        apply_look(window.theme(), config);
        EXPECT_EQ(window.theme().solid_style(), solid);
        EXPECT_EQ(window.theme().classic_style(), classic);
        EXPECT_EQ(window.theme().retro_style(), retro);
        EXPECT_FALSE(window.theme().paint_transparency());
        EXPECT_FALSE(window.theme().sample_switch());
        // No X11 display in this test: no compositor.
        EXPECT_FALSE(window.theme().compositor());
    }
}

TEST(Appearance, PartColoursAndTheirTexts) {
    Window window;
    Config config = default_config();
    config.color_background = "#ffffff";
    config.color_text = "#808080";  // luminance about 0.216: black above 0.179
    config.color_header = "#202020";
    config.color_dark_mode_background = "#101010";
    config.color_warning = "not a colour";
    apply_look(window.theme(), config);
    const QVariantList light = window.theme().colour_overrides_light();
    const QVariantList dark = window.theme().colour_overrides_dark();
    const QVariantList light_texts = window.theme().contrast_texts_light();
    const QVariantList dark_texts = window.theme().contrast_texts_dark();
    ASSERT_EQ(light.size(), 17);
    ASSERT_EQ(dark.size(), 17);
    ASSERT_EQ(light_texts.size(), 17);
    ASSERT_EQ(dark_texts.size(), 17);
    EXPECT_EQ(colour_at(light, 0), QColor(0xff, 0xff, 0xff));
    EXPECT_EQ(colour_at(light_texts, 0), QColor(0, 0, 0));
    EXPECT_EQ(colour_at(light_texts, 1), QColor(0, 0, 0));
    EXPECT_EQ(colour_at(light_texts, 2), QColor(0xff, 0xff, 0xff));
    EXPECT_EQ(colour_at(dark_texts, 0), QColor(0xff, 0xff, 0xff));
    // Unset and invalid colours: transparent, with black text.
    for (int part : {5, 8}) {
        EXPECT_EQ(colour_at(light, part).alpha(), 0) << part;
        EXPECT_EQ(colour_at(dark, part).alpha(), 0) << part;
        EXPECT_EQ(colour_at(light_texts, part), QColor(0, 0, 0)) << part;
    }
    // Calling again after a change replaces everything.
    config.color_background.clear();
    apply_look(window.theme(), config);
    EXPECT_EQ(colour_at(window.theme().colour_overrides_light(), 0).alpha(), 0);
    EXPECT_FALSE(window.theme().custom_background());
}

TEST(Appearance, AccentColoursAndTheirTexts) {
    Window window;
    apply_colors(window.look(), "#808080");
    EXPECT_EQ(window.look().accent_light, QColor(0x80, 0x80, 0x80));
    // Mid grey: black on a part under 0.179, but white on an accent under 0.55.
    EXPECT_EQ(window.look().accent_text_light, QColor(0xff, 0xff, 0xff));
    apply_colors(window.look(), "yellow");
    const ColourPair yellow = named_colour("yellow");
    EXPECT_EQ(window.look().accent_light.rgb() & 0xffffff, yellow.light);
    EXPECT_EQ(window.look().accent_dark.rgb() & 0xffffff, yellow.dark);
    EXPECT_EQ(window.look().accent_text_light, accent_text_for(window.look().accent_light));
    apply_colors(window.look(), "#ffffff");
    EXPECT_EQ(window.look().accent_text_dark, QColor(0, 0, 0));
}

TEST(Appearance, ContrastSetOnlyWhileTheAppearanceIsAutomatic) {
    const ColourSet set = contrast_colour_set();
    {
        Window window;
        Config config = default_config();
        config.appearance = Appearance::automatic;
        apply_appearance(*window.globals, config, set, false);
        EXPECT_EQ(window.look().accent_text_light, QColor(0, 0, 0));
        EXPECT_EQ(window.look().accent_text_dark, QColor(0, 0, 0));
        EXPECT_EQ(window.look().accent_light, QColor(0xff, 0xff, 0x00));
        EXPECT_EQ(colour_at(window.theme().colour_overrides_light(), 0), QColor(0, 0, 0));
    }
    {
        Window window;
        Config config = default_config();
        config.appearance = Appearance::dark;
        config.accent_color = "blue";
        apply_appearance(*window.globals, config, set, false);
        EXPECT_EQ(window.look().colour_scheme_mode, 2);
        EXPECT_EQ(window.look().accent_text_dark, accent_text_for(window.look().accent_dark));
        EXPECT_EQ(colour_at(window.theme().colour_overrides_light(), 0).alpha(), 0);
    }
}

TEST(Appearance, WindowLookFollowsTheSettings) {
    Window window;
    Config config = default_config();
    config.rounded_corners = false;
    config.border_width_pixels = 4;
    config.size_percent = 200;
    config.language = "he";
    apply_appearance(*window.globals, config, std::nullopt, true);
    EXPECT_EQ(window.look().corner_factor, 0);
    EXPECT_EQ(window.look().border_width, 7);
    EXPECT_TRUE(window.look().right_to_left);
    EXPECT_TRUE(window.look().reduce_motion);
}

// A dialog's own widgets draw with the desktop's palette: its look follows the desktop too,
// whatever the menu is set to, and keeps the menu's accent and colours.
TEST(Appearance, DialogsFollowTheDesktopScheme) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        Window window;
        Config config = default_config();
        config.appearance = appearance;
        config.accent_color = "red";
        config.color_background = "#123456";
        for (const int desktop : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(appearance) << " on " << desktop);
            window.context.set_colour_scheme(desktop);
            apply_dialog_appearance(*window.globals, config);
            EXPECT_EQ(window.look().colour_scheme_mode, 0);
            EXPECT_EQ(window.look().dark(), desktop == 1);
            EXPECT_EQ(window.theme().dark(), window.look().dark());
            const Colour red = named_colour("red").light;
            EXPECT_EQ(window.look().accent_light, QColor((red >> 16) & 0xff, (red >> 8) & 0xff, red & 0xff));
            EXPECT_EQ(colour_at(window.theme().colour_overrides_light(), 0), QColor(0x12, 0x34, 0x56));
        }
    }
}

TEST(Palette, FollowsTheDesktopSchemeAndAccent) {
    Window window;
    Palette& palette = *window.globals->palette;
    EXPECT_EQ(palette.colour_scheme(), 0);
    EXPECT_FALSE(window.globals->scheme_selector->dark());
    EXPECT_EQ(palette.accent(), QColor(0x00, 0x7a, 0xff));
    window.context.set_colour_scheme(1);
    EXPECT_TRUE(window.globals->scheme_selector->dark());
    EXPECT_TRUE(window.look().dark());
    EXPECT_EQ(palette.accent(), QColor(0x0a, 0x84, 0xff));
    // A grey desktop accent stays grey, at the built-in accent's lightness.
    window.context.set_desktop_accent(QColor(0x30, 0x30, 0x30));
    const QColor grey = palette.accent();
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    EXPECT_NEAR(grey.lightnessF(), QColor(0x0a, 0x84, 0xff).lightnessF(), 0.01);
    // A coloured one keeps its hue.
    window.context.set_desktop_accent(QColor(0xff, 0x00, 0x00));
    EXPECT_NEAR(palette.accent().hslHueF(), 0.0, 0.01);
    // A fixed scheme in the settings wins over the desktop's.
    window.look().colour_scheme_mode = 1;
    EXPECT_FALSE(window.look().dark());
}

// The window's components read the globals of their own window, and of no other.
TEST(WindowRoot, EachRootReadsItsOwnGlobals) {
    test::ui_test_application();
    UiContext context;
    auto first = create_window_root(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/Main.qml")), context);
    auto second = create_window_root(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/Main.qml")), context);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    EXPECT_NE(first->globals(), second->globals());
    EXPECT_NE(first->engine(), second->engine());
    EXPECT_EQ(engine_globals(*first->engine(), context), first->globals()) << "the singletons' record";
    EXPECT_EQ(first->globals()->root->data(), first->root());
    EXPECT_EQ(first->globals()->texts->window(), first->root());
    // A value of one window's globals reaches its own bindings only.
    first->globals()->theme->set_colour_scheme_mode(2);
    EXPECT_EQ(first->root()->property("schemeDark").toBool(), true);
    EXPECT_EQ(second->root()->property("schemeDark").toBool(), false);

    auto broken = create_window_root(QUrl(QStringLiteral("qrc:/no/such/Window.qml")), context);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("Oberfläche nicht geladen"), std::string::npos);

    // The menu window has its own context menu; the settings and the policy reach its globals.
    auto menu = build_menu_window();
    ASSERT_TRUE(menu) << menu.error();
    const MenuInteraction& interaction = *(*menu)->globals()->menu_interaction;
    EXPECT_TRUE(ui_flag(interaction));
    Config config = default_config();
    config.settings_locked = true;
    config.drag_drop_items = false;
    set_menu_window_flags(**menu, config, Policy{});
    EXPECT_FALSE(interaction.drag_drop_allowed());
    EXPECT_FALSE(interaction.settings_changes_allowed());
    EXPECT_FALSE(interaction.header_footer_changes_allowed());
}

// Roots built in turn in one kept engine: each starts from a fresh record, as in a fresh engine,
// and the engine's own Qt object still answers after the singletons were cleared.
TEST(WindowRoot, AKeptEnginesNextRootStartsFresh) {
    test::ui_test_application();
    UiContext context;
    auto engine = std::make_shared<QQmlEngine>();
    const QUrl url(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/Main.qml"));
    // Built as the settings window is, in slices on the kept engine.
    const auto built = [&] {
        std::optional<Result<WindowRoot>> made;
        auto build = build_window_root_in(engine, url, context, {}, [&](Result<WindowRoot> root) { made = std::move(root); });
        test::UiLoop().run_until([&] { return made.has_value(); });
        return made ? std::move(*made) : Result<WindowRoot>(fail("nicht gebaut"));
    };
    std::weak_ptr<UiGlobals> first_record;
    {
        auto first = built();
        ASSERT_TRUE(first) << first.error();
        first_record = first->globals();
        first->globals()->theme->set_colour_scheme_mode(2);
        EXPECT_TRUE(first->root()->property("schemeDark").toBool());
    }
    EXPECT_TRUE(first_record.expired()) << "the record goes with its root";
    auto second = built();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(second->engine(), engine.get());
    EXPECT_EQ(engine_globals(*engine, context), second->globals());
    EXPECT_EQ(second->globals()->root->data(), second->root());
    EXPECT_FALSE(second->root()->property("schemeDark").toBool());
    QQmlComponent component(engine.get());
    component.setData("import QtQuick\nQtObject { property color shade: Qt.rgba(1, 0, 0, 1) }", QUrl());
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    EXPECT_EQ(made->property("shade").value<QColor>(), QColor(Qt::red));
}

// The kept engine's Qt object outlives every clearing of its singletons, whatever came first:
// here the engine's first root is a build dropped before its markup loaded, which in a fresh
// process comes before the toolkit's own module is known by name.
TEST(WindowRoot, AKeptEnginesQtObjectOutlivesADroppedFirstBuild) {
    test::ui_test_application();
    UiContext context;
    auto engine = std::make_shared<QQmlEngine>();
    const QUrl url(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/Main.qml"));
    build_window_root_in(engine, url, context, {}, [](Result<WindowRoot>) {}).reset();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::optional<Result<WindowRoot>> made;
        auto build = build_window_root_in(engine, url, context, {}, [&](Result<WindowRoot> root) { made = std::move(root); });
        ASSERT_TRUE(test::UiLoop().run_until([&] { return made.has_value(); }));
        ASSERT_TRUE(*made) << made->error();
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nQtObject { property color shade: Qt.rgba(1, 0, 0, 1) }", QUrl());
        std::unique_ptr<QObject> shaded(component.create());
        ASSERT_TRUE(shaded) << component.errorString().toStdString();
        EXPECT_EQ(shaded->property("shade").value<QColor>(), QColor(Qt::red));
    }
}

// An engine without a window root makes its record on first use, and the record goes with the
// engine: an engine made later at the same address never finds it.
TEST(WindowRoot, AnEnginesRecordGoesWithTheEngine) {
    test::ui_test_application();
    UiContext context;
    std::weak_ptr<UiGlobals> gone;
    {
        QQmlEngine engine;
        const auto record = engine_globals(engine, context);
        EXPECT_EQ(engine_globals(engine, context), record);
        EXPECT_EQ(record->context, &context);
        gone = record;
    }
    EXPECT_TRUE(gone.expired());
}

// The compositing manager is seen through the program's own X11 connection; without one (the
// off-screen platform here, or Wayland) there is none, and the theme says so.
TEST(Appearance, NoCompositorWithoutAnX11Connection) {
    test::ui_test_application();
    EXPECT_FALSE(compositor_running());
    const auto globals = new_ui_globals(nullptr, ui_context());
    globals->theme->set_compositor(true);
    apply_look(*globals->theme, default_config());
    EXPECT_FALSE(globals->theme->compositor());
    // Without the question the theme keeps what its window was told.
    globals->theme->set_compositor(true);
    apply_look_settings(*globals->theme, default_config());
    EXPECT_TRUE(globals->theme->compositor());
}

// Every binding on the look hangs on one signal: writing the same settings again raises none
// (a changed size touches neither), a changed value raises it once.
TEST(Appearance, OnlyAChangedLookRaisesItsSignal) {
    test::ui_test_application();
    Window window;
    int theme_signals = 0;
    int look_signals = 0;
    QObject::connect(&window.theme(), &Theme::changed, [&] { ++theme_signals; });
    QObject::connect(&window.look(), &Look::changed, [&] { ++look_signals; });
    Config config = default_config();
    apply_appearance(*window.globals, config, std::nullopt, false);
    theme_signals = look_signals = 0;

    config.size_percent = 120;
    apply_appearance(*window.globals, config, std::nullopt, false);
    EXPECT_EQ(theme_signals, 0);
    EXPECT_EQ(look_signals, 0);

    config.accent_color = "#ff0000";
    apply_window_look(*window.globals, config, config.appearance, false);
    EXPECT_EQ(look_signals, 1);
    EXPECT_EQ(theme_signals, 1);  // the theme's accent follows the look's

    theme_signals = 0;
    config.menu_style = MenuStyle::retro;
    apply_look_settings(window.theme(), config);
    EXPECT_EQ(theme_signals, 1);
    EXPECT_TRUE(window.theme().retro_style());
}

}  // namespace
}  // namespace kvn
