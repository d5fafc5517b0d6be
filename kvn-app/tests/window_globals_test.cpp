/*
 * Checks the globals a window hands to its interface, the colours and sizes of its look, the names
 * of the colour parts and the rows of the function buttons. A UiContext carries the language and
 * the desktop's colour scheme, and the objects built on it follow its changes. A window's globals
 * come from new_ui_globals and are completed by init_ui_globals; clone_ui_globals then derives a
 * popup's set that shares the window's state. Signals are counted right after the setter with no
 * event loop running, so they have to arrive before the setter returns.
 */
#include "globals/window_globals.h"

#include <gtest/gtest.h>

namespace kvn {
namespace {

TEST(UiGlobals, EachWindowHasItsOwnAndPopupsShareTheirWindows) {
    UiContext context;
    QObject menu_root, settings_root, popup_adapter;
    auto menu = new_ui_globals(&menu_root, context);
    init_ui_globals(menu);
    auto settings = new_ui_globals(&settings_root, context);
    init_ui_globals(settings);

    // One column is the default, so state shared between the two windows would show 3 on the menu.
    settings->menu_globals->set_columns(3);
    EXPECT_EQ(menu->menu_globals->columns(), 1);

    auto popup = clone_ui_globals(menu, &popup_adapter);
    int seen = 0;
    // The handler hangs on the menu's object while the popup's is written to. A count of one shows
    // that both sets hold the same object and that one change gives one signal.
    QObject::connect(menu->menu_globals.get(), &MenuGlobals::changed, [&] { ++seen; });
    popup->menu_globals->set_pinned(true);
    EXPECT_TRUE(menu->menu_globals->pinned());
    EXPECT_EQ(seen, 1);
    // The adapter is the part a clone replaces: the popup gets its own, the menu's stays null, and
    // root and texts remain common to both.
    EXPECT_EQ(popup->window_adapter, &popup_adapter);
    EXPECT_EQ(menu->window_adapter, nullptr);
    EXPECT_EQ(popup->root, menu->root);
    EXPECT_EQ(popup->texts, menu->texts);
}

TEST(UiGlobals, InitialisationKeepsAnExistingBackReference) {
    UiContext context;
    auto window = new_ui_globals(nullptr, context);
    // Drag and drop is refused until init_ui_globals has run, so a set that was only created is
    // not ready for use.
    EXPECT_FALSE(window->menu_interaction->drag_drop_allowed());
    init_ui_globals(window);
    EXPECT_TRUE(window->menu_interaction->drag_drop_allowed());
    EXPECT_EQ(window->menu_interaction->owner.lock(), window);
    EXPECT_EQ(window->setting_notes_bus->probe_x(), -1);
    EXPECT_EQ(window->setting_notes_bus->probe_y(), -1);

    auto popup = clone_ui_globals(window, nullptr);
    // Counted after cloning, so only what the second initialisation does is measured. An unchanged
    // count means it left no further strong reference to the window's globals behind.
    const long before = window.use_count();
    init_ui_globals(popup);
    // The popup shares menu_interaction with its window. If initialising the popup replaced the
    // owner, the shared object would point at the popup instead of the window.
    EXPECT_EQ(window->menu_interaction->owner.lock(), window);
    EXPECT_EQ(window.use_count(), before);
}

TEST(UiGlobals, OwnContextMenuFlagAndColourTextWithoutHandlers) {
    UiContext context;
    auto globals = new_ui_globals(nullptr, context);
    init_ui_globals(globals);
    EXPECT_FALSE(ui_flag(*ui_globals_slot2(*globals)));
    globals->menu_interaction->set_own_context_menu(true);
    EXPECT_TRUE(ui_flag(*ui_globals_slot2(*globals)));

    // With no codes set, both directions still answer: an empty text for a colour and a fully
    // transparent colour for a text.
    EXPECT_EQ(globals->colour_text->colour_to_hex(QColor(1, 2, 3)), QString());
    EXPECT_EQ(globals->colour_text->hex_to_colour("#010203").alpha(), 0);
    struct NamedCodes final : ColourCodes {
        QString code_of(const QColor& colour) const override { return colour.name(); }
        QColor colour_of(const QString& code) const override { return QColor(code); }
    } codes;
    globals->colour_text->set_codes(&codes);
    EXPECT_EQ(globals->colour_text->colour_to_hex(QColor(1, 2, 3)), "#010203");
}

TEST(UiGlobals, TextsFollowTheWindowsLanguage) {
    UiContext context;
    auto globals = new_ui_globals(nullptr, context);
    init_ui_globals(globals);
    int renewed = 0;
    QObject::connect(globals->texts.get(), &Texts::language_changed, [&] { ++renewed; });
    context.set_language(5);
    EXPECT_EQ(renewed, 1);
    EXPECT_EQ(globals->texts->quit_label(), "Quit");
}

}  // namespace
}  // namespace kvn

