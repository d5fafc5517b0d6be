// The settings window's change model: sections and their resets, per-menu folding, and the
// three-way merge with config.toml.

#include <gtest/gtest.h>

#include <toml++/toml.h>

#include <algorithm>
#include <limits>
#include <string>

#include "config/config_keys.h"
#include "config/menu_settings.h"
#include "settings/menu_editing.h"
#include "settings/sections.h"
#include "settings/settings_merge.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Exercises the change model on plain Config records, with no window involved: records are built
// from default_config(), altered field by field, and the functions' results compared. The section
// tests compare an edited record with the defaults by section id. The menu tests make a round
// trip: menu_edited_config lays one menu's table over the main values, the test edits that view,
// and effective_settings folds it back against the complete record kept in an EditedMenuSlot. The
// last test merges three records key by key. No state passes from one test to another.
TEST(SettingsSections, EveryKeyOfASectionIsAConfigKeyAndNoKeyIsInTwoSections) {
    std::vector<std::string_view> seen;
    for (std::uint8_t id = 0; id < section_count; ++id) {
        EXPECT_FALSE(section_keys(id).empty()) << int(id);
        for (const std::string_view key : section_keys(id)) {
            EXPECT_GE(config_key_index(key), 0) << key;
            // Counted before the key is pushed, so a key listed twice within one section fails
            // just like a key shared by two sections.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0) << key;
            seen.push_back(key);
        }
    }
    // Exact sizes: a key added to or taken from section 6 or 7 has to be matched here.
    EXPECT_EQ(section_keys(6).size(), 24U);
    EXPECT_EQ(section_keys(7).size(), 12U);
    // The loop above demands keys for every id below section_count, so 24 lies outside the
    // sections. Such an id gives an empty list.
    EXPECT_TRUE(section_keys(24).empty());
}

TEST(SettingsSections, StatesAgainstTheDefaultsAndTheResetThatCanBeUndone) {
    const Config defaults = default_config();
    Config edited = default_config();
    EXPECT_EQ(section_states(edited, defaults, std::nullopt), SectionStates{});

    // The number behind each edit is the id of the section that holds the key. The loop below
    // expects state 1 for these five ids and 0 for the rest.
    edited.size_percent = 130;                    // 9
    edited.background_image = fs::path("b.png");  // 4: an optional set
    edited.exclude = {"*.tmp"};                   // 10: a list
    edited.accent_color = "red";                  // 6: a text
    edited.link_hotkey = "control+KeyL";          // 17
    SectionStates states = section_states(edited, defaults, std::nullopt);
    for (std::uint8_t id = 0; id < section_count; ++id) {
        const bool changed = id == 4 || id == 6 || id == 9 || id == 10 || id == 17;
        EXPECT_EQ(states[id], changed ? 1 : 0) << int(id);
    }
    // Keys in no section (language, root_name) never light a reset.
    edited = default_config();
    edited.language = "fr";
    edited.root_name = "x";
    EXPECT_EQ(section_states(edited, defaults, std::nullopt), SectionStates{});
    // The pending reset shows 2 without being compared, also when its section equals the defaults.
    states = section_states(edited, defaults, std::uint8_t{3});
    EXPECT_EQ(states[3], 2);
}

// A reset never moves a pinned key: a section that differs only there offers none.
TEST(SettingsSections, PinnedKeysOfferNoReset) {
    const Config defaults = default_config();
    Config edited = default_config();
    edited.color_arrow = "#ff0000";    // 7, pinned
    edited.color_slider = "#00aa00";   // 7, pinned
    edited.color_text = "#123456";     // 6, the user's
    edited.size_percent = 130;         // 9, pinned beside an unpinned change
    edited.icon_size_percent = 120;
    // Section 7 differs in two pinned keys only, so its state drops to 0. Section 9 stays at 1
    // because icon_size_percent is not pinned and can still be reset.
    const std::vector<std::string> pinned = {"color_arrow", "color_slider", "size_percent"};
    const SectionStates states = section_states(edited, defaults, std::nullopt, pinned);
    EXPECT_EQ(states[6], 1);
    EXPECT_EQ(states[7], 0);
    EXPECT_EQ(states[9], 1);
    EXPECT_EQ(section_states(edited, defaults, std::nullopt)[7], 1) << "without the policy";

    // A section counts as fully pinned when the list covers all its keys; names from other
    // sections do no harm. Section 2 is covered here, while section 7 has twelve keys and only
    // color_arrow is listed.
    const std::vector<std::string> all_of_two = {"hotkey", "mouse_hotkey", "color_arrow"};
    EXPECT_TRUE(section_all_pinned(2, all_of_two));
    EXPECT_FALSE(section_all_pinned(7, all_of_two));
    // An id past the last section has no keys, so "all of them are pinned" would hold trivially;
    // the answer must still be false.
    EXPECT_FALSE(section_all_pinned(section_count, all_of_two));
}

