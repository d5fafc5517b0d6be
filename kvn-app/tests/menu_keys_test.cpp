// Keys in the open menu: selection in list, multi-column and grid levels, opening and leaving
// levels, type-ahead search, notice buttons, Escape, Delete, F2 and the Ctrl commands.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <variant>

#include "own_process_support.h"
#include "levels/level_fill.h"
#include "levels/level_layout.h"
#include "undo/undo.h"
#include "levels/level_open.h"
#include "run/run_end.h"
#include "levels/level_search.h"
#include "menu_keys/ctrl_keys.h"
#include "menu_keys/key_codes.h"
#include "menu_keys/menu_keys.h"
#include "menu_level_fixture.h"
#include "stderr_tap.h"
#include "menu_show/menu_show.h"
#include "menus/menus.h"
#include "globals/window_globals.h"
#include "ui_loop_support.h"
#include "../../kvn-platform/tests/clipboard_test_support.h"
#include "../../kvn-platform/tests/platform_test_support.h"
#include "showing_probe.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::level_entries;

std::string k(char32_t key) { return key_char_text(key); }

// How often `line` occurs in `log`.
std::size_t log_count(const std::string& log, std::string_view line) {
    std::size_t count = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
}

class MenuKeys : public test::LevelTest {
protected:
    // Opens level 0 with these names (a name ending in "/" is a folder, "zip:" an archive
    // shown as a folder); every sub-folder is cached empty but for one entry "x".
    MenuLevel& open_names(const std::vector<std::string>& names) {
        std::vector<std::string> plain;
        for (const auto& name : names) plain.push_back(name.starts_with("zip:") ? name.substr(4) + "/" : name);
        auto listing = test::menu_listing(root_, plain, [&](std::vector<MenuEntry>& entries) {
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (names[i].starts_with("zip:")) entries[i].kind = DisplayKind::zip_folder;
        });
        cache_listing(root_, listing.entries, 1);
        for (const auto& name : plain)
            if (name.ends_with('/')) {
                const fs::path folder = root_ / name.substr(0, name.size() - 1);
                cache_listing(folder, level_entries(folder, {"x", "y"}), 1);
            }
        MenuLevel& opened = open_root();
        app().menu.levels().record_active_level(0);
        return opened;
    }

    bool key(char32_t code, bool ctrl = false, bool shift = false) { return key_text(k(code), ctrl, shift); }
    bool key_text(const std::string& text, bool ctrl = false, bool shift = false) {
        const bool handled = app().menu.keys().run_key_command(text, ctrl, shift);
        EXPECT_TRUE(spin_until([&] {
            for (const auto& shown : app().menu.levels().shown())
                if (shown.search_job) return false;
            return true;
        }));
        return handled;
    }
    void type(const std::string& letters) {
        for (char c : letters) key_text(std::string(1, c));
    }
    void select(std::int32_t row, std::size_t index = 0) {
        level(index).selected_row = row;
        app().menu.levels().record_active_level(index);
    }

    // What a test-mode run would have opened or shown ("open" and "reveal" with the file name).
    std::vector<std::string> done() {
        std::vector<std::string> shown;
        for (const auto& action : app().run.recorded_actions) {
            for (const auto& [prefix, word] : {std::pair<std::string_view, std::string>{"würde öffnen: ", "open "},
                                               std::pair<std::string_view, std::string>{"würde zeigen: ", "reveal "}})
                if (action.starts_with(prefix))
                    shown.push_back(word + fs::path(action.substr(prefix.size())).filename().string());
        }
        return shown;
    }
};

// With the drawing application, for the real menu window and the toolkit's clipboard.
class MenuKeysInWindow : public MenuKeys {
protected:
    void SetUp() override {
        test::ui_test_application();
        MenuKeys::SetUp();
    }
};

