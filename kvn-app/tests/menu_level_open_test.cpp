// Opening, closing and activating levels; selection, hover, clicks and marks of their rows.

#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>

#include <algorithm>
#include <set>

#include "levels/level_open.h"
#include "levels/row_select.h"
#include "menu_level_fixture.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::level_entries;

// The tests call the level functions directly and then read both the levels and the window's row
// model. Level 0 is the root, and the folder at level n's open_row is shown as level n + 1.
class LevelOpen : public test::LevelTest {
protected:
    // root: f1/ g/ a.txt; f1 → f2 → f3 → x; g → y. Everything cached: no worker runs.
    void cache_tree() {
        // The listings go into the cache before open_root(), so that an open_submenu() call has
        // filled its level by the time it returns and a test can check it without turning the
        // event loop.
        cache_listing(root_, level_entries(root_, {"f1/", "g/", "a.txt"}), 1);
        cache_listing(root_ / "f1", level_entries(root_ / "f1", {"f2/"}), 1);
        cache_listing(root_ / "f1/f2", level_entries(root_ / "f1/f2", {"f3/"}), 1);
        cache_listing(root_ / "f1/f2/f3", level_entries(root_ / "f1/f2/f3", {"x"}), 1);
        cache_listing(root_ / "g", level_entries(root_ / "g", {"y"}), 1);
        open_root();
    }
    // In cache_tree() row 0 of levels 0, 1 and 2 is the folder leading further down, so three
    // openings give root, f1, f2 and f3. A failing ASSERT here ends this helper alone; the calling
    // test carries on.
    void open_chain() {
        open_submenu(app().menu.levels(), 0, 0);
        open_submenu(app().menu.levels(), 1, 0);
        open_submenu(app().menu.levels(), 2, 0);
        ASSERT_EQ(app().menu.levels().count(), 4u);
    }
    std::vector<fs::path> level_paths() {
        std::vector<fs::path> paths;
        for (const auto& shown : app().menu.levels().shown()) paths.push_back(shown.path);
        return paths;
    }
};

TEST_F(LevelOpen, AnotherFolderReplacesTheDeeperLevelsAndReusesTheWindowRow) {
    cache_tree();
    open_chain();
    LevelsModel& model = levels_model(app().menu.levels());
    ASSERT_EQ(model.size(), 4u);
    // The signals give the row numbers of their moment. Removing 2 to 3 at once, or 3 and then 2,
    // yields {2, 3}, whereas taking row 2 away twice would yield {2}.
    std::set<int> removed, changed;
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) removed.insert(row);
    });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int row = from.row(); row <= to.row(); ++row) changed.insert(row);
                     });

    // Row 1 of the root is g. Row 1 of the model stood for f1 and is rewritten for g, while the
    // rows of f2 and f3 go.
    open_submenu(app().menu.levels(), 0, 1);
    EXPECT_EQ(level_paths(), (std::vector<fs::path>{root_, root_ / "g"}));
    EXPECT_EQ(removed, (std::set<int>{2, 3}));
    EXPECT_EQ(inserted, 0) << "the row of level 1 is overwritten, not removed and added again";
    EXPECT_TRUE(changed.contains(1));
    EXPECT_EQ(model.size(), 2u);
    EXPECT_EQ(level(0).open_row, 1);

    // The open row again: the level is not loaded a second time.
    const std::uint64_t generation = level(1).load_generation;
    open_submenu(app().menu.levels(), 0, 1);
    EXPECT_EQ(level(1).load_generation, generation);

    // Files and rows out of range open nothing.
    for (std::int32_t row : {2, 3, -1}) {
        // Row 2 is a.txt, 3 lies just past the three root rows and -1 stands for no row. The open
        // g has to survive too: such a row does not close what is already there.
        open_submenu(app().menu.levels(), 0, row);
        EXPECT_EQ(level_paths(), (std::vector<fs::path>{root_, root_ / "g"})) << row;
    }
}

