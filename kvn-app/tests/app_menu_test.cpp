/*
 * Checks what the app menu offers and where it goes, without opening its window. Most tests are
 * tables: a case adjusts a default config, the function under test turns config and request into
 * items, rows or a position, and the result is compared with the expected one. Items and rows are
 * first flattened into one string, so a missing, extra or misplaced entry fails the same
 * comparison. Items come first and rows are built from them, so a row's place in the list is also
 * the place of its item. The expected labels are German because the config helper sets that
 * language.
 */
#include <gtest/gtest.h>

#include "app_commands/app_commands.h"
#include "app_menu/app_menu_rows.h"
#include "config/config.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

using Kind = InstanceRequest::Kind;
using ItemKind = AppMenuItem::Kind;

// The adjustment runs last, so a case can override any default, the language included. An empty
// function is skipped, since calling it would throw; the tables rely on that when they pass {} for
// an unchanged config.
Config app_menu_config(std::function<void(Config&)> adjust = {}) {
    test::ui_test_application();  // the texts come from the UI's catalogue
    Config config = config_default_values();
    config.language = "de";
    if (adjust) adjust(config);
    return config;
}

// Without a second argument the name stays empty, which is the state of an other menu that has
// only a path.
OtherRoot other_root(std::string path, std::string name = {}) {
    OtherRoot root;
    root.path = std::move(path);
    root.name = std::move(name);
    return root;
}

// Each item as a short word: "pin", a command's id or "menu"/"menu:i", the other kinds by name.
std::string item_word(const AppMenuItem& item) {
    // There is no default label, so a compiler that warns about unhandled enum values points here
    // when a kind is added. Until it gets a case, the item falls through to "?", which no expected
    // string contains.
    switch (item.kind) {
        case ItemKind::pin_command: return "pin";
        case ItemKind::command:
            if (item.request.kind == Kind::menu) return "menu";
            // A menu_at request must carry its index, as it is read unchecked. It counts from
            // zero, so "menu:0" is the first entry of other_roots.
            if (item.request.kind == Kind::menu_at) return "menu:" + std::to_string(*item.request.index);
            // Only a folder request with an index gets the suffix. The one without an index goes
            // on to the command id below and reads plain "open_folder", so the tables can tell the
            // two apart.
            if (item.request.kind == Kind::folder && item.request.index) {
                return "open_folder:" + std::to_string(*item.request.index);
            }
            // Dereferenced unchecked: a command that reaches this line must have an id.
            return std::string(*app_command_id(item.request));
        case ItemKind::title_mode: return "title" + std::to_string(item.payload);
        case ItemKind::search_bar_position: return "search" + std::to_string(item.payload);
        case ItemKind::function_keys_position: return "keys" + std::to_string(item.payload);
        case ItemKind::hide_part: return "hide";
        case ItemKind::reset_size: return "reset_size";
        case ItemKind::new_folder: return "new_folder";
        case ItemKind::new_separator: return "new_separator";
        case ItemKind::part_settings: return "part_settings";
        // The payload is the direction here, non-zero for into the header, and the id names the
        // command that moves.
        case ItemKind::header_button: return (item.payload ? "into_header:" : "out_of_header:") + item.id;
    }
    return "?";
}

// An empty list gives an empty string, which is how the tables state that the header has no
// buttons.
std::string words(const std::vector<AppMenuItem>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : " ") + item_word(item);
    return out;
}

// Rows as "label [key]" with "| " before a separator.
std::string row_words(const std::vector<AppMenuRow>& rows) {
    std::string out;
    for (const auto& row : rows) {
        // A separator asked for before the first row does not show in the string, because nothing
        // is written ahead of the first label.
        if (!out.empty()) out += row.separator_before ? " | " : ", ";
        out += row.label;
        if (!row.key_text.empty()) out += " (" + row.key_text + ")";
        if (row.checked) out += " *";
    }
    return out;
}