TEST_F(MenuKeys, ArrowsHomeEndAndPagesMoveTheSelectionPastPlainSeparators) {
    struct Case {
        std::vector<std::string> names;
        std::int32_t from;
        char32_t key;
        std::int32_t to;
    };
    const std::vector<std::string> short_list{"a", "---", "b", "c", "---"};
    const std::vector<std::string> twelve = test::numbered_names(12);
    const Case cases[] = {
        {short_list, -1, menu_key::down, 0},
        {short_list, -1, menu_key::up, 3},      // the last selectable row
        {short_list, 3, menu_key::down, 0},     // past the separator at the end, round to the first
        {short_list, 0, menu_key::down, 2},
        {short_list, 2, menu_key::up, 0},
        {short_list, 0, menu_key::end, 3},
        {short_list, 3, menu_key::home, 0},
        {twelve, 5, menu_key::page_down, 11},   // target 15 is past the end
        {twelve, 0, menu_key::page_down, 10},
        {twelve, 8, menu_key::page_up, 0},
        {twelve, 11, menu_key::page_up, 1},
    };
    for (const Case& c : cases) {
        app_ = make_app(Config{});
        open_names(c.names);
        select(c.from);
        EXPECT_TRUE(key(c.key));
        EXPECT_EQ(level(0).selected_row, c.to) << "from " << c.from << " key " << std::hex << std::uint32_t(c.key);
    }
}

TEST_F(MenuKeys, ShiftArrowsMarkARangeAndPlainArrowsClearIt) {
    open_names({"a", "b", "c", "d"});
    select(1);
    key(menu_key::down, false, true);
    key(menu_key::down, false, true);
    EXPECT_EQ(level(0).marked.size(), 3u);
    key(menu_key::up);
    EXPECT_TRUE(level(0).marked.empty());
    EXPECT_EQ(level(0).selected_row, 2);
}

TEST_F(MenuKeys, ForwardOpensAFolderAndBackLeavesIt) {
    open_names({"a.txt", "f/", "zip:z.zip"});
    select(0);
    EXPECT_TRUE(key(menu_key::right)) << "a file: handled, nothing opens";
    EXPECT_EQ(app().menu.levels().count(), 1u);
    EXPECT_TRUE(key(menu_key::left)) << "the first level cannot be left";
    EXPECT_EQ(app().menu.levels().active_level(), 0u);

    select(1);
    EXPECT_TRUE(key(menu_key::right));
    ASSERT_EQ(app().menu.levels().count(), 2u);
    EXPECT_EQ(app().menu.levels().active_level(), 1u);
    EXPECT_EQ(level(1).selected_row, 0);

    EXPECT_TRUE(key(menu_key::left));
    EXPECT_EQ(app().menu.levels().active_level(), 0u);
    EXPECT_EQ(level(1).selected_row, -1) << "the level stays open without a selection";
    EXPECT_EQ(level(0).selected_row, 1);

    // A menu cascading to the left swaps the two.
    select(2);
    level(0).opens_left = true;
    EXPECT_TRUE(key(menu_key::left));
    ASSERT_EQ(app().menu.levels().count(), 2u);
    EXPECT_EQ(level(1).path, root_ / "z.zip");
    EXPECT_TRUE(done().empty());
}

TEST_F(MenuKeys, AfterAFlipTheKeysKeepTheMenusSide) {
    open_names({"f/"});
    const fs::path f = root_ / "f";
    cache_listing(f, level_entries(f, {"g/", "x"}), 1);
    cache_listing(f / "g", level_entries(f / "g", {"h/", "z"}), 1);
    cache_listing(f / "g" / "h", level_entries(f / "g" / "h", {"y"}), 1);
    for (const bool menu_left : {false, true}) {
        // Level 0's child opens on the menu's side; every deeper level's child finds no room
        // there and turns back. The flags are set again before each key, as a placement would.
        const auto press = [&](char32_t code) {
            for (std::size_t i = 0; i < app().menu.levels().count(); ++i) level(i).opens_left = i == 0 ? menu_left : !menu_left;
            return key(code);
        };
        const char32_t forward = menu_left ? menu_key::left : menu_key::right;
        const char32_t back = menu_left ? menu_key::right : menu_key::left;
        const auto levels = [&] { return app().menu.levels().count(); };
        const auto active = [&] { return app().menu.levels().active_level(); };
        select(0);
        ASSERT_TRUE(press(forward));
        ASSERT_EQ(levels(), 2u);
        EXPECT_TRUE(press(forward));
        ASSERT_EQ(levels(), 3u) << "the folder whose level turns back opens";
        EXPECT_EQ(active(), 2u);
        EXPECT_TRUE(press(forward));
        ASSERT_EQ(levels(), 4u) << "the level that turned back goes deeper with the same key";
        EXPECT_EQ(active(), 3u);
        for (const std::size_t to : {2u, 1u, 0u}) {
            EXPECT_TRUE(press(back));
            EXPECT_EQ(active(), to) << "back goes one level at a time";
        }
    }
}