// After closing, the model may hold one row more than there are open levels: here one level and
// two rows. The next opening takes that spare row.
TEST_F(LevelOpen, AFolderOpenedAfterAClosedLevelRebindsItsHiddenWindowRow) {
    cache_tree();
    open_submenu(app().menu.levels(), 0, 0);
    close_levels_after(app().menu.levels(), 0, false);
    LevelsModel& model = levels_model(app().menu.levels());
    // Counting starts after f1 was opened and closed, so the row inserted for f1 is not part of
    // it.
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });

    open_submenu(app().menu.levels(), 0, 1);
    EXPECT_EQ(level_paths(), (std::vector<fs::path>{root_, root_ / "g"}));
    EXPECT_EQ(inserted, 0) << "the hidden row is rebound, not made again";
    ASSERT_EQ(model.size(), 2u);
    // The spare row is hidden by its loading flag, so the flag has to be off again once g is
    // bound. The row count of 1 is g's single entry y.
    EXPECT_FALSE(model.at(1).loading);
    EXPECT_EQ(model.at(1).row_count, 1);
    EXPECT_EQ(model.at(1).rows, level(1).rows);

    // A sync of the window rows with the levels drops the hidden one.
    close_levels_after(app().menu.levels(), 0, false);
    sync_level_rows(app().menu.levels());
    EXPECT_EQ(model.size(), 1u);
}

TEST_F(LevelOpen, ClosingBeforeTheActiveLevelMovesTheKeyboardBack) {
    cache_tree();
    open_chain();
    set_active_level(app().menu.levels(), 2);
    // Levels 0 and 1 lie above the active level 2, and each selects the row its child was opened
    // from. Level 3 lies deeper and has no selection.
    for (std::size_t n = 0; n < 2; ++n) EXPECT_EQ(level(n).selected_row, level(n).open_row) << "parents show their open row";
    EXPECT_EQ(level(3).selected_row, -1);

    // Closes levels 1 to 3, the active level 2 among them. The keyboard moves to level 0, the
    // deepest one left, whose open_row returns to -1.
    close_levels_after(app().menu.levels(), 0, false);
    EXPECT_EQ(app().menu.levels().active_level(), 0u);
    EXPECT_EQ(level(0).open_row, -1);
    ASSERT_EQ(levels_model(app().menu.levels()).size(), 2u) << "the first closed level's row stays for the next opening";
    EXPECT_TRUE(levels_model(app().menu.levels()).at(1).loading) << "and is hidden";
    EXPECT_FALSE(levels_model(app().menu.levels()).at(0).open_row_clicked);

    set_active_level(app().menu.levels(), 5);
    EXPECT_EQ(app().menu.levels().active_level(), 0u) << "no level 5 is open";
}

TEST_F(LevelOpen, TheOpenDelayFollowsTheLastHoveredRow) {
    cache_tree();
    // Both hovers happen without a turn of the event loop between them, so the delay for f1 cannot
    // run out first. If it still opened f1, the count would be 2 as well, which is why the path is
    // checked afterwards.
    hover_row(app().menu.levels(), 0, 0);
    hover_row(app().menu.levels(), 0, 1);  // before the first delay ran out
    ASSERT_TRUE(spin_until([&] { return app().menu.levels().count() == 2; }));
    EXPECT_EQ(level(1).path, root_ / "g");

    hover_row(app().menu.levels(), 0, 2);  // a file closes what is open deeper
    ASSERT_TRUE(spin_until([&] { return app().menu.levels().count() == 1; }));
}

TEST_F(LevelOpen, AnArchiveOpensOnHover) {
    cache_listing(root_,
                  test::menu_listing(root_, {"pack.zip", "inside/"},
                                     [](std::vector<MenuEntry>& entries) {
                                         // A listed name can show a folder by its trailing slash
                                         // but not an archive, so the kind of pack.zip is set by
                                         // hand, as is the flag that puts the folder inside into
                                         // an archive.
                                         entries[0].kind = DisplayKind::zip_folder;
                                         entries[1].in_archive = 1;
                                     })
                      .entries,
                  1);
    cache_listing(root_ / "pack.zip", level_entries(root_ / "pack.zip", {"x"}), 1);
    cache_listing(root_ / "inside", level_entries(root_ / "inside", {"y"}), 1);
    open_root();

    // Nothing is dragged into the menu from outside yet: both open on hover.
    for (const std::int32_t row : {0, 1}) {
        // Back to one level before each round, so that the count of 2 comes from this row and not
        // from the round before.
        close_levels_after(app().menu.levels(), 0, false);
        // The selection is set by hand and the end of the delay is called directly, so no timer
        // has to run. The call opens the row it was given if that row is still selected; the last
        // case passes row 0 while row 1 is selected.
        level(0).selected_row = row;
        open_delay_elapsed(app().menu.levels(), 0, row);
        EXPECT_EQ(app().menu.levels().count(), 2u) << "row " << row;
    }
    // Not the selected row any more: nothing happens.
    close_levels_after(app().menu.levels(), 0, false);
    level(0).selected_row = 1;
    open_delay_elapsed(app().menu.levels(), 0, 0);
    EXPECT_EQ(app().menu.levels().count(), 1u);
}