TEST(SettingsSections, AResetCopiesItsSectionAndPressedAgainBringsTheValuesBack) {
    const Config defaults = default_config();
    Config edited = default_config();
    edited.size_percent = 130;
    edited.columns_max = 3;
    edited.hide_file_extensions = true;
    edited.title_mode = TitleMode::folder;
    edited.open_delay_ms = 500;

    // Has to be copied before the reset, which overwrites 130 and 3 in the edited record. Undoing
    // is the same copy_section call with this record as the source.
    const Config before = edited;
    copy_section(9, edited, defaults);
    EXPECT_EQ(edited.size_percent, 100U);
    EXPECT_EQ(edited.columns_max, 1U);
    EXPECT_EQ(edited.open_delay_ms, 500U) << "another section stays";
    copy_section(9, edited, before);
    // Compares the whole record, so a value outside section 9 that was moved by either copy would
    // show up too.
    EXPECT_TRUE(config_eq(edited, before));

    // Unset optional values are copied as unset.
    copy_section(10, edited, defaults);
    copy_section(11, edited, defaults);
    EXPECT_FALSE(edited.hide_file_extensions.has_value());
    EXPECT_FALSE(edited.title_mode.has_value());
    EXPECT_FALSE(section_differs(10, edited, defaults));
}

// A record with one additional menu that sets its own size and style.
Config with_menu() {
    Config c = default_config();
    OtherRoot menu;
    menu.path = "/home/u/Werkzeug";
    menu.settings.table().insert_or_assign("size_percent", 150);
    menu.settings.table().insert_or_assign("menu_style", "retro");
    c.other_roots.push_back(std::move(menu));
    // This menu has a name but no settings, the first one settings but no name, so the tests have
    // both an empty table and a menu known only by its folder.
    OtherRoot second;
    second.path = "/home/u/Zweites";
    second.name = "Zwei";
    c.other_roots.push_back(std::move(second));
    return c;
}

TEST(SettingsMenuEditing, TheMenuShowsItsOwnValuesAndFoldsTheChangesBack) {
    const Policy none;
    const Config complete = with_menu();
    // Menu 0's table lies over the main values: its 150 is shown instead of the main 100.
    Config edited = menu_edited_config(complete, 0, none);
    EXPECT_EQ(edited.size_percent, 150U);
    EXPECT_EQ(edited.menu_style, MenuStyle::retro);
    // The edited view alone cannot tell a menu's value from a main one. The slot therefore keeps
    // the menu's index and the record from before the edits, from which the fold takes the main
    // size 100 back.
    const EditedMenuSlot slot{0, complete};

    // Nothing changed: the fold gives the complete record back.
    EXPECT_TRUE(config_eq(effective_settings(edited, slot, none).value(), complete));

    // A per-menu key equal to the main value leaves the table; a different one enters it; a key
    // for all menus changes the main record.
    edited.size_percent = 100;
    edited.icon_size_percent = 120;
    edited.language = "fr";
    edited.hotkey = "control+KeyK";
    const Config folded = effective_settings(edited, slot, none).value();
    const toml::table& own = folded.other_roots[0].settings.table();
    // The size went from 150 to 100, which is the main value, so the entry is dropped instead of
    // being stored as 100.
    EXPECT_FALSE(own.contains("size_percent"));
    EXPECT_EQ(own["icon_size_percent"].value<std::int64_t>(), 120);
    EXPECT_EQ(own["menu_style"].value<std::string>(), "retro");
    EXPECT_EQ(folded.size_percent, 100U);
    EXPECT_EQ(folded.icon_size_percent, 100U) << "the main value never changes from a menu";
    EXPECT_EQ(folded.language, "fr");
    EXPECT_EQ(folded.hotkey, "control+KeyK");
    EXPECT_TRUE(folded.other_roots[1].settings.empty());

    // An optional value cleared for the menu removes its own entry.
    Config with_picture = complete;
    with_picture.other_roots[0].settings.table().insert_or_assign("background_image", "hintergrund-2.png");
    Config shown = menu_edited_config(with_picture, 0, none);
    ASSERT_TRUE(shown.background_image);
    // TOML has no null, so an unset value can only be expressed by the entry being absent.
    shown.background_image.reset();
    EXPECT_FALSE(effective_settings(shown, EditedMenuSlot{0, with_picture}, none)
                     ->other_roots[0].settings.contains("background_image"));
}