TEST_F(MenuKeys, LeftAndRightJumpBetweenColumns) {
    open_names(test::numbered_names(10));
    level(0).columns = 3;  // four rows a column
    struct Case {
        std::int32_t from;
        char32_t key;
        std::int32_t to;
    };
    for (const Case c : {Case{1, menu_key::right, 5}, Case{5, menu_key::right, 9}, Case{6, menu_key::right, 9},
                         Case{9, menu_key::right, 9}, Case{5, menu_key::left, 1}, Case{2, menu_key::left, 2}}) {
        select(c.from);
        EXPECT_TRUE(key(c.key));
        EXPECT_EQ(level(0).selected_row, c.to) << c.from;
    }
}

TEST_F(MenuKeys, GridKeysMoveByLinesAndPositions) {
    // Three to a line: 0 1 2 / 3 4 5 / 6 7.
    open_names({"a", "b", "c", "d", "e", "f", "g", "h"});
    app().menu.levels().metrics().entries_per_line = 3;
    rebuild_level_rows(app().menu.levels(), 0, RowBudget::all());
    struct Case {
        std::int32_t from;
        char32_t key;
        bool ctrl;
        std::int32_t to;
    };
    const Case cases[] = {
        {4, menu_key::up, false, 1},       {4, menu_key::down, false, 7},
        {5, menu_key::down, false, 7},     // the last line is shorter: its last entry
        {7, menu_key::down, false, 1},     // round to the first line
        {4, menu_key::right, false, 5},    {5, menu_key::right, false, 5},  // the edge
        {3, menu_key::left, false, 3},     {1, menu_key::page_down, false, 7},
        {7, menu_key::page_up, false, 1},  {-1, menu_key::right, false, 0},
        {-1, menu_key::left, false, 7},
    };
    for (const Case& c : cases) {
        select(c.from);
        EXPECT_TRUE(key(c.key, c.ctrl));
        EXPECT_EQ(level(0).selected_row, c.to) << c.from << " " << std::hex << std::uint32_t(c.key);
    }
    // Control with an arrow moves the entry in its folder's order: two moves there are one
    // undo step; a move that would go round does nothing.
    ASSERT_TRUE(app().menu.undo().steps().empty());
    select(4);
    key(menu_key::down, true);
    key(menu_key::left, true);
    select(7);
    key(menu_key::down, true);
    ASSERT_EQ(app().menu.undo().steps().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ManualOrderStep>(app().menu.undo().steps().back().kind));
    EXPECT_TRUE(done().empty());
}

TEST_F(MenuKeys, ReturnInAGridOpensFoldersButNotArchives) {
    open_names({"f/", "zip:z.zip", "a.txt"});
    app().menu.levels().metrics().entries_per_line = 3;
    rebuild_level_rows(app().menu.levels(), 0, RowBudget::all());
    app().run.test_mode = true;
    select(1);
    EXPECT_TRUE(key(menu_key::line_feed));
    EXPECT_EQ(app().menu.levels().count(), 1u);
    select(2);
    EXPECT_TRUE(key(menu_key::carriage_return));
    select(0);
    EXPECT_TRUE(key(menu_key::line_feed));
    ASSERT_EQ(app().menu.levels().count(), 2u);
    EXPECT_EQ(app().menu.levels().active_level(), 1u);
    EXPECT_EQ(level(1).selected_row, 0);
    EXPECT_EQ(done(), (std::vector<std::string>{"open z.zip", "open a.txt"}));
}

TEST_F(MenuKeys, ReturnOpensWhatIsSelected) {
    open_names({"f/", "a.txt", "g/"});
    app().run.test_mode = true;
    select(-1);
    key(menu_key::line_feed);  // the level's own folder
    select(1);
    key(menu_key::line_feed);
    select(0);
    key(menu_key::line_feed);  // a folder picked by the arrows opens itself, not the folder above it
    EXPECT_EQ(done(), (std::vector<std::string>{"open menu", "open a.txt", "open f"}));

    // Typed to: the folder opens as the next level, no row selected there.
    type("g");
    ASSERT_EQ(level(0).selected_row, 0);
    ASSERT_TRUE(level(0).search_typing);
    key(menu_key::line_feed);
    ASSERT_EQ(app().menu.levels().count(), 2u);
    EXPECT_EQ(level(1).path, root_ / "g");
    EXPECT_EQ(level(1).selected_row, -1);
}