#include "globals/look.h"

namespace kvn {
namespace {

// The two numberings differ: 1 from the desktop means dark, while 1 as the user's choice means
// light. Until a choice is made the desktop decides, and without a reported scheme the look is
// light.
TEST(Look, DarkFollowsTheChoiceThenTheDesktop) {
    UiContext context;
    Look look(context);
    EXPECT_FALSE(look.dark());  // no scheme reported
    context.set_colour_scheme(1);
    EXPECT_TRUE(look.dark());
    EXPECT_EQ(look.accent(), QColor("#0a84ff"));
    look.colour_scheme_mode = 1;
    EXPECT_FALSE(look.dark());
    EXPECT_EQ(look.accent(), QColor("#007aff"));
    // The choice outranks the desktop: mode 2 stays dark even after the desktop moves away from
    // its dark value.
    look.colour_scheme_mode = 2;
    context.set_colour_scheme(2);
    EXPECT_TRUE(look.dark());
}

TEST(Look, DerivedValues) {
    // Luminance at exactly 0.55 keeps white text: a grey whose linear value is just below/at the line.
    EXPECT_EQ(accent_text_for(QColor("#ffffff")), QColor(0, 0, 0));
    // The luminance is about 0.21, well under the line, so the text is white. The contrast is then
    // only about 4.0, which is why the same blue returns below as a fill that has to be darkened.
    EXPECT_EQ(accent_text_for(QColor("#007aff")), QColor(255, 255, 255));
    EXPECT_EQ(accent_text_for(QColor("#c2c2c2")), QColor(255, 255, 255));  // luminance just below the threshold: white text
    EXPECT_EQ(accent_text_for(QColor("#c4c4c4")), QColor(0, 0, 0));        // luminance just above it: black text
    for (int size : {50, 100, 300}) EXPECT_EQ(look_border_width(size, 1), 1) << size;
    // One pixel is fixed and only the steps beyond it scale: 1 + 3 * 200 / 100 = 7. A width of 1
    // has no such steps and stays 1 at any size; 0 counts as 1.
    EXPECT_EQ(look_border_width(200, 4), 7);
    EXPECT_EQ(look_border_width(100, 0), 1);
    EXPECT_EQ(look_corner_factor(false, 150), 0);
    // The percentage becomes a factor held between 0.25 and 2, so 10 % is raised and 400 % is cut.
    // Without rounded corners the factor is 0 whatever the percentage.
    EXPECT_EQ(look_corner_factor(true, 10), 0.25);
    EXPECT_EQ(look_corner_factor(true, 400), 2);
}

TEST(Look, FillUnderText) {
    const QColor white(255, 255, 255), black(0, 0, 0);
    // The ratio is (lighter + 0.05) / (darker + 0.05), so black on white gives 1.05 / 0.05 = 21
    // and equal colours give 1.
    EXPECT_DOUBLE_EQ(contrast_ratio(black, white), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(white, white), 1.0);
    struct Case {
        const char* fill;
        QColor text;
    };
    // Light and dark built-in accents, a mid orange, a light yellow and greys that need a shade.
    for (const Case& c : {Case{"#007aff", white}, Case{"#0a84ff", white}, Case{"#ff8000", white},
                          Case{"#ffd500", white}, Case{"#1e1e1e", black},
                          Case{"#808080", white}}) {
        const QColor fill = fill_under_text(QColor(c.fill), c.text);
        EXPECT_GE(contrast_ratio(fill, c.text), 4.5) << c.fill;
        // The shade stays in the accent's hue and moves only as far as needed.
        if (QColor(c.fill).hslSaturationF() > 0) EXPECT_NEAR(fill.hslHueF(), QColor(c.fill).hslHueF(), 0.02) << c.fill;
        // Steps 0.01 in lightness back towards the original colour, lighter under white text and
        // darker under black. That must already miss 4.5, otherwise the fill was shifted further
        // than needed.
        EXPECT_LT(contrast_ratio(QColor::fromHslF(fill.hslHueF(), fill.hslSaturationF(),
                                                  fill.lightnessF() + (c.text == white ? 0.01f : -0.01f)),
                                 c.text),
                  4.5)
            << c.fill;
    }
    // Readable already: kept as it is.
    EXPECT_EQ(fill_under_text(QColor("#0050c0"), white), QColor("#0050c0"));
    // Yellow under black text has a contrast of about 14.8 and is left alone, although the same
    // yellow had to be darkened for white text.
    EXPECT_EQ(fill_under_text(QColor("#ffd500"), black), QColor("#ffd500"));
}

TEST(ColourPartNames, FollowTheLanguage) {
    UiContext context;
    ColourPartNames names(context);
    // ASSERT rather than EXPECT: first() and last() below must not be called on an empty list.
    ASSERT_EQ(names.part_names().size(), 17);
    EXPECT_EQ(names.part_labels().first(), "Hintergrund");
    int renewed = 0;
    QObject::connect(&names, &ColourPartNames::language_changed, [&] { ++renewed; });
    context.set_language(5);
    EXPECT_EQ(renewed, 1);
    EXPECT_EQ(names.part_labels().first(), "Background");
    EXPECT_EQ(names.part_names().last(), "Thumb while it is dragged with the mouse");
    // Neither building the object nor changing the language moves this from its starting value.
    EXPECT_EQ(names.pointed_part(), -2);
}

}  // namespace
}  // namespace kvn