// Each command ends up in the header, in the menu or in neither. The header keeps the menu's
// order, not the configured one: "quit", "pin" comes out as "pin quit". Ids that name no header
// button are dropped silently, and locked settings remove the settings command even where it is
// listed as a header button.
TEST(AppCommands, SplitBetweenHeaderAndMenu) {
    struct Case {
        const char* what;
        std::function<void(Config&)> adjust;
        // Index of the other menu being shown, or nothing for the main menu. With 1 of two, the
        // list offers the main menu and menu:0 but not menu:1 itself, and the folder command
        // carries the 1.
        std::optional<std::size_t> current;
        const char* header;
        const char* menu;
    };
    const auto two_others = [](Config& c) { c.other_roots = {other_root("/a"), other_root("/b")}; };
    const Case cases[] = {
        {"defaults", {}, std::nullopt, "", "pin open_folder settings reset_position feedback restart quit"},
        {"other menus", two_others, std::nullopt, "", "pin menu:0 menu:1 open_folder settings reset_position feedback restart quit"},
        {"as the second other menu", two_others, 1, "", "pin menu menu:0 open_folder:1 settings reset_position feedback restart quit"},
        {"into the header, in menu order", [](Config& c) { c.header_buttons = {"quit", "pin", "nonsense", "open_menu"}; },
         std::nullopt, "pin quit", "open_folder settings reset_position feedback restart"},
        {"hidden", [](Config& c) { c.tray_menu_hidden = {"pin", "restart", "other_menus", "bogus"}; c.other_roots = {other_root("/a")}; },
         std::nullopt, "", "open_folder settings reset_position feedback quit"},
        {"locked settings", [](Config& c) { c.settings_locked = true; c.header_buttons = {"settings"}; }, std::nullopt, "",
         "pin open_folder reset_position feedback restart quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto split = split_app_menu_commands(app_menu_config(c.adjust), c.current);
        EXPECT_EQ(words(split.header), c.header);
        EXPECT_EQ(words(split.menu), c.menu);
    }
}

TEST(AppCommands, HeaderButtonRowsCarryLabelLetterAndIcon) {
    // Configured as settings, pin, feedback, but expected as pin, settings, feedback: the rows
    // follow the menu's order too.
    const auto rows = header_button_rows(app_menu_config([](Config& c) { c.header_buttons = {"settings", "pin", "feedback"}; }));
    // An assertion that ends the test, since the lines below index into the rows.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (HeadButton{"pin", "Anheften", "P", std::string(app_icon::pin), true}));
    EXPECT_EQ(rows[1], (HeadButton{"settings", "Einstellungen …", ",", std::string(app_icon::gear), false}));
    EXPECT_EQ(rows[2], (HeadButton{"feedback", "Feedback senden …", "B", std::string(app_icon::beetle), false}));
    EXPECT_TRUE(header_button_rows(app_menu_config()).empty());
}

TEST(AppMenuRows, TheButtonMenuReadsWithShortcutsAndGroups) {
    const Config config = app_menu_config([](Config& c) { c.other_roots = {other_root("/x/Projekte"), other_root("/y", "Fotos")}; });
    // The last field, 0, makes this the menu of the first other root. The list therefore has the
    // main menu and "Fotos", but not the menu it was opened from.
    const AppMenuRequest request = ButtonMenuRequest{0, 0, 26, 26, 0};
    const auto items = app_menu_items(request, config);
    // The fourth argument says whether the menu is pinned and shows as the star behind the pin
    // row. The fifth is the name of the Ctrl key, put before the letter; a row without a letter
    // gets no key text at all.
    EXPECT_EQ(row_words(app_menu_rows(request, items, config, true, "Strg")),
              "Anheften (Strg+P) * | Menü öffnen, Menü „Fotos“ öffnen, Ordner im Dateimanager öffnen (Strg+O), "
              "Einstellungen … (Strg+,), Menüposition zurücksetzen, Feedback senden … (Strg+B) | Neu starten (Strg+R), "
              "Beenden");
    const Config plain = app_menu_config();
    const auto rows = app_menu_rows(ButtonMenuRequest{}, app_menu_items(ButtonMenuRequest{}, plain), plain, false, "Strg");
    EXPECT_EQ(row_words(rows),
              "Anheften (Strg+P) | Ordner im Dateimanager öffnen (Strg+O), Einstellungen … (Strg+,), "
              "Menüposition zurücksetzen, Feedback senden … (Strg+B) | Neu starten (Strg+R), Beenden");
    // The pin row stays checkable while it is unchecked, as it is here; the folder row never takes
    // a mark.
    EXPECT_TRUE(rows[0].checkable);
    EXPECT_FALSE(rows[1].checkable);
    // Seven rows, so the last one has index 6, the number that leads back to its item.
    EXPECT_EQ(rows[6].index, 6);
    EXPECT_EQ(rows[6].icon, app_icon::power);
}

TEST(AppMenuRows, PartMenusOfferWhatThePartAllows) {
    struct Case {
        const char* what;
        PartMenuRequest request;
        std::function<void(Config&)> adjust;
        bool tray_host;
        const char* items;
    };
    // The three flags tell what the part allows: title options, resetting the size, and new
    // entries in the level. They are filled in by position, so their order has to match the
    // request's fields. The point 10, 20 is the same in all cases.
    const auto part = [](MenuPart p, bool title, bool size, bool entries, std::uint64_t level,
                         std::optional<std::string> id = {}) {
        return PartMenuRequest{p, title, size, entries, level, std::move(id), 10, 20};
    };
    // A root name adds the third title option: "title0 title1" becomes "title0 title1 title2".
    const auto named = [](Config& c) { c.root_name = "Start"; };
    const auto no_separators = [](Config& c) { c.separators = Separators::off; };
    // The function buttons are the special case. On the first level they can be hidden only while
    // the tray icon is on and a tray host is there to show it; deeper down the row is there
    // without a host. A request with a command id offers to take that button out of the header
    // instead of hiding the part.
    const Case cases[] = {
        {"title of the main menu", part(MenuPart::title, true, true, true, 0), {}, false, "title0 title1 hide part_settings"},
        {"title with a name", part(MenuPart::title, true, true, true, 0), named, false, "title0 title1 title2 hide part_settings"},
        {"title deeper down", part(MenuPart::title, false, true, true, 1), named, false, "hide part_settings"},
        {"search", part(MenuPart::search, false, true, true, 0), {}, false, "search0 search1 hide part_settings"},
        {"count line", part(MenuPart::count_below, false, true, true, 1), {}, false, "new_folder new_separator hide part_settings"},
        {"count line in an archive", part(MenuPart::count_below, false, true, false, 1), {}, false, "hide part_settings"},
        {"count line without separators", part(MenuPart::count_below, false, true, true, 1), no_separators, false,
         "new_folder hide part_settings"},
        {"buttons, first level without a tray host", part(MenuPart::function_buttons, true, true, true, 0), {}, false,
         "keys0 keys1 part_settings"},
        {"buttons, first level with a tray host", part(MenuPart::function_buttons, true, true, true, 0), {}, true,
         "keys0 keys1 hide part_settings"},
        {"buttons, first level, tray icon off", part(MenuPart::function_buttons, true, true, true, 0),
         [](Config& c) { c.show_tray_icon = false; }, true, "keys0 keys1 part_settings"},
        {"buttons deeper down", part(MenuPart::function_buttons, false, true, true, 2), {}, false, "keys0 keys1 hide part_settings"},
        {"a header button", part(MenuPart::function_buttons, true, true, true, 0, "quit"), {}, true,
         "keys0 keys1 out_of_header:quit part_settings"},
        {"the level", part(MenuPart::position_and_size, false, true, true, 1), {}, false,
         "new_folder new_separator reset_size reset_position part_settings"},
        {"the level, size pinned, in an archive", part(MenuPart::position_and_size, false, false, false, 1), {}, false,
         "reset_position part_settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        // The tray host is passed as a function, not as a value, so the count shows whether the
        // answer was needed. The function refers to locals of this loop round and must not outlive
        // it.
        PartMenuFacts facts{[&] { ++asked; return c.tray_host; }};
        EXPECT_EQ(words(app_menu_items(c.request, app_menu_config(c.adjust), facts)), c.items);
        // What remains after this condition is the first-level menu of the function buttons
        // without a command id. There the count is left open, because the tray icon setting alone
        // may settle the matter.
        if (c.request.part != MenuPart::function_buttons || c.request.command_id || !c.request.title_options_allowed) {
            EXPECT_EQ(asked, 0) << "the tray host is asked only when it decides";
        }
    }
    // The menu of a command that is not in the header has this one item, without the row for the
    // part's settings.
    EXPECT_EQ(words(app_menu_items(HeaderButtonMenuRequest{1, 2, "feedback"}, app_menu_config())), "into_header:feedback");
}

TEST(AppMenuRows, OptionsAreCheckedByTheEffectiveValueAndGrouped) {
    // Items and rows must come from the same request and config, so both steps are tied together
    // here.
    const auto rows_of = [](const PartMenuRequest& request, const Config& config) {
        return row_words(app_menu_rows(request, app_menu_items(request, config), config, false, "Strg"));
    };
    // The command id "pin" brings a row of its own next to the one that hides the title, which is
    // why "Ausblenden" stands twice.
    const PartMenuRequest title{MenuPart::title, true, true, true, 0, "pin", 0, 0};
    EXPECT_EQ(rows_of(title, app_menu_config([](Config& c) { c.root_name = "Start"; })),
              "Pfad, Ordnername, Eigener Name * | Ausblenden, Ausblenden | Einstellungen zu „Titel“ …");
    EXPECT_EQ(rows_of(title, app_menu_config()), "Pfad *, Ordnername | Ausblenden, Ausblenden | Einstellungen zu „Titel“ …");
    // A mode set explicitly wins over the name: the folder name is checked although a root name
    // exists. With the default mode, the name is checked if there is one, otherwise the path.
    EXPECT_EQ(rows_of(title, app_menu_config([](Config& c) { c.title_mode = TitleMode::folder; c.root_name = "x"; })),
              "Pfad, Ordnername *, Eigener Name | Ausblenden, Ausblenden | Einstellungen zu „Titel“ …");
    const PartMenuRequest search{MenuPart::search, false, true, true, 0, std::nullopt, 0, 0};
    // Unlike the title, an automatic search bar position marks neither of the two options.
    EXPECT_EQ(rows_of(search, app_menu_config([](Config& c) { c.search_bar_position = BarPosition::automatic; })),
              "Oben, Unten | Ausblenden | Einstellungen zu „Suche“ …");
    EXPECT_EQ(rows_of(search, app_menu_config([](Config& c) { c.search_bar_position = BarPosition::bottom; })),
              "Oben, Unten * | Ausblenden | Einstellungen zu „Suche“ …");
    const PartMenuRequest level{MenuPart::position_and_size, false, true, true, 1, std::nullopt, 0, 0};
    EXPECT_EQ(rows_of(level, app_menu_config()),
              "Neuer Ordner, Neue Trennlinie | Größe zurücksetzen, Menüposition zurücksetzen | "
              "Einstellungen zu „Position und Größe“ …");
}

TEST(AppMenuRows, ShortcutLettersWithShiftOrTheirControlCharacter) {
    const Config config = app_menu_config();
    const auto items = app_menu_items(ButtonMenuRequest{}, config);  // pin, folder, settings, reset, feedback, restart, quit
    struct Case {
        const char* text;
        std::optional<std::size_t> row;
    };
    // Ctrl with a letter arrives as the letter's code minus 0x40: P is 0x50, so Ctrl+P is 0x10.
    // The rule holds for letters only. The comma is 0x2c, and cutting it to its low five bits
    // would give 0x0c, which must not find the settings row.
    const Case cases[] = {
        {"P", 0}, {"p", 0}, {"\x10", 0}, {",", 2}, {"O", 1}, {"\x0f", 1}, {"b", 4},
        {"\x02", 4}, {"R", 5}, {"\x12", 5}, {"Q", std::nullopt}, {"PP", std::nullopt}, {"", std::nullopt},
        {"\x0c", std::nullopt},  // ",": no letter, no control character
    };
    for (const Case& c : cases) {
        // Printed this way, control characters appear escaped and stay readable in a failure
        // message.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(app_menu_letter_row(items, c.text), c.row);
    }
}

// A button menu hangs below its button with the right edges aligned: 500 + 26 - 200 = 326 and 40 +
// 26 = 66. At y 700 it would end at 876, past 800, so it goes above, to 700 - 150 = 550. If that
// is outside the area as well, it is pushed in: 800 - 150 = 650.
TEST(AppMenuPlace, EachRequestKindFlipsAndClampsInsideTheWorkArea) {
    const WorkArea work{0, 0, 1000, 800};
    struct Case {
        const char* what;
        AppMenuRequest request;
        // Without a work area there are no edges to flip at or clamp to, and the requested point
        // is used as it is.
        std::optional<WorkArea> area;
        bool right_to_left;
        WindowPoint place;
    };
    // The window is 200 × 150 logical at scale 1 unless the case says otherwise.
    const Case cases[] = {
        {"button: below, right edges aligned", ButtonMenuRequest{500, 40, 26, 26, {}}, work, false, {326, 66}},
        {"button, right to left: left edges aligned", ButtonMenuRequest{500, 40, 26, 26, {}}, work, true, {500, 66}},
        {"button near the bottom: above", ButtonMenuRequest{500, 700, 26, 26, {}}, work, false, {326, 550}},
        {"button near the bottom, no room above: clamped up", ButtonMenuRequest{500, 700, 26, 26, {}},
         WorkArea{0, 600, 1000, 200}, false, {326, 650}},
        {"button at the left edge: clamped in", ButtonMenuRequest{10, 40, 26, 26, {}}, work, false, {0, 66}},
        {"part: right and down", PartMenuRequest{MenuPart::title, false, false, false, 0, {}, 300, 200}, work, false, {300, 200}},
        {"part near the right edge: to the left", PartMenuRequest{MenuPart::title, false, false, false, 0, {}, 900, 200}, work,
         false, {700, 200}},
        {"part near the bottom: above", PartMenuRequest{MenuPart::title, false, false, false, 0, {}, 300, 700}, work, false,
         {300, 550}},
        {"part, right to left: left and down", PartMenuRequest{MenuPart::title, false, false, false, 0, {}, 300, 200}, work,
         true, {100, 200}},
        {"part, right to left, near the left edge: to the right",
         PartMenuRequest{MenuPart::title, false, false, false, 0, {}, 50, 200}, work, true, {50, 200}},
        {"header menu near the right edge", HeaderButtonMenuRequest{950.4, 100.5, "quit"}, work, false, {750, 101}},
        {"no area: no flip, no clamp", PartMenuRequest{MenuPart::title, false, false, false, 0, {}, 950, 790}, std::nullopt, false,
         {950, 790}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size is logical and is multiplied by the scale, while the request's coordinates are
        // not. In the check at scale 2 below, the window is 400 wide, so 1000 + 52 - 400 = 652 is
        // clamped to 1000 - 400 = 600.
        EXPECT_EQ(app_menu_position(c.request, c.area, 200, 150, 1.0, c.right_to_left), c.place);
    }
    // Scale 2: the window takes twice the room; larger than the area, the top-left corner wins.
    EXPECT_EQ(app_menu_position(ButtonMenuRequest{1000, 40, 52, 52, {}}, work, 200, 150, 2.0, false), (WindowPoint{600, 92}));
    // Keeping the right and bottom edges inside would put this window at 300 - 400 = -100 and 200
    // - 400 = -200. The left and top limits have to be applied last to end at 0, 0.
    EXPECT_EQ(app_menu_position(PartMenuRequest{MenuPart::title, false, false, false, 0, {}, 500, 500}, WorkArea{0, 0, 300, 200},
                                400, 400, 1.0, false),
              (WindowPoint{0, 0}));
}

}  // namespace
}  // namespace kvn