TEST_F(MenuKeys, TypeAheadFollowsTheSearchCycle) {
    open_names({"ab", "abc", "c d", "a b"});
    type("ab");
    EXPECT_EQ(level(0).search_text, "ab");
    EXPECT_TRUE(key(menu_key::tab));
    type("c");
    EXPECT_EQ(level(0).search_text, "c") << "after Tab a letter replaces the text";

    key(menu_key::backspace);
    EXPECT_EQ(level(0).search_text, "");
    type("ab");
    key(menu_key::backspace);
    EXPECT_EQ(level(0).search_text, "a");
    key_text("a", true);  // Ctrl+A
    key(menu_key::backspace);
    EXPECT_EQ(level(0).search_text, "");

    type("a");
    EXPECT_FALSE(key(menu_key::del)) << "Delete edits no typed search";
    EXPECT_EQ(level(0).search_text, "a");
    key(menu_key::space);
    type("b");
    EXPECT_EQ(level(0).search_text, "a b") << "Space while typing is search text";
    key_text("ü");
    EXPECT_EQ(level(0).search_text, "a bü");
    key(menu_key::backspace);
    EXPECT_EQ(level(0).search_text, "a b") << "a whole character goes";

    key(menu_key::escape);
    ASSERT_EQ(level(0).search_text, "");
    EXPECT_EQ(row_names(0), (std::vector<std::string>{"ab", "abc", "c d", "a b"})) << "every row is back";
    EXPECT_TRUE(key_text("\u00A0")) << "white space alone on an empty search";
    EXPECT_EQ(level(0).search_text, "");
    for (char32_t function_key : {menu_key::f10, char32_t{0x85}, char32_t{0x01}}) EXPECT_FALSE(key(function_key));
    EXPECT_FALSE(key_text("q", true)) << "no Ctrl command";
    EXPECT_FALSE(key_text(""));
}

TEST_F(MenuKeys, TabMovesBetweenLevelsWhenNothingIsTyped) {
    open_names({"f/", "a"});
    select(0);
    key(menu_key::right);
    ASSERT_EQ(app().menu.levels().active_level(), 1u);
    key(menu_key::tab);
    EXPECT_EQ(app().menu.levels().active_level(), 0u);
    key(menu_key::tab, false, true);
    EXPECT_EQ(app().menu.levels().active_level(), 1u);
    key(menu_key::backtab);
    EXPECT_EQ(app().menu.levels().active_level(), 0u);
}

TEST_F(MenuKeys, EscapeClearsTheSearchThenClosesTheMenu) {
    open_names({"abc", "abd"});
    show_state(app().menu.showing()).menu_shown = true;
    type("ab");
    // No preview is open (there is no preview window in this program): the page keys move the
    // selection.
    ASSERT_FALSE(app().menu.preview_shown());
    key(menu_key::page_down);
    EXPECT_EQ(level(0).selected_row, 1);
    key(menu_key::end, true);
    key(menu_key::escape);
    EXPECT_EQ(level(0).search_text, "");
    EXPECT_TRUE(app().menu.showing().menu_shown());
    key(menu_key::escape);
    EXPECT_FALSE(app().menu.showing().menu_shown());
    EXPECT_TRUE(app().menu.showing().closed_at());
    EXPECT_TRUE(done().empty());
}