// For a pinned key the fold ignores the edited 180 and carries over the 150 from the complete
// record, not the policy's 120. The menu's own choice thus stays in the record while the policy
// covers it.
TEST(SettingsMenuEditing, APinnedKeyKeepsWhatTheMenusTableHeld) {
    Policy policy;
    policy.insert_or_assign("size_percent", 120);
    const Config complete = with_menu();
    Config edited = menu_edited_config(complete, 0, policy);
    edited.size_percent = 180;
    const Config folded = effective_settings(edited, EditedMenuSlot{0, complete}, policy).value();
    EXPECT_EQ(folded.other_roots[0].settings.table()["size_percent"].value<std::int64_t>(), 150);
    // Every key has a space on each side, hence two between neighbours. A search for size_percent
    // with its spaces then cannot hit icon_size_percent. Pinned keys are left out, and a menu
    // without settings or an index past the menus gives an empty text.
    EXPECT_EQ(menu_own_keys(complete, 0, policy), " menu_style ");
    EXPECT_EQ(menu_own_keys(complete, 0, Policy{}), " menu_style  size_percent ");
    EXPECT_EQ(menu_own_keys(complete, 1, Policy{}), "");
    EXPECT_EQ(menu_own_keys(complete, 7, Policy{}), "");
}

// The slot's index can outlive the menus. The per-menu change to 120 then has no table to go to
// and is dropped; it must not slip into the main record, which keeps 100. The language applies to
// all menus and is still taken over.
TEST(SettingsMenuEditing, AMenuThatIsGoneWritesNoTable) {
    const Config complete = with_menu();
    Config edited = menu_edited_config(complete, 0, Policy{});
    edited.other_roots.clear();  // the menus were removed meanwhile
    edited.icon_size_percent = 120;
    edited.language = "fr";
    const Config folded = effective_settings(edited, EditedMenuSlot{0, complete}, Policy{}).value();
    EXPECT_TRUE(folded.other_roots.empty());
    EXPECT_EQ(folded.icon_size_percent, 100U);
    EXPECT_EQ(folded.language, "fr");
}

TEST(SettingsMenuEditing, ARecordThatCannotBecomeATableIsAnErrorNotALoss) {
    const Config complete = with_menu();
    Config edited = menu_edited_config(complete, 0, Policy{});
    edited.preload_max_entries = std::numeric_limits<std::uint64_t>::max();  // past what TOML holds
    const auto folded = effective_settings(edited, EditedMenuSlot{0, complete}, Policy{});
    // TOML integers are signed 64-bit, so 2^64 - 1 has no form there. The fold has to fail as a
    // whole, because a record returned without the key would lose the value unnoticed.
    ASSERT_FALSE(folded);
    EXPECT_EQ(folded.error(), "u64 value was too large");
}

