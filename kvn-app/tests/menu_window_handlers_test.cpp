// The menu window's row, level, key, search and frame signals reach the menu through their
// handlers.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQuickWindow>

#include "levels/level_layout.h"
#include "menu_keys/key_codes.h"
#include "menu_keys/menu_keys.h"
#include "menu_keys/window_handlers.h"
#include "menu_show/menu_show.h"
#include "menu_level_fixture.h"
#include "sort/order_stores.h"
#include "ui_loop_support.h"
#include "showing_probe.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::level_entries;

class WindowHandlers : public test::LevelTest {
protected:
    void SetUp() override {
        // The window test needs the one application object of this process that draws.
        test::ui_test_application();
        LevelTest::SetUp();
    }

    // The listing is cached before the root opens, so the level is filled from these names. Level
    // 0 is then recorded as the active one, which the key presses in these tests act on.
    MenuLevel& open_names(const std::vector<std::string>& names) {
        cache_listing(root_, level_entries(root_, names), 1);
        MenuLevel& opened = open_root();
        app().menu.levels().record_active_level(0);
        return opened;
    }

    // Reduces the marks to bare file names in a set, so a comparison depends neither on the root
    // folder nor on the order of marking.
    std::set<std::string> marked_names() {
        std::set<std::string> names;
        for (const auto& key : level(0).marked) names.insert(fs::path(key.path()).filename().string());
        return names;
    }

    // Whether `body` committed the open rename (a commit ends the edit).
    template <class F>
    int commits(F&& body) {
        // Read before the body runs: without an edit open beforehand the result is 0, so a missing
        // edit afterwards is not mistaken for a commit.
        const bool open = app().menu.levels().edit().has_value();
        std::forward<F>(body)();
        return open && !app().menu.levels().edit() ? 1 : 0;
    }
};

// Level -3 is treated as level 0 while the row is kept as given, and no position turns up under
// level 1.
TEST_F(WindowHandlers, RowCallbacksTakeALevelBelowZeroAsTheFirst) {
    open_names({"a", "b"});
    on_row_activated(app().menu.levels(), -3, 1);
    EXPECT_EQ(level(0).selected_row, 1);
    app().menu.keys().on_row_entered(-3, 0);
    EXPECT_EQ(app().menu.keys().pointer_row(), std::pair(std::size_t{0}, std::int32_t{0}));
    app().menu.keys().on_level_position(-3, 12, 34);
    EXPECT_EQ(app().menu.keys().level_position(0), QPointF(12, 34));
    EXPECT_FALSE(app().menu.keys().level_position(1));
}

TEST_F(WindowHandlers, APointerRestingAfterAKeyPressDoesNotTakeTheSelection) {
    open_names({"a", "b", "c"});
    app().menu.input_state().pointer_moved = true;
    // Down selects row 0 and clears pointer_moved. The enter report that follows therefore updates
    // the pointer's row but leaves the selection with the keyboard.
    ASSERT_TRUE(app().menu.keys().on_key_pressed(key_char_text(menu_key::down), false, false));
    ASSERT_EQ(level(0).selected_row, 0);
    EXPECT_FALSE(app().menu.input_state().pointer_moved) << "a key press resets the pointer's motion";

    app().menu.keys().on_row_entered(0, 2);
    EXPECT_EQ(app().menu.keys().pointer_row(), std::pair(std::size_t{0}, std::int32_t{2}));
    EXPECT_EQ(level(0).selected_row, 0);

    // The same enter report for the same row now selects it; the motion flag alone makes the
    // difference.
    app().menu.input_state().pointer_moved = true;
    app().menu.keys().on_row_entered(0, 2);
    EXPECT_EQ(level(0).selected_row, 2);

    // Leave and enter reports can cross, so a leave counts only if it names the row the pointer is
    // on. Row 1 leaving must not clear row 2.
    app().menu.keys().on_row_left(0, 1);
    EXPECT_TRUE(app().menu.keys().pointer_row()) << "another row's leave report";
    app().menu.keys().on_row_left(0, 2);
    EXPECT_FALSE(app().menu.keys().pointer_row());

    // With a bare modifier key the press is reported as not handled, and the selection stays on
    // row 2.
    app().menu.input_state().bare_modifier_key = true;
    EXPECT_FALSE(app().menu.keys().on_key_pressed(key_char_text(menu_key::down), false, false));
    EXPECT_EQ(level(0).selected_row, 2);
}