// The search bar's field shows only while a level is searched: Ctrl+S and Ctrl+F open it empty
// for typing, Escape closes it again. Without the bar there is no field to open.
TEST_F(MenuKeys, SearchCommandOpensTheEmptySearchField) {
    for (const bool bar : {true, false}) {
        Config config;
        config.show_search_bar = bar;
        app_ = make_app(std::move(config));
        open_names({"abc", "abd"});
        for (const char* command : {"s", "\x06"}) {
            EXPECT_TRUE(key_text(command, true)) << command;
            EXPECT_EQ(level(0).search_open, bar) << "bar " << bar << " command " << int(command[0]);
            EXPECT_EQ(level_shows_search_row(level(0)), bar);
            key(menu_key::escape);
            EXPECT_FALSE(level(0).search_open);
            EXPECT_EQ(app().menu.showing().menu_shown(), bar) << "the first Escape closes only the field";
            show_state(app().menu.showing()).menu_shown = true;
        }
        type("ab");
        key_text("f", true);
        EXPECT_TRUE(level(0).search_selected) << "a typed text is selected for replacing";
        EXPECT_EQ(level(0).search_text, "ab");
    }
}
TEST_F(MenuKeys, SpaceTogglesThePreviewOfAKeyboardRow) {
    open_names({"a b", "c"});
    app().run.test_mode = true;
    select(1);
    EXPECT_TRUE(key(menu_key::space));
    EXPECT_TRUE(app().menu.preview_shown());
    EXPECT_EQ(app().run.recorded_actions.back(), "würde Vorschau zeigen: " + (root_ / "c").string());
    // The preview follows the selection; Space closes it again.
    key(menu_key::up);
    EXPECT_EQ(app().menu.preview_control().previewed_path(), root_ / "a b");
    EXPECT_TRUE(key(menu_key::space));
    EXPECT_FALSE(app().menu.preview_shown());
    // Space typed into the search text is no preview key.
    type("a");
    key(menu_key::space);
    EXPECT_EQ(level(0).search_text, "a ");
    EXPECT_FALSE(app().menu.preview_shown());
    EXPECT_TRUE(done().empty());
}

// The keys with the real menu window, which shows the focused notice button.
class MenuKeysInTheWindow : public MenuKeys {
protected:
    void SetUp() override {
        test::ui_test_application();  // the one application object of this process that draws
        MenuKeys::SetUp();
    }
};