#include <QStringListModel>

namespace kvn {
namespace {

TEST(MenuGlobals, FunctionButtonRows) {
    MenuGlobals menu;
    QStringListModel empty, two({"a", "b"});
    int notified = 0;
    QObject::connect(&menu, &MenuGlobals::changed, [&] { ++notified; });
    menu.set_app_menu_rows(&empty);
    // Setting the same model again changes nothing and must not notify.
    menu.set_app_menu_rows(&empty);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(menu.menu_list_row_count(true), 1);  // the extra row
    menu.set_extra_row(false);
    EXPECT_EQ(menu.menu_list_row_count(true), 0);
    EXPECT_EQ(menu.menu_list_row_count(false), 1);

    // The directory title alone is enough to make the list count as filled, so the model's rows
    // and the title have to be considered together.
    menu.set_show_directory_title(true);
    EXPECT_TRUE(menu.menu_list_has_rows(true, false));  // even with no rows
    menu.set_show_directory_title(false);
    EXPECT_FALSE(menu.menu_list_has_rows(true, false));

    menu.set_app_menu_rows(&two);
    EXPECT_EQ(menu.menu_list_row_count(true), 2);
    EXPECT_TRUE(menu.menu_list_has_rows(true, false));
    // Moving the function keys to the bottom empties this list unless the second argument brings
    // in the search bar, and that counts only while the bar is at the top.
    menu.set_function_keys_at_bottom(true);
    EXPECT_FALSE(menu.menu_list_has_rows(true, false));
    EXPECT_TRUE(menu.menu_list_has_rows(true, true));  // search bar at the top
    menu.set_search_bar_at_bottom(true);
    EXPECT_FALSE(menu.menu_list_has_rows(true, true));
}

}  // namespace
}  // namespace kvn
