/*
 * Checks the functions that decide which parts of a settings row, a dialog, a menu row and the
 * tray menu are shown. Each takes plain values and returns flags, so the rules can be compared
 * directly without building the user interface. The tests concentrate on parts that exclude each
 * other, such as icon and placeholder, and on input outside the expected range.
 */
#include "globals/part_conditions.h"

#include <gtest/gtest.h>

namespace kvn {
namespace {

TEST(PartConditions, SettingWidgets) {
    // The kind selects one flag: 0 gives the first, 2 the third. The second argument is a master
    // switch, and with false nothing is shown.
    EXPECT_EQ(setting_kind_parts(0, true), (SettingKindParts{true, false, false}));
    EXPECT_EQ(setting_kind_parts(2, true), (SettingKindParts{false, false, true}));
    // Kinds outside the known range, negative ones included, show no part at all instead of
    // falling back to one of them.
    for (int kind : {3, -1, 1000}) EXPECT_EQ(setting_kind_parts(kind, true), SettingKindParts{}) << kind;
    EXPECT_EQ(setting_kind_parts(1, false), SettingKindParts{});
    // A single space is a text: SectionFooter shows its line.
    EXPECT_TRUE(text_given(QStringLiteral(" ")));
    EXPECT_FALSE(text_given(QString()));
    // The placeholder needs an empty text and a false second argument; either one alone is not
    // enough.
    EXPECT_TRUE(text_field_placeholder_shown(QString(), false));
    EXPECT_FALSE(text_field_placeholder_shown(QString(), true));
    EXPECT_FALSE(text_field_placeholder_shown(QStringLiteral("a"), false));
    // The marker appears with the first two arguments true and the third false. A true third
    // argument hides it, and so does a false first one.
    EXPECT_TRUE(setting_note_marker_shown(true, true, false));
    EXPECT_FALSE(setting_note_marker_shown(true, true, true));
    EXPECT_FALSE(setting_note_marker_shown(false, true, false));
}

TEST(PartConditions, LinkDialogOffersTheButtonsOfItsConflict) {
    struct Case {
        // Kind 0 stands for no conflict, 1 for the note about a duplicate link and 2 for the note
        // about another address, as the checks in the loop show.
        int kind;
        const char* already;
        bool save, replace, keep_both, already_note;
    };
    // With kind 1 the place named in "already" changes nothing: both rows expect the same buttons
    // and no extra note. With kind 0 it takes the save button away and leaves keep-both.
    const Case cases[] = {
        {0, "", true, false, false, false},
        // Already elsewhere in the menu: keep-both alone.
        {0, "Links/Nachrichten", false, false, true, true},
        {1, "", false, true, true, false},
        {1, "Links", false, true, true, false},
        {2, "Links", false, true, true, true},
    };
    for (const Case& c : cases) {
        // Adds the case to each failure message below, since the checks themselves do not say
        // which row they belong to.
        SCOPED_TRACE(::testing::Message() << c.kind << " '" << c.already << "'");
        const LinkDialogParts parts = link_dialog_parts(c.kind, false, QString::fromUtf8(c.already), QString());
        EXPECT_EQ(parts.save_button, c.save);
        EXPECT_EQ(parts.replace_button, c.replace);
        EXPECT_EQ(parts.keep_both_button, c.keep_both);
        EXPECT_EQ(parts.already_in_menu_note, c.already_note);
        EXPECT_EQ(parts.duplicate_link_note, c.kind == 1);
        EXPECT_EQ(parts.other_address_note, c.kind == 2);
        EXPECT_FALSE(parts.message_note);
    }
    // The second argument brings up the not-in-menu note, and any text in the last one brings up
    // the message note.
    EXPECT_TRUE(link_dialog_parts(0, true, QString(), QStringLiteral("x")).not_in_menu_note);
    EXPECT_TRUE(link_dialog_parts(0, true, QString(), QStringLiteral("x")).message_note);
    // In these two calls each flag follows its own argument: the text is not empty, the first
    // number is above zero, the second number is above zero.
    EXPECT_EQ(copy_move_parts(QStringLiteral("a"), 0, 2), (CopyMoveParts{true, false, true}));
    EXPECT_EQ(copy_move_parts(QString(), 1, 0), (CopyMoveParts{false, true, false}));
}

TEST(PartConditions, MenuItemRow) {
    // The values are, in order: names shown, link overlays on, overlay width, classic style. The
    // shorter lists further down use the same order.
    const MenuItemListFlags names{true, true, 16, false};
    // A separator without a name: the unlabelled separator only.
    MenuItemRowFlags separator;
    separator.separator = true;
    MenuItemParts parts = menu_item_parts(separator, names);
    EXPECT_TRUE(parts.unlabelled_separator);
    EXPECT_FALSE(parts.labelled_separator);
    separator.name = QStringLiteral("Werkzeuge");
    EXPECT_TRUE(menu_item_parts(separator, names).labelled_separator);

    // A link shows exactly one overlay while overlays are on, none while they are off.
    MenuItemRowFlags link;
    link.link = true;
    // Which of the two overlays is drawn may depend on the width, 0 meaning that there is no image
    // size. Comparing two flags with "not equal" demands exactly one of them.
    for (int width : {0, 16}) {
        // A copy, so that switching the overlays off here does not affect the checks that use
        // names later.
        MenuItemListFlags list = names;
        list.overlay_width = width;
        parts = menu_item_parts(link, list);
        EXPECT_NE(parts.link_overlay_image, parts.fallback_link_overlay) << width;
        list.link_overlay = false;
        parts = menu_item_parts(link, list);
        EXPECT_FALSE(parts.link_overlay_image || parts.fallback_link_overlay) << width;
    }

    // Icons and their placeholders.
    MenuItemRowFlags folder;
    folder.plain_folder = true;
    folder.opens_as_folder = true;
    parts = menu_item_parts(folder, names);
    EXPECT_TRUE(parts.folder_placeholder);
    EXPECT_FALSE(parts.file_placeholder || parts.icon);
    EXPECT_TRUE(parts.submenu_with_names);
    // An icon of its own replaces the placeholder; both at once would be drawn over each other.
    folder.has_icon = true;
    parts = menu_item_parts(folder, names);
    EXPECT_TRUE(parts.icon);
    EXPECT_FALSE(parts.folder_placeholder || parts.file_placeholder);

    // The classic style has no submenu parts; a pending start hides the named one.
    EXPECT_FALSE(menu_item_parts(folder, {true, true, 0, true}).submenu_with_names);
    EXPECT_FALSE(menu_item_parts(folder, {false, true, 0, true}).submenu_without_names);
    folder.starting = true;
    parts = menu_item_parts(folder, names);
    EXPECT_FALSE(parts.submenu_with_names);
    EXPECT_TRUE(parts.starting && parts.starting_with_names && !parts.starting_without_names);
    // The folder is still starting and has its icon. Without names the submenu part stays visible
    // beside the busy mark, unlike the named one above.
    parts = menu_item_parts(folder, {false, true, 0, false});
    EXPECT_TRUE(parts.icon_only && parts.submenu_without_names && parts.starting_without_names);
}

TEST(PartConditions, TrayMenuEntries) {
    using Shown = std::array<bool, tray_entry_ids.size()>;
    // The flags stand in the order of tray_entry_ids. A list with fewer values than there are ids
    // is filled up with false, so a new id needs its value added here.
    EXPECT_EQ(tray_menu_entries({}, false, false), (Shown{true, true, true, true, true, true, true}));
    // The first argument lists the hidden ids. An id that does not exist, like "nonsense", is
    // passed over without an error.
    EXPECT_EQ(tray_menu_entries({"feedback", "restart", "nonsense"}, true, false),
              (Shown{true, true, false, true, false, false, true}));
    // One id is hidden by name, yet four entries are off. The last argument is what removes the
    // others.
    EXPECT_EQ(tray_menu_entries({"open_folder"}, false, true), (Shown{true, false, true, false, false, false, true}));
}

}  // namespace
}  // namespace kvn