TEST_F(WindowHandlers, AnEntryDraggedInsideTheLevelHoversNoRowNorTheOneItIsLetGoOver) {
    open_names({"a", "b", "c"});
    // A timer that was not created yet and one that is stopped both count as no folder waiting to
    // open.
    const auto opening = [&] {
        const auto& timer = app().menu.levels().activity().open_delay_timer;
        return timer && timer->isActive();
    };
    app().menu.input_state().pointer_moved = true;
    app().menu.keys().on_row_entered(0, 1);
    ASSERT_TRUE(opening());
    on_hover_cancelled(app().menu.levels());
    EXPECT_FALSE(opening()) << "the folder row under the drag changed";

    // While the drag is on, entering row 2 neither selects it nor starts the open delay. Ending
    // the drag is not enough to lift this: the row under the pointer stays ignored until
    // pointer_moved is set again.
    app().menu.keys().on_reorder_drag_active(true);
    app().menu.keys().on_row_entered(0, 2);
    EXPECT_EQ(level(0).selected_row, 1);
    EXPECT_FALSE(opening());
    app().menu.keys().on_reorder_drag_active(false);
    app().menu.keys().on_row_entered(0, 2);
    EXPECT_EQ(level(0).selected_row, 1) << "the row the entry was let go over";
    EXPECT_FALSE(opening());

    app().menu.input_state().pointer_moved = true;
    app().menu.keys().on_row_entered(0, 2);
    EXPECT_EQ(level(0).selected_row, 2) << "once the pointer moves again";
}

TEST_F(WindowHandlers, CtrlAndShiftPressesMarkEntries) {
    open_names({"a", "b", "c", "d", "---"});
    struct Press {
        std::int32_t row;
        bool ctrl;
        bool shift;
        std::set<std::string> marks;
    };
    // The presses run one after another on the same level, so the marks of each build on those
    // before. Ctrl on row 1 removes "b" but makes row 1 the anchor, and so Shift on row 3 marks
    // rows 1 to 3. Adding Ctrl to Shift extends up to row 0 and keeps "c" and "d".
    const Press presses[] = {
        {1, false, false, {"b"}},
        {3, true, false, {"b", "d"}},
        {1, true, false, {"d"}},            // unmarked, and the anchor now
        {3, false, true, {"b", "c", "d"}},  // from the anchor
        {0, true, true, {"a", "b", "c", "d"}},
    };
    for (const Press& press : presses) {
        on_row_pressed_with_modifiers(app().menu.levels(), 0, press.row, press.ctrl, press.shift);
        EXPECT_EQ(marked_names(), press.marks) << press.row;
        EXPECT_EQ(level(0).selected_row, press.row);
    }
    // A separator is a plain click: it clears the marks.
    on_row_pressed_with_modifiers(app().menu.levels(), 0, 4, true, false);
    EXPECT_TRUE(level(0).marked.empty());

    // An open rename is only committed.
    app().menu.levels().start_edit(EditState{root_ / "a", 0, 1, {}});
    // The press is used up by the commit: row 2 gets no mark even though Ctrl is held.
    EXPECT_EQ(commits([&] { on_row_pressed_with_modifiers(app().menu.levels(), 0, 2, true, false); }), 1);
    EXPECT_TRUE(level(0).marked.empty());
}

TEST_F(WindowHandlers, AMovedListTopCommitsTheRenameInItsLevel) {
    open_names({"a", "b"});
    app().menu.levels().start_edit(EditState{root_ / "a", 0, 1, {}});
    // Taken as a value before any report, so the first call repeats exactly the stored top and the
    // last one differs from it by 20.
    const float top = app().menu.levels().top_offsets().at(0);
    EXPECT_EQ(commits([&] { on_level_list_top(app().menu.levels(), 0, top); }), 0) << "an unchanged top keeps the rename open";
    // A report for level 2 while only level 0 is open grows the offsets to three, with index 1
    // filled by a default. The rename belongs to level 0, so it stays open.
    EXPECT_EQ(commits([&] { on_level_list_top(app().menu.levels(), 2, 50); }), 0);  // levels not open: defaults fill the gap
    ASSERT_EQ(app().menu.levels().top_offsets().size(), 3u);
    EXPECT_EQ(app().menu.levels().top_offsets()[2], 50);
    EXPECT_TRUE(app().menu.levels().edit());
    EXPECT_EQ(commits([&] { on_level_list_top(app().menu.levels(), 0, top + 20); }), 1);
}