TEST_F(LevelOpen, ShiftMarksRunFromTheirAnchor) {
    cache_listing(root_, level_entries(root_, {"a", "b", "c", "d"}), 1);
    open_root();
    // Reads level(0).rows anew at each call, so the marks are those after the latest change.
    const auto marked_rows = [&] {
        std::vector<bool> marks;
        for (std::size_t row = 0; row < level(0).rows->size(); ++row) marks.push_back(level(0).rows->at(row).marked);
        return marks;
    };

    level(0).selected_row = 1;
    mark_row_range(app().menu.levels(), 0, 1, true);
    EXPECT_EQ(level(0).mark_anchor, root_ / "b");
    EXPECT_EQ(marked_rows(), (std::vector<bool>{false, true, false, false}));

    level(0).selected_row = 3;
    // The range runs from the anchor to the row passed: from b in row 1 to row 3. Row 2 gets its
    // mark although it was never passed itself.
    mark_row_range(app().menu.levels(), 0, 3, true);
    EXPECT_EQ(level(0).mark_anchor, root_ / "b") << "extending again keeps the anchor";
    EXPECT_EQ(marked_rows(), (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(levels_model(app().menu.levels()).at(0).has_marked);

    level(0).selected_row = 2;
    // With false the marks of rows 1 and 3 go as well, not just that of the row passed, and the
    // anchor moves from b to c.
    mark_row_range(app().menu.levels(), 0, 2, false);
    EXPECT_EQ(level(0).mark_anchor, root_ / "c");
    EXPECT_EQ(marked_rows(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(levels_model(app().menu.levels()).at(0).has_marked);
}

// --- clicks and hover --------------------------------------------------------------------

class RowClicks : public test::LevelTest {
protected:
    // Each call makes a new app, so a test can loop over configurations and starts with an empty
    // record each time. References into the levels of the previous app must not be used after it.
    void show(Config config, const std::vector<std::string>& names) {
        app_ = make_app(std::move(config));
        cache_listing(root_, level_entries(root_, names), 1);
        for (const auto& name : names) {
            if (name.ends_with('/')) {
                // The slash is cut off because "f/" and "f" are different paths: the listing has
                // to be stored under the path by which the level is opened.
                const fs::path folder = root_ / name.substr(0, name.size() - 1);
                cache_listing(folder, level_entries(folder, {"x"}), 1);
            }
        }
        open_root();
        app().run.test_mode = true;  // what would be opened is recorded
    }

    // The names of what was opened, in order.
    std::vector<std::string> opened() {
        std::vector<std::string> names;
        // Actions with another prefix are skipped. The cut is as long as the same literal in
        // bytes, so the umlauts do not shift it, and what remains is a path of which the last part
        // is kept.
        for (const auto& action : app().run.recorded_actions)
            if (action.starts_with("würde öffnen: "))
                names.push_back(fs::path(action.substr(std::string_view("würde öffnen: ").size())).filename().string());
        return names;
    }
};

TEST_F(RowClicks, OneClickOpensFilesAsConfigured) {
    struct Case {
        const char* what;
        bool one_click;
        TextList extensions;
        std::vector<std::string> opened;
    };
    // An empty extension list with one click on lets both files open, while {"txt"} holds back
    // b.pdf. With one click off a click still selects the row, so row 1 is selected in each case.
    const std::vector<Case> cases = {
        {"every extension", true, {}, {"a.txt", "b.pdf"}},
        {"only txt", true, {"txt"}, {"a.txt"}},
        {"one click off", false, {}, {}},
    };
    for (const Case& c : cases) {
        Config config;
        config.open_item_with_one_click = c.one_click;
        config.open_item_with_one_click_extensions = c.extensions;
        show(std::move(config), {"a.txt", "b.pdf"});
        // The two clicks follow each other at once and may both open, since the guard against
        // double opening looks at the entry and not at the time alone.
        activate_row_by_pointer(app().menu.levels(), 0, 0);
        activate_row_by_pointer(app().menu.levels(), 0, 1);
        EXPECT_EQ(opened(), c.opened) << c.what;
        EXPECT_EQ(level(0).selected_row, 1) << c.what;
    }
}

TEST_F(RowClicks, TheSameEntryOpensOnceWithinTheGuardAndNotWhileItStarts) {
    show(Config{}, {"a.txt", "tool"});
    activate_row_by_pointer(app().menu.levels(), 0, 0);
    activate_row_by_pointer(app().menu.levels(), 0, 0);
    EXPECT_EQ(opened(), std::vector<std::string>{"a.txt"});
    // last_opened is cleared while the event loop turns, and with it the guard ends. The ten
    // seconds are only the longest wait.
    ASSERT_TRUE(spin_until([&] { return !app().menu.levels().activity().last_opened; }, std::chrono::seconds(10)));
    activate_row_by_pointer(app().menu.levels(), 0, 0);
    EXPECT_EQ(opened(), (std::vector<std::string>{"a.txt", "a.txt"}));

    // The start is set by hand, so no program has to run. The entry last opened is a.txt, so it is
    // the pending start and not the guard that holds tool back.
    app().menu.levels().set_pending_start(root_ / "tool");
    activate_row_by_pointer(app().menu.levels(), 0, 1);
    EXPECT_EQ(opened(), (std::vector<std::string>{"a.txt", "a.txt"})) << "its program is still starting";
}

TEST_F(RowClicks, AClickedFolderStaysOpenUntilClickedAgain) {
    for (const bool open_dir : {false, true}) {
        Config config;
        config.open_dir_with_one_click = open_dir;
        show(std::move(config), {"f/", "g/", "a.txt"});
        // The click opens f as level 1 in both rounds. Whether f itself is also opened, and so
        // recorded, depends on open_dir.
        activate_row_by_pointer(app().menu.levels(), 0, 0);
        ASSERT_EQ(app().menu.levels().count(), 2u);
        EXPECT_EQ(opened(), open_dir ? std::vector<std::string>{"f"} : std::vector<std::string>{});
        EXPECT_TRUE(level(0).open_row_clicked);

        hover_row(app().menu.levels(), 0, 1);
        EXPECT_EQ(level(0).selected_row, 1);
        // Taken by reference because the timer may not exist yet: the check after the second hover
        // then sees a timer made in the meantime.
        const auto& timer = app().menu.levels().activity().open_delay_timer;
        EXPECT_FALSE(timer && timer->isActive()) << "the clicked level stays";

        // The second click does not close f. It takes back open_row_clicked, after which hovering
        // g starts the delay again.
        activate_row_by_pointer(app().menu.levels(), 0, 0);
        EXPECT_EQ(level(1).path, root_ / "f");
        EXPECT_FALSE(level(0).open_row_clicked);
        hover_row(app().menu.levels(), 0, 1);
        EXPECT_TRUE(timer && timer->isActive()) << "hovering cascades again";
    }
}

TEST_F(RowClicks, ADividerFoldsItsSectionAndOpensNothing) {
    // A divider with a title can be folded, one of dashes alone cannot: clicking it leaves
    // folded() without its path.
    show(Config{}, {"10 --- Bilder", "a.txt", "-----", "b.txt"});
    // The plain divider first: folding the section changes which rows are shown.
    activate_row_by_pointer(app().menu.levels(), 0, 2);
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(app().menu.levels().folded().contains(root_ / "-----"));
    activate_row_by_pointer(app().menu.levels(), 0, 0);
    EXPECT_TRUE(app().menu.levels().folded().contains(root_ / "10 --- Bilder"));
    EXPECT_EQ(level(0).selected_row, 0);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(app().menu.levels().count(), 1u);
}

TEST_F(RowClicks, APlainClickClearsTheMarks) {
    show(Config{}, {"a.txt", "b.txt", "c.txt"});
    // Marks are given by path, and the rows show them through their marked flag, so both are
    // checked before and after the click.
    set_level_marks(app().menu.levels(), 0, {PathKey(root_ / "a.txt"), PathKey(root_ / "c.txt")});
    EXPECT_TRUE(level_has_marked_entries(app().menu.levels(), 0));
    EXPECT_TRUE(level(0).rows->at(2).marked);
    activate_row_by_pointer(app().menu.levels(), 0, 1);
    EXPECT_FALSE(level_has_marked_entries(app().menu.levels(), 0));
    EXPECT_FALSE(level(0).rows->at(0).marked);
    EXPECT_FALSE(level(0).rows->at(2).marked);
    // The clicked row is not marked, yet it becomes the anchor.
    EXPECT_EQ(level(0).mark_anchor, root_ / "b.txt");
    // Level 7 is not open; asking about it answers false.
    EXPECT_FALSE(level_has_marked_entries(app().menu.levels(), 7));
}

// --- in the real window ---------------------------------------------------------------------

class LevelOpenInTheWindow : public LevelOpen {
protected:
    void SetUp() override {
        // Comes before the base set-up because Qt needs its application object before windows and
        // items are made.
        test::ui_test_application();  // the one application object of this process that draws
        LevelOpen::SetUp();
    }

    // The entry cells the window shows for level `index`, with the names they show.
    static std::vector<std::pair<QQuickItem*, std::string>> shown_cells(QQuickWindow& window, int index) {
        std::vector<std::pair<QQuickItem*, std::string>> cells;
        // Walks the item tree breadth first. The list grows during the walk, so the outer loop
        // goes by index; iterators would become invalid when it reallocates.
        std::vector<QQuickItem*> items{window.contentItem()};
        for (std::size_t i = 0; i < items.size(); ++i)
            for (QQuickItem* child : items[i]->childItems()) items.push_back(child);
        for (QQuickItem* item : items) {
            // The cells are recognised by their show_tip method with two untyped parameters. If
            // its name or parameters change in the QML, this search finds no cells and the tests
            // using it fail.
            if (item->metaObject()->indexOfMethod("show_tip(QVariant,QVariant)") < 0) continue;
            const auto* level = item->property("level").value<QQuickItem*>();
            if (!level || level->property("level_index").toInt() != index) continue;
            cells.emplace_back(item, item->property("entry").value<EntryRow>().name.toStdString());
        }
        return cells;
    }
    static std::vector<std::string> shown_names(QQuickWindow& window, int index) {
        std::vector<std::string> names;
        for (const auto& cell : shown_cells(window, index)) names.push_back(cell.second);
        // The order of child items need not be the order on the screen, above all once cells are
        // reused. The names are therefore sorted, and the expected lists have to be sorted too.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(LevelOpenInTheWindow, ASiblingsFolderRebindsTheShownRowsWithoutAnEmptyLevelBetween) {
    // b is cached; c is read by a worker that answers before a loading level would show.
    cache_listing(root_, level_entries(root_, {"a/", "b/", "c/"}), 1);
    cache_listing(root_ / "a", level_entries(root_ / "a", {"a1", "a2", "a3"}), 1);
    cache_listing(root_ / "b", level_entries(root_ / "b", {"b1", "b2", "b3"}), 1);
    for (const char* name : {"c1", "c2", "c3"}) test::write_file(root_ / "c" / name, "");
    // With a minute until a loading level is revealed, the worker's answer for c comes first even
    // on a slow machine.
    app().menu.levels().activity().load_timings.reveal = std::chrono::minutes(1);
    open_root();
    QQuickWindow* window = open_menu_window();
    ASSERT_TRUE(window);
    window->show();
    open_submenu(app().menu.levels(), 0, 0);
    ASSERT_TRUE(spin_until([&] { return shown_names(*window, 1) == std::vector<std::string>{"a1", "a2", "a3"}; }));

    LevelsModel& model = levels_model(app().menu.levels());
    const int lines_role = model.roleNames().key("lines");
    const int loading_role = model.roleNames().key("loading");
    bool shown_empty = false;
    // Looks at the row at each change signal, because an empty level could come and go within one
    // call and a look afterwards would miss it.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         // A signal covers a range of rows: 0 to 2 includes level 1, 2 to 3 does
                         // not.
                         if (from.row() > 1 || to.row() < 1) return;
                         const QModelIndex at = model.index(1);
                         const auto* lines = qobject_cast<QAbstractItemModel*>(model.data(at, lines_role).value<QObject*>());
                         // A row that is loading is hidden and may be without lines. One that is
                         // not loading and has none would be seen as an empty level.
                         if (!model.data(at, loading_role).toBool() && (!lines || lines->rowCount() == 0))
                             shown_empty = true;
                     });
    const struct {
        std::int32_t row;
        std::vector<std::string> names;
    } siblings[] = {{1, {"b1", "b2", "b3"}}, {2, {"c1", "c2", "c3"}}};
    for (const auto& sibling : siblings) {
        // A QPointer becomes null when its item is deleted, so a new cell at the same address is
        // not taken for a kept one.
        std::vector<QPointer<QQuickItem>> before;
        for (const auto& cell : shown_cells(*window, 1)) before.emplace_back(cell.first);
        shown_empty = false;
        open_submenu(app().menu.levels(), 0, sibling.row);
        ASSERT_TRUE(spin_until([&] { return shown_names(*window, 1) == sibling.names; })) << sibling.names[0];
        EXPECT_FALSE(shown_empty) << sibling.names[0];
        std::size_t made = 0;
        // Counts the cells that were not there before the switch. The folders have three entries
        // each, so the old cells are exactly enough; a longer sibling would need new ones.
        for (const auto& cell : shown_cells(*window, 1))
            made += std::none_of(before.begin(), before.end(), [&](const auto& kept) { return kept == cell.first; });
        EXPECT_EQ(made, 0u) << sibling.names[0] << ": the rows are rebound, not made again";
    }
}

}  // namespace
}  // namespace kvn