TEST(SettingsMenuEditing, TheChooserAndTheKeyLists) {
    // Without additional menus there is nothing to choose, so not even the main menu is listed.
    // Otherwise its label comes first, followed by each menu's name or, where that is missing, the
    // last part of its folder, as with Werkzeug.
    EXPECT_TRUE(menu_choice_names(default_config(), "Hauptmenü").empty());
    EXPECT_EQ(menu_choice_names(with_menu(), "Hauptmenü"), (std::vector<std::string>{"Hauptmenü", "Werkzeug", "Zwei"}));
    Policy policy;
    policy.insert_or_assign("b", 1);
    policy.insert_or_assign("a", 2);
    // Inserted as b, a and listed as a, b, since toml::table keeps its keys sorted.
    EXPECT_EQ(policy_key_list_text(policy), " a  b ");
    EXPECT_EQ(policy_key_list_text(Policy{}), "");
    EXPECT_EQ(locked_keys(policy, true), (std::vector<std::string>{"a", "b"}));
    // Pinned menus carry their own settings: none of them can be changed for such a menu.
    Policy menus;
    menus.insert_or_assign("other_roots", toml::array{});
    menus.insert_or_assign("size_percent", 120);
    EXPECT_EQ(locked_keys(menus, false), (std::vector<std::string>{"other_roots", "size_percent"}));
    const std::vector<std::string> for_menu = locked_keys(menus, true);
    // The 96 per-menu keys plus other_roots. size_percent is pinned as well but already among the
    // 96, so counting it twice would give 98.
    EXPECT_EQ(for_menu.size(), 96U + 1U);
    EXPECT_TRUE(std::ranges::is_sorted(for_menu));
    EXPECT_NE(std::ranges::find(for_menu, "reopen_after_close"), for_menu.end());
    EXPECT_EQ(std::ranges::find(for_menu, "language"), for_menu.end());
    const std::string per_menu = key_list_text(menu_setting_keys());
    EXPECT_NE(per_menu.find(" appearance "), std::string::npos);
    EXPECT_NE(per_menu.find(" reopen_after_close "), std::string::npos);
    EXPECT_EQ(per_menu.find(" language "), std::string::npos);
    EXPECT_EQ(std::count(per_menu.begin(), per_menu.end(), ' '), 2 * 96);

    Config c = with_menu();
    EXPECT_TRUE(remove_menu_setting(c, 0, "size_percent"));
    // True says that the menu exists, not that an entry was removed; only the index past the menus
    // gives false. After both calls menu_style is the one entry left.
    EXPECT_TRUE(remove_menu_setting(c, 0, "language")) << "a key the menu does not set: the table stays";
    EXPECT_EQ(c.other_roots[0].settings.size(), 1U);
    EXPECT_FALSE(remove_menu_setting(c, 5, "size_percent"));
}

// A menu is found again by its folder first, because its index shifts when others come or go. The
// index serves only where the folder was changed in place.
TEST(SettingsMenuEditing, TheEditedMenuIsFoundAgainInARecordReadAnew) {
    const Config before = with_menu();  // Werkzeug, Zweites
    const auto menus = [](std::initializer_list<const char*> folders) {
        Config c = default_config();
        for (const char* folder : folders) c.other_roots.push_back(OtherRoot{.path = folder});
        return c;
    };
    struct Case {
        const char* what;
        std::size_t edited;
        Config after;
        std::optional<std::size_t> found;
    };
    // In "itself removed", index 0 still exists afterwards but holds Zweites. Falling back on the
    // index there would put one menu's edits into another, so the result has to be nullopt.
    const Case cases[] = {
        {"unchanged", 1, with_menu(), 1},
        {"a menu before it removed", 1, menus({"/home/u/Zweites"}), 0},
        {"a menu added before it", 0, menus({"/home/u/Neu", "/home/u/Werkzeug", "/home/u/Zweites"}), 1},
        {"itself removed", 0, menus({"/home/u/Zweites"}), std::nullopt},
        {"its folder changed in place", 1, menus({"/home/u/Werkzeug", "/home/u/Anders"}), 1},
        {"every menu gone", 0, default_config(), std::nullopt},
        {"an index outside the menus", 2, with_menu(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(same_menu_in(before, c.edited, c.after), c.found) << c.what;
}

// A key that differs between base and window takes the window's value; any other keeps the file's.
// So open_delay_ms with 200 in the window and 300 in the file ends at 200, while close_delay_ms,
// untouched in the window, stays at the file's 900.
TEST(SettingsMerge, TheWindowsChangesWinAndTheFilesOtherValuesStay) {
    Config base = default_config();
    // Set in the base so that clearing it in the window is a change. The file still has the
    // picture, so an empty result shows that unsetting wins like any other edit.
    base.background_image = fs::path("hintergrund.png");
    Config window = base;
    window.size_percent = 140;        // changed in the window only
    window.open_delay_ms = 200;       // changed in both
    window.background_image.reset();  // unset in the window
    Config file = base;
    file.open_delay_ms = 300;
    file.close_delay_ms = 900;        // changed outside only
    file.preview_size = PreviewSize{640, 480};

    const auto merged = merge_settings(file, base, window);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->size_percent, 140U);
    EXPECT_EQ(merged->open_delay_ms, 200U);
    EXPECT_EQ(merged->close_delay_ms, 900U);
    EXPECT_FALSE(merged->background_image);
    EXPECT_EQ(merged->preview_size, (PreviewSize{640, 480}));
}

}  // namespace
}  // namespace kvn