TEST_F(WindowHandlers, ComposedTextShowsInTheActiveLevelsSearchOnly) {
    // Both folders are cached up front, with "f" at row 0, so that opening row 0 by key yields
    // level 1 with its own listing.
    cache_listing(root_, level_entries(root_, {"f/", "a"}), 1);
    cache_listing(root_ / "f", level_entries(root_ / "f", {"x"}), 1);
    open_root();
    open_submenu_by_key(app().menu.levels(), 0, 0, true);
    // Left-over text in the parent level, to show that new composed text also clears it there
    // instead of only appearing in level 1.
    level(0).composition_text = "alt";
    on_composition_text(app().menu.levels(), QStringLiteral("かな"));
    EXPECT_EQ(level(1).composition_text, "かな");
    EXPECT_EQ(level(0).composition_text, "");
    EXPECT_TRUE(level_shows_search_row(level(1)));
    // Empty composed text ends the composition; as nothing was searched for either, the search row
    // disappears again.
    on_composition_text(app().menu.levels(), {});
    EXPECT_FALSE(level_shows_search_row(level(1)));
}

// The signals of the real window markup reach the handlers.
TEST_F(WindowHandlers, TheWindowsSignalsAndKeysReachTheMenu) {
    open_names({"a", "b", "c"});
    QQuickWindow* window = open_menu_window();
    ASSERT_TRUE(window);
    // Set by hand because the window is shown directly here; closing the window at the end has to
    // turn it off again.
    show_state(app().menu.showing()).menu_shown = true;

    window->show();
    window->requestActivate();
    // Qt passes a window's key events to its active focus item, so the keys below would go nowhere
    // before the window is active and has one.
    ASSERT_TRUE(spin_until([&] { return window->isActive() && window->activeFocusItem(); }));

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &down);
    EXPECT_EQ(level(0).selected_row, 0);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QCoreApplication::sendEvent(window, &letter);
    EXPECT_EQ(level(0).search_text, "b");
    EXPECT_TRUE(letter.isAccepted());

    MenuWindowModel& model = app().menu.levels().menu_window()->model();
    // From here on the signals are emitted on the model itself, as the markup would do, and each
    // one must show its effect in the menu at once. This one is a Ctrl click on row 0 of level 0.
    Q_EMIT model.row_clicked_with_modifiers(0, 0, true, false);
    EXPECT_EQ(level(0).marked.size(), 1u);
    Q_EMIT model.anchor_changed(0, 5, 6);
    EXPECT_EQ(app().menu.keys().level_position(0), QPointF(5, 6));
    Q_EMIT model.search_cleared(0);
    EXPECT_EQ(level(0).search_text, "");

    // A double click opens the file when its single click did not.
    Config config = clone_config(*app().run.effective_config);
    // The effective config is const, so a changed clone replaces it. With one-click opening off,
    // the double click is what has to open the file.
    config.open_item_with_one_click = false;
    test::set_menu_config(app(), config);
    // In test mode the open shows up as a text in recorded_actions, which names row 2's file "c".
    app().run.test_mode = true;
    Q_EMIT model.row_opened(0, 2);
    EXPECT_EQ(app().run.recorded_actions, std::vector<std::string>{"würde öffnen: " + (root_ / "c").string()});

    // Goes through the window's own close request, so this checks the way from the window back to
    // the menu: hidden, with a closing time noted.
    window->close();
    EXPECT_FALSE(app().menu.showing().menu_shown()) << "the window's close request closes the menu";
    EXPECT_TRUE(app().menu.showing().closed_at());
    EXPECT_FALSE(window->isVisible());
}

// "Reset order" of an entry's menu: the folder's own order goes, and the level loads again.
TEST_F(WindowHandlers, ResetOrderOfTheEntryMenuDropsTheFoldersOrder) {
    open_names({"a", "b", "c"});
    QQuickWindow* window = open_menu_window();
    ASSERT_TRUE(window);
    FolderCache& cache = *app().menu.levels().folder_cache();
    // The folder needs an order of its own first, otherwise the wait for it to disappear would
    // succeed without any reset.
    ASSERT_TRUE(store_manual_order(cache, root_, OrderList{"c", "a", "b"}));
    // Noted before the signal, since a reload is recognised only by the generation differing from
    // this value.
    const auto loads = level(0).load_generation;

    Q_EMIT app().menu.levels().menu_window()->model().order_reset_requested(0);
    // The event loop has to turn before the result is there, so both the dropped order and the new
    // load are waited for rather than checked at once.
    EXPECT_TRUE(spin_until([&] { return !has_manual_order(cache, root_); }));
    EXPECT_TRUE(spin_until([&] { return level(0).load_generation != loads; })) << "the level loads again";
}

}  // namespace
}  // namespace kvn