TEST_F(MenuKeysInTheWindow, F6CyclesTheNoticeButtons) {
    open_names({"a"});
    app().run.test_mode = true;
    auto menu_window = build_menu_window();
    ASSERT_TRUE(menu_window) << menu_window.error();
    app().menu.levels().set_menu_window(*menu_window);
    const MenuWindowModel& window = app().menu.levels().menu_window()->model();
    std::vector<std::int32_t> shown;
    const auto cycle = [&](NoticeAction action, bool shift) {
        level(0).notice_text = "Hinweis";
        level(0).notice_action = action;
        std::vector<std::int32_t> seen;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(key(menu_key::f6, false, shift));
            seen.push_back(app().menu.levels().activity().notice_focus);
            shown.push_back(window.header_focus());
        }
        return seen;
    };
    EXPECT_EQ(cycle(NoticeAction::rating_prompt, false), (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(cycle(NoticeAction::rating_prompt, true), (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_EQ(cycle(NoticeAction::undo, false), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 0, 2, 1, 0, 1, 0, 1}));

    // The focused button runs with Return; Escape only takes the focus away.
    level(0).notice_action = NoticeAction::open;
    level(0).notice_payload = "ziel";
    ASSERT_EQ(app().menu.levels().activity().notice_focus, 1);
    app().run.test_mode = true;
    EXPECT_TRUE(key(menu_key::line_feed));
    EXPECT_EQ(app().run.recorded_actions, (std::vector<std::string>{"würde öffnen: ziel"}));
    key(menu_key::f6);
    EXPECT_TRUE(key(menu_key::escape));
    EXPECT_EQ(app().menu.levels().activity().notice_focus, 0);
    EXPECT_EQ(level(0).notice_text, "Hinweis") << "Escape only took the focus";

    // The rating prompt's second button closes it.
    cycle(NoticeAction::rating_prompt, true);  // ends at 0
    key(menu_key::f6, false, true);
    EXPECT_TRUE(key(menu_key::space));
    EXPECT_EQ(level(0).notice_text, "");

    level(0).notice_text = "Hinweis";
    level(0).notice_action = NoticeAction::none;
    EXPECT_FALSE(key(menu_key::f6)) << "a notice without a button";
}

TEST_F(MenuKeys, DeleteTrashesTheSelectionOrTheMarksAndF2Renames) {
    open_names({"a", "b", "c"});
    // A first Delete asks about the selected entry, or about the marked ones.
    select(1);
    EXPECT_TRUE(key(menu_key::del));
    EXPECT_EQ(level(0).notice_text, "„\u2068b\u2069“ in den Papierkorb? Taste noch einmal drücken");
    key(menu_key::down, false, true);
    type("b");  // a search: Delete would edit it, but marks still go to the trash
    level(0).marked.insert(PathKey(root_ / "b"));
    EXPECT_TRUE(key(menu_key::del));
    EXPECT_EQ(level(0).search_text, "b");
    ASSERT_TRUE(app().menu.keys().trash_question());
    EXPECT_EQ(app().menu.keys().trash_question()->paths, std::vector<fs::path>{root_ / "b"});
    EXPECT_TRUE(key(menu_key::f2));
    app().menu.levels().end_edit();
    EXPECT_FALSE(key(menu_key::f2, false, true));
    EXPECT_FALSE(key(menu_key::f2, true));
    EXPECT_TRUE(done().empty());
    app().menu.levels().end_edit();

    app().menu.keys().ask_trash(TrashQuestion{{root_ / "other"}, std::chrono::steady_clock::now()});
    key(menu_key::del);
    EXPECT_TRUE(app().menu.keys().trash_question()) << "only another key forgets the question";
    key(menu_key::down);
    EXPECT_FALSE(app().menu.keys().trash_question());
}

TEST_F(MenuKeys, AnOpenEditTakesEveryKey) {
    open_names({"a", "b"});
    app().menu.levels().start_edit(EditState{root_ / "a", 0, 1, {}});
    EXPECT_TRUE(key(menu_key::escape));
    EXPECT_FALSE(app().menu.levels().edit()) << "the edited name is dropped";
    app().menu.levels().start_edit(EditState{root_ / "a", 0, 1, {}});
    // Any other key ends the edit (nothing typed: nothing renamed) and does nothing else.
    EXPECT_TRUE(key(menu_key::down));
    EXPECT_FALSE(app().menu.levels().edit());
    EXPECT_EQ(level(0).selected_row, -1);
}

TEST_F(MenuKeysInWindow, TheMenuKeyAsksForTheContextMenuOfTheSelectedRow) {
    open_names({"a", "b"});
    QQuickWindow* window = open_menu_window();
    ASSERT_TRUE(window);
    MenuInteraction& interaction = *app().menu.levels().menu_window()->globals()->menu_interaction;
    const auto window_requests = [&] { return window->property("context_menu_request").toInt(); };
    // The entry actions answer while the window's own context menu is off.
    interaction.set_own_context_menu(false);
    app().menu.keys().on_level_position(0, 40, 10);
    select(-1);
    EXPECT_TRUE(key(menu_key::menu));
    select(1);
    EXPECT_TRUE(key(menu_key::f10, false, true));
    EXPECT_EQ(window_requests(), 0);
    // The window's own one asks the window, for the active level.
    interaction.set_own_context_menu(true);
    EXPECT_TRUE(key(menu_key::menu));
    EXPECT_EQ(window_requests(), 1);
    EXPECT_EQ(window->property("context_menu_level").toInt(), 0);
}

// ---- Ctrl commands ----

TEST_F(MenuKeys, CopyAndCutNameWhatTheyPutOnTheClipboard) {
    app().run.test_mode = true;
    open_names({"Notiz", "Brief", "Liste", "f/"});
    level(0).marked = {PathKey(root_ / "Notiz"), PathKey(root_ / "Liste"), PathKey(root_ / "f")};
    select(-1);
    EXPECT_TRUE(key_text("c", true));
    level(0).marked.clear();
    select(1);
    EXPECT_TRUE(key_text("\x18", true));  // Ctrl+X as its control character
    select(-1);
    EXPECT_FALSE(key_text("c", true)) << "nothing to copy";
    EXPECT_EQ(app().run.recorded_actions,
              (std::vector<std::string>{"würde kopieren: " + (root_ / "Notiz").string(),
                                        "würde kopieren: " + (root_ / "Liste").string(),
                                        "würde kopieren: " + (root_ / "f").string(),
                                        "Meldung: 3 Einträge kopiert – im Dateimanager einfügen",
                                        "würde ausschneiden: " + (root_ / "Brief").string(),
                                        "Meldung: „\u2068Brief\u2069“ ausgeschnitten – im Dateimanager einfügen"}));
    EXPECT_EQ(level(0).notice_text, "„\u2068Brief\u2069“ ausgeschnitten – im Dateimanager einfügen");
}

TEST_F(MenuKeys, CtrlAMarksEveryEntryOnceNoTypedTextIsLeftToSelect) {
    app().run.test_mode = true;
    open_names({"Notiz", "---", "Brief", "f/"});
    EXPECT_TRUE(key_text("a", true));
    EXPECT_EQ(level(0).marked, (std::unordered_set<PathKey>{PathKey(root_ / "Notiz"), PathKey(root_ / "Brief"),
                                                            PathKey(root_ / "f")}))
        << "the divider is no entry to act on";
    EXPECT_TRUE(key_text("c", true));
    EXPECT_EQ(app().run.recorded_actions.back(), "Meldung: 3 Einträge kopiert – im Dateimanager einfügen");

    type("i");  // Notiz, Brief
    ASSERT_TRUE(level(0).marked.empty()) << "typing clears the marks";
    EXPECT_TRUE(key_text("a", true));
    EXPECT_TRUE(level(0).search_selected) << "first the typed text";
    EXPECT_TRUE(level(0).marked.empty());
    EXPECT_TRUE(key_text("a", true));
    EXPECT_EQ(level(0).marked, (std::unordered_set<PathKey>{PathKey(root_ / "Notiz"), PathKey(root_ / "Brief")}))
        << "then the hits alone";
    EXPECT_EQ(level(0).search_text, "i");
}

TEST_F(MenuKeysInWindow, WithoutAnX11ClipboardCopyIsHandledWithoutANotice) {
    open_names({"a"});
    // The drawing application of the tests is not on X11.
    ASSERT_TRUE(open_menu_window());
    ASSERT_FALSE(app().menu.levels().menu_window()->clipboard_usable());
    select(0);
    EXPECT_TRUE(key_text("c", true));
    EXPECT_EQ(level(0).notice_text, "");
}

TEST_F(MenuKeysInWindow, PasteTypesTheClipboardsFirstLineIntoTheSearch) {
    open_names({"abcd", "x"});
    // Without a menu window the paste reads the toolkit's clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("  ab\acd\r\nzweite Zeile"));
    EXPECT_TRUE(key_text("v", true));
    EXPECT_EQ(level(0).search_text, "abcd");
    key_text("a", true);
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(key_text("\x16", true));
    EXPECT_EQ(level(0).search_text, "abcd");
    EXPECT_TRUE(level(0).search_selected);
}

// The count a screen reader reads follows the hits when the searched folder changes; a count
// still waiting after the typing is not shown early.
TEST_F(MenuKeysInWindow, TheHitCountFollowsTheFolderWhileSearched) {
    open_names({"Anton.txt", "Tiefer.txt"});
    ASSERT_TRUE(open_menu_window());
    const MenuWindowModel& window = app().menu.levels().menu_window()->model();
    const auto list = [&](const std::vector<std::string>& names) {
        set_level_listing(app().menu.levels(), 0, test::menu_listing(root_, names));
        EXPECT_TRUE(spin_until([&] { return !level(0).search_job; }));
    };
    type("tief");
    list({"Anton.txt", "Tiefer.txt", "Tiefsee.txt"});
    EXPECT_EQ(window.match_count(), -1);
    ASSERT_TRUE(spin_until([&] { return window.match_count() == 2; }));
    list({"Anton.txt", "Tiefer.txt", "Tiefgang.txt", "Tiefsee.txt"});
    EXPECT_EQ(window.match_count(), 3);
    list({"Anton.txt"});
    EXPECT_EQ(window.match_count(), 0);
}

// The menu window's clipboard as an X11 one whose text is "ab"; its files lie on the test's
// own display.
struct StandInClipboard : MenuClipboard {
    bool usable() const override { return true; }
    QString text() const override { return QStringLiteral("ab"); }
};

TEST_F(MenuKeysInWindow, PasteTakesClipboardFilesOrElseTheText) {
    const auto* display = test::clipboard_test_display();
    if (!display) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    open_names({"abcd"});
    ASSERT_TRUE(open_menu_window());
    app().menu.levels().menu_window()->set_clipboard(std::make_unique<StandInClipboard>());
    ASSERT_TRUE(put_files_on_clipboard({"/m/a", "/m/b c"}, true));
    // Files on the clipboard are pasted into the level's folder (these do not exist: each
    // fails on its own and is logged), and the search takes no text.
    {
        const test::StderrTap tap;
        EXPECT_TRUE(key_text("v", true));
        ASSERT_TRUE(spin_until([&] { return log_count(tap.text(), "/m/b c nicht verschoben nach ") == 1; }))
            << tap.text();
    }
    EXPECT_EQ(level(0).search_text, "");

    // Text alone, offered by another program: read on the worker as files are, the search
    // takes it (the toolkit's clipboard, "ab" here, is not asked).
    if (!test::have_program("xclip")) GTEST_SKIP() << "xclip missing (scripts/setup installs it)";
    test::TempDir dir;
    test::write_file(dir / "text", "xy");
    const auto own = selection_owner_window();
    test::XclipOwner other(display->name(), dir / "text", "UTF8_STRING");
    ASSERT_TRUE(test::wait_for_other_clipboard_owner(own));
    const test::StderrTap tap;
    EXPECT_TRUE(key_text("v", true));
    ASSERT_TRUE(spin_until([&] { return level(0).search_text == "xy"; })) << level(0).search_text;
    EXPECT_EQ(log_count(tap.text(), "nicht verschoben nach"), 0u) << tap.text();
}

TEST_F(MenuKeys, CtrlLettersInEitherCaseOrAsControlCharacters) {
    if (test::ran_in_own_process()) GTEST_SKIP() << "ran in a process of its own";
    open_names({"abc"});
    app().run.test_mode = true;
    type("ab");
    EXPECT_TRUE(key_text("A", true, true));
    EXPECT_TRUE(level(0).search_selected);
    // Without windowing the feedback window cannot be made: asking for it is logged. The
    // settings window is only asked for here (it needs a display).
    QObject::disconnect(&app().menu, &Menus::settings_requested, nullptr, nullptr);
    int settings_asked = 0;
    const auto asked = QObject::connect(&app().menu, &Menus::settings_requested, [&] { ++settings_asked; });
    const std::string ran = test::logged([&] {
        for (const char* text : {"r", "\x02", "P", ",", "\x0f"}) EXPECT_TRUE(key_text(text, true)) << text;
    });
    QObject::disconnect(asked);
    EXPECT_NE(ran.find("Feedback-Fenster nicht verfügbar: keine grafische Oberfläche"), std::string::npos) << ran;
    EXPECT_EQ(settings_asked, 1);
    EXPECT_EQ(ran.find("Noch nicht verfügbar"), std::string::npos) << ran;
    EXPECT_TRUE(take_restart_wish());
    EXPECT_TRUE(app().menu.showing().pinned());
    EXPECT_EQ(done(), (std::vector<std::string>{"open menu"})) << ran;
}

TEST(MenuKeyText, PasteAndControlCharacters) {
    EXPECT_EQ(strip_control_chars("a\x01" "b\x7f" "c\u0085d\u00a0e"), "abcd\u00a0e");
    EXPECT_EQ(pasted_search_text("\t x y \r\nz"), "x y");
    EXPECT_EQ(pasted_search_text("\n"), "");
    // Blank control characters between words separate them; the others go.
    EXPECT_EQ(pasted_search_text("Projekt\tDokument\x01"), "Projekt Dokument");
    EXPECT_EQ(pasted_search_text("a\vb\fc\rd\u0085e\x1b"), "a b c d e");
}

TEST(MenuKeyText, ToolkitKeysBecomeKeyText) {
    EXPECT_EQ(key_event_text(Qt::Key_Down, {}, Qt::NoModifier), "\uF701");
    EXPECT_EQ(key_event_text(Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier), "\n");
    EXPECT_EQ(key_event_text(Qt::Key_Backtab, {}, Qt::ShiftModifier), "\x19");
    EXPECT_EQ(key_event_text(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier), "\x01");
    EXPECT_EQ(key_event_text(Qt::Key_A, {}, Qt::ControlModifier), "a");
    EXPECT_EQ(key_event_text(Qt::Key_Comma, {}, Qt::ControlModifier), ",");
    EXPECT_EQ(key_event_text(Qt::Key_Comma, {}, Qt::NoModifier), "");
    EXPECT_EQ(key_event_text(Qt::Key_Odiaeresis, QStringLiteral("ö"), Qt::NoModifier), "ö");
    EXPECT_EQ(key_event_text(Qt::Key_Shift, {}, Qt::ShiftModifier), "");
}

}  // namespace
}  // namespace kvn
