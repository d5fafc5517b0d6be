#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "fake_platform.h"
#include "level_ui/level_geometry.h"
#include "level_ui/level_models.h"
#include "levels/level_row.h"
#include "level_ui/line_layout.h"
#include "levels/menu_level.h"
#include "menu_test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

std::vector<std::vector<std::uint32_t>> rows_by_line(const LineLayout& layout) {
    std::vector<std::vector<std::uint32_t>> out;
    for (std::size_t i = 0; i < layout_line_count(layout); ++i) {
        const auto line = *line_of_level(layout, i);
        auto& rows = out.emplace_back();
        for (std::uint32_t k = 0; k < line.count; ++k) rows.push_back(line.first + k * line.stride);
    }
    return out;
}

std::vector<std::int32_t> steps_of(const LineLayout& layout) {
    std::vector<std::int32_t> steps;
    for (std::size_t j = 0; j < layout_step_count(layout); ++j) steps.push_back(*layout_step(layout, j));
    return steps;
}

using Lines = std::vector<std::vector<std::uint32_t>>;

TEST(MenuLineLayout, LinesAndStepsOfEachForm) {
    struct Case {
        const char* what;
        LineLayout layout;
        Lines lines;
        std::vector<std::int32_t> steps;
        float height;
    };
    const std::vector<Case> cases = {
        {"grid, 2 per line", GridLines{5, 2, 10}, {{0, 1}, {2, 3}, {4}}, {0, 1, 2, 2}, 30},
        {"grid, 0 per line counts as 1", GridLines{3, 0, 10}, {{0}, {1}, {2}}, {0, 1, 2, 2}, 30},
        {"grid of 4 lines", GridLines{4, 1, 10}, {{0}, {1}, {2}, {3}}, {0, 1, 2, 3, 3}, 40},
        {"interleaved, 7 rows on 3 lines", InterleavedLines{7, 3, 10}, {{0, 3, 6}, {1, 4}, {2, 5}}, {0, 1, 2, 2}, 30},
        {"interleaved, fewer rows than lines", InterleavedLines{2, 5, 10}, {{0}, {1}}, {0, 1, 1}, 20},
        {"no lines", NoLines{}, {}, {0}, 0},
        {"empty grid", GridLines{0, 1, 10}, {}, {0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rows_by_line(c.layout), c.lines) << c.what;
        EXPECT_EQ(steps_of(c.layout), c.steps) << c.what;
        EXPECT_EQ(layout_lines_height(c.layout), c.height) << c.what;
        EXPECT_FALSE(line_of_level(c.layout, c.lines.size())) << c.what;
        EXPECT_FALSE(layout_step(c.layout, c.steps.size())) << c.what;
    }
}

TEST(MenuLineLayout, RowPlacesFollowTheForm) {
    EXPECT_EQ(layout_row_place(GridLines{5, 2, 10}, 3), (LinePlace{1, 1}));
    EXPECT_EQ(layout_row_place(InterleavedLines{7, 3, 10}, 4), (LinePlace{1, 1}));
    EXPECT_EQ(layout_row_place(InterleavedLines{7, 3, 10}, 6), (LinePlace{0, 2}));
    EXPECT_FALSE(layout_row_place(GridLines{5, 2, 10}, 5));
    EXPECT_FALSE(layout_row_place(NoLines{}, 0));
}

TEST(MenuLineLayout, SeparatorsTakeLinesOfTheirOwn) {
    // e e e | e e --- e | --- Label | e  with 3 entries per line
    const std::vector<char> rows = {'e', 'e', 'e', 'e', 'e', '-', 'e', 'L', 'e'};
    const auto layout = build_stored_lines(
        rows.size(), 3, 25, [&](std::size_t i) { return rows[i] != 'e'; }, [&](std::size_t i) { return rows[i] == 'L'; });
    const std::vector<LinePlace> places = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    EXPECT_EQ(layout.places, places);
    std::vector<float> heights;
    std::vector<float> ys;
    for (const auto& line : layout.lines) {
        heights.push_back(line.height);
        ys.push_back(line.y);
    }
    // An unlabelled separator is half a row high, rounded up; a labelled one a full row.
    EXPECT_EQ(heights, (std::vector<float>{25, 25, 13, 25, 25, 25}));
    EXPECT_EQ(ys, (std::vector<float>{0, 25, 50, 63, 88, 113}));
    // Steps every 25 px down to 138: the last line starting at or above each step.
    EXPECT_EQ(layout.steps, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(layout_lines_height(layout), 138);
}

struct ModelSignals {
    int resets = 0;
    std::vector<QList<int>> changes;

    void watch(QAbstractItemModel& model) {
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) { changes.push_back(roles); });
    }
};

QList<int> roles_named(const QAbstractItemModel& model, std::initializer_list<const char*> names) {
    QList<int> roles;
    const auto all = model.roleNames();
    for (const char* name : names) roles.push_back(all.key(name, -1));
    std::sort(roles.begin(), roles.end());
    return roles;
}

TEST(MenuLevelModels, LineModelsResetTogetherAndRefuseWrites) {
    auto cell = std::make_shared<LineLayoutCell>();
    LinesModel lines(cell);
    LineStepsModel steps(cell);
    ModelSignals line_signals;
    ModelSignals step_signals;
    line_signals.watch(lines);
    step_signals.watch(steps);

    set_line_layout(lines, steps, GridLines{4, 1, 20});
    EXPECT_EQ(line_signals.resets, 1);
    EXPECT_EQ(step_signals.resets, 1);
    EXPECT_EQ(lines.rowCount(), 4);
    EXPECT_EQ(steps.rowCount(), 5);
    const auto roles = lines.roleNames();
    EXPECT_EQ(lines.data(lines.index(2), roles.key("y")).toFloat(), 40);
    EXPECT_EQ(steps.data(steps.index(4), steps.roleNames().key("step")).toInt(), 3);
    EXPECT_FALSE(lines.setData(lines.index(0), 7, roles.key("count")));
    EXPECT_FALSE(steps.data(steps.index(9), Qt::DisplayRole).isValid());
}

// Rows named by their place: "0", "1", …
std::vector<EntryRow> numbered_rows(int count) {
    std::vector<EntryRow> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)].name = QString::number(i);
    return rows;
}

// A line's entries come as its role: a changed row notifies the line that shows it, rows
// still to come show as empty records, and a line past the built rows asks for no row.
TEST(MenuLevelModels, LineEntriesFollowTheirRows) {
    auto cell = std::make_shared<LineLayoutCell>(LineLayoutCell{InterleavedLines{5, 2, 20}});
    EntryRowModel rows;
    rows.reset_rows(numbered_rows(4));
    LinesModel lines(cell, &rows);
    const int role = lines.roleNames().key("entries");
    const auto names = [&](int line) {
        QStringList out;
        for (const QVariant& entry : lines.data(lines.index(line), role).toList()) out << entry.value<EntryRow>().name;
        return out;
    };
    // Column-major: line 0 holds rows 0, 2, 4; row 4 is not built yet.
    EXPECT_EQ(names(0), (QStringList{"0", "2", ""}));
    EXPECT_EQ(names(1), (QStringList{"1", "3"}));

    std::vector<std::pair<int, int>> changed;
    QObject::connect(&lines, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b, const QList<int>& roles) {
                         EXPECT_EQ(roles, QList<int>{role});
                         changed.emplace_back(a.row(), b.row());
                     });
    EntryRow renamed = rows.at(3);
    renamed.name = "drei";
    rows.set_row(3, renamed);
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(names(1), (QStringList{"1", "drei"}));
    changed.clear();
    rows.append_rows(std::vector<EntryRow>(1));
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{0, 1}}));
    // The rows model gone: the lines still answer, with empty records.
    changed.clear();
    lines.show_rows(nullptr);
    EXPECT_EQ(names(0), (QStringList{"", "", ""}));
}

// A hidden level keeps the rows its view may hold, untouched; the rest go, and a line past
// them shows empty records. A level within the kept rows is left alone.
TEST(MenuLevelModels, AHiddenLevelKeepsOnlyItsFirstRows) {
    auto cell = std::make_shared<LineLayoutCell>(LineLayoutCell{GridLines{5000, 1, 24}});
    EntryRowModel rows;
    rows.reset_rows(numbered_rows(5000));
    LinesModel lines(cell, &rows);
    std::vector<std::pair<int, int>> removed;
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int last) { removed.emplace_back(first, last); });
    rows.drop_rows_after(4096);
    EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{4096, 4999}}));
    ASSERT_EQ(rows.size(), 4096u);
    EXPECT_EQ(rows.at(0).name, "0");
    EXPECT_EQ(rows.at(4095).name, "4095");
    const int role = lines.roleNames().key("entries");
    EXPECT_EQ(lines.data(lines.index(4095), role).toList().value(0).value<EntryRow>().name, "4095");
    EXPECT_EQ(lines.data(lines.index(4096), role).toList().value(0).value<EntryRow>().name, "");
    rows.drop_rows_after(4096);
    EXPECT_EQ(removed.size(), 1u);
}

// Scrolling a level touches its scroll bar and first line alone; a changed row its records.
TEST(MenuLevelModels, LevelGeometryNotifiesByGroup) {
    auto cell = std::make_shared<LineLayoutCell>(LineLayoutCell{GridLines{100, 1, 24}});
    EntryRowModel rows;
    std::vector<EntryRow> entries(100);
    for (int i = 0; i < 100; ++i) entries[static_cast<std::size_t>(i)].line = i;
    rows.reset_rows(std::move(entries));
    LinesModel lines(cell, &rows);
    LevelGeometry geometry;
    geometry.set_lines(&lines);
    geometry.set_rows(&rows);
    geometry.set_visible_height(240);
    geometry.set_list_area_height(244);
    geometry.set_content_height(2400);
    geometry.set_selected_row(45);
    geometry.set_access_wanted(true);
    EXPECT_EQ(geometry.line_count(), 100);
    EXPECT_EQ(geometry.entry_count(), 100);
    EXPECT_EQ(geometry.rendered_row_count(), 11);
    EXPECT_EQ(geometry.selected_line().y, 1080);
    EXPECT_EQ(geometry.access_start(), 20);
    EXPECT_EQ(geometry.access_entry_count(), static_cast<std::size_t>(LevelGeometry::access_rows));

    std::map<std::string, int> seen;
    for (auto [name, signal] : std::vector<std::pair<std::string, void (LevelGeometry::*)()>>{
             {"view", &LevelGeometry::view_changed}, {"bar", &LevelGeometry::bar_changed},
             {"selected", &LevelGeometry::selected_changed}, {"access", &LevelGeometry::access_changed}})
        QObject::connect(&geometry, signal, [&seen, key = name] { ++seen[key]; });
    geometry.set_viewport_y(geometry.scrolled(10));
    EXPECT_EQ(geometry.property("viewport_y").toDouble(), -10);
    EXPECT_EQ(seen, (std::map<std::string, int>{{"bar", 1}}));
    geometry.set_viewport_y(geometry.scrolled(30));
    EXPECT_EQ(geometry.first_visible_row(), 1);
    EXPECT_EQ(seen, (std::map<std::string, int>{{"bar", 2}, {"view", 1}}));
    // Never past the end.
    EXPECT_EQ(geometry.scrolled(1e9), -2160);
    EXPECT_EQ(geometry.press_mode(5), 1);
    EXPECT_EQ(geometry.press_mode(243), 2);
    EXPECT_EQ(geometry.press_mode(geometry.thumb_y() + 1), 5);

    seen.clear();
    EntryRow named = rows.at(45);
    named.name = "neu";
    rows.set_row(45, named);
    EXPECT_EQ(geometry.selected_entry().name, "neu");
    EXPECT_EQ(seen, (std::map<std::string, int>{{"access", 1}, {"selected", 1}}));
    // A row outside the accessible window and the selection changes nothing shown.
    seen.clear();
    named = rows.at(95);
    named.name = "fern";
    rows.set_row(95, named);
    EXPECT_TRUE(seen.empty());
}

// A search's rows past the first screen are made when read: without a screen reader the
// geometry reads none of them, with one it reads the 60 around the selection.
TEST(MenuLevelModels, LevelGeometryReadsTheAccessibleRowsOnlyWhenWanted) {
    auto cell = std::make_shared<LineLayoutCell>(LineLayoutCell{GridLines{1000, 1, 24}});
    EntryRowModel rows;
    std::size_t made = 0;
    rows.reset_rows(numbered_rows(20), 1000, [&made](const EntryRowModel&, std::size_t first, std::size_t count) {
        made += count;
        std::vector<EntryRow> out(count);
        for (std::size_t i = 0; i < count; ++i) out[i].name = QString::number(first + i);
        return out;
    });
    LinesModel lines(cell, &rows);
    LevelGeometry geometry;
    geometry.set_lines(&lines);
    geometry.set_rows(&rows);
    geometry.set_selected_row(0);
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(geometry.access_entry_count(), 0u);

    geometry.set_access_wanted(true);
    EXPECT_GE(made, 40u);
    ASSERT_EQ(geometry.access_entry_count(), static_cast<std::size_t>(LevelGeometry::access_rows));
    EXPECT_EQ(geometry.access_entry(59).name, "59");
}

// A model's notices as "reset", "insert a-b", "remove a-b" and "change a-b".
void record_line_notices(QAbstractItemModel& model, std::vector<std::string>& seen) {
    const auto span = [&seen](const char* what, int a, int b) {
        seen.push_back(std::string(what) + " " + std::to_string(a) + "-" + std::to_string(b));
    };
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&seen] { seen.push_back("reset"); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [span](const QModelIndex&, int a, int b) { span("insert", a, b); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [span](const QModelIndex&, int a, int b) { span("remove", a, b); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [span](const QModelIndex& a, const QModelIndex& b) { span("change", a.row(), b.row()); });
}

// A grid's rows, its line models and a view's lines over them, the view's notices recorded.
struct WatchedGrid {
    explicit WatchedGrid(const GridLines& layout)
        // The rows are in before the line models are made over them.
        : cell((rows.reset_rows(std::vector<EntryRow>(layout.total)),
                std::make_shared<LineLayoutCell>(LineLayoutCell{layout}))),
          lines(cell, &rows), steps(cell) {
        shown.set_source(&lines);
        shown.set_view_end(100);
        record_line_notices(shown, seen);
    }
    EntryRowModel rows;
    std::shared_ptr<LineLayoutCell> cell;
    LinesModel lines;
    LineStepsModel steps;
    ShownLines shown;
    std::vector<std::string> seen;
};

// A view's lines follow another folder's lines by rows added or taken at the end and the
// others changed, never by a reset (which would drop the view's rows); a source that goes away
// leaves no lines.
TEST(MenuLevelModels, ShownLinesFollowAnotherSourceWithoutReset) {
    const auto lines_of = [](std::uint32_t count) {
        return std::make_unique<LinesModel>(std::make_shared<LineLayoutCell>(LineLayoutCell{GridLines{count, 1, 24}}));
    };
    auto five = lines_of(5);
    auto three = lines_of(3);
    auto seven = lines_of(7);
    ShownLines shown;
    std::vector<std::string> seen;
    record_line_notices(shown, seen);
    const int y = shown.roleNames().key("y");
    ASSERT_GT(y, 0);

    struct Step {
        LinesModel* source;
        std::vector<std::string> seen;
    };
    for (const Step& step : std::vector<Step>{{five.get(), {"insert 0-4"}},
                                              {three.get(), {"remove 3-4", "change 0-2"}},
                                              {seven.get(), {"insert 3-6", "change 0-2"}},
                                              {seven.get(), {}}}) {
        seen.clear();
        shown.set_source(step.source);
        EXPECT_EQ(seen, step.seen);
        EXPECT_EQ(shown.rowCount(), step.source->rowCount());
    }
    EXPECT_EQ(shown.data(shown.index(6), y).toDouble(), 144);

    // The source's own changes pass through; its new layout is a change of the kept lines.
    seen.clear();
    LineStepsModel steps(seven->cell());
    set_line_layout(*seven, steps, GridLines{2, 1, 24});
    EXPECT_EQ(seen, (std::vector<std::string>{"remove 2-6", "change 0-1"}));
    seen.clear();
    seven.reset();
    EXPECT_EQ(seen, (std::vector<std::string>{"remove 0-1"}));
    EXPECT_EQ(shown.rowCount(), 0);
    EXPECT_FALSE(shown.data(shown.index(0), y).isValid());
}

// A refill of a shown level: its rows' changes reach the lines once, when the refill ends (a
// new layout meanwhile tells every line anyway), and the view takes the new lines a few at a
// time while they come into view, the rest at once. A level's opening takes them all at once.
TEST(MenuLevelModels, ARefillTellsItsLinesOnceAndPacesTheGrowthInView) {
    test::ui_test_application();
    auto cell = std::make_shared<LineLayoutCell>(LineLayoutCell{GridLines{2, 1, 24}});
    EntryRowModel rows;
    rows.reset_rows(std::vector<EntryRow>(2));
    LinesModel lines(cell, &rows);
    LineStepsModel steps(cell);
    int line_changes = 0;
    QObject::connect(&lines, &QAbstractItemModel::dataChanged, [&] { ++line_changes; });
    {
        const HeldLineChanges held(&lines, false);
        rows.insert_rows(1, std::vector<EntryRow>(3));
        rows.remove_rows(0, 1);
        rows.set_places(0, {{0, 0}, {1, 0}});
        EXPECT_EQ(line_changes, 0);
    }
    EXPECT_EQ(line_changes, 1);
    line_changes = 0;
    {
        const HeldLineChanges held(&lines, false);
        rows.insert_rows(0, std::vector<EntryRow>(1));
        set_line_layout(lines, steps, GridLines{5, 1, 24});
    }
    EXPECT_EQ(line_changes, 0);

    ShownLines shown;
    shown.set_source(&lines);
    shown.set_view_end(10);
    std::vector<std::string> inserted;
    QObject::connect(&shown, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int a, int b) {
        inserted.push_back(std::to_string(a) + "-" + std::to_string(b));
    });
    {
        const HeldLineChanges held(&lines, true);
        set_line_layout(lines, steps, GridLines{40, 1, 24});
    }
    EXPECT_EQ(shown.rowCount(), 5 + ShownLines::paced_lines);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (shown.rowCount() < 40 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(inserted, (std::vector<std::string>{"5-6", "7-8", "9-39"}));

    // Growing without a refill (the level opens anew): at once.
    inserted.clear();
    set_line_layout(lines, steps, GridLines{60, 1, 24});
    EXPECT_EQ(inserted, (std::vector<std::string>{"40-59"}));
}

// A refill of a grid of the same shape changes the lines at the end and the ones whose rows
// changed: the lines before the first changed row are never read again (every line in view
// re-bound its row at each file of a paste). Another shape is laid out anew.
TEST(MenuLevelModels, ARefillOfAGridTellsOnlyTheLinesFromItsFirstChangedRow) {
    struct Case {
        const char* what;
        GridLines before;
        std::size_t insert_at;
        GridLines after;
        std::vector<std::string> seen;
    };
    for (const Case& c : std::vector<Case>{
             {"a row in the middle", {10, 1, 24}, 6, {11, 1, 24}, {"insert 10-10", "change 6-10"}},
             {"a row on the last line", {7, 3, 24}, 6, {8, 3, 24}, {"change 2-2", "change 2-2"}},
             {"a new shape", {10, 1, 24}, 6, {11, 2, 24}, {"remove 6-9", "change 0-5"}},
         }) {
        SCOPED_TRACE(c.what);
        WatchedGrid grid(c.before);
        auto& [rows, cell, lines, steps, shown, seen] = grid;
        {
            const HeldLineChanges held(&lines, false);
            rows.insert_rows(c.insert_at, std::vector<EntryRow>(1));
            refill_line_layout(lines, steps, c.after);
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(shown.rowCount(), static_cast<int>(layout_line_count(c.after)));
        EXPECT_EQ(steps.rowCount(), static_cast<int>(layout_step_count(c.after)));
    }
}

// A new layout with its new rows (a search's hits): the lines in view are told once and read
// the new rows then; a grid of the same shape tells only their entries (a view rebound every row
// in view twice, first to the old rows, for each typed letter).
TEST(MenuLevelModels, ANewLayoutWithItsRowsTellsTheLinesInViewOnce) {
    struct Case {
        const char* what;
        GridLines after;
        std::vector<std::string> seen;
        bool entries_only;
    };
    for (const Case& c : std::vector<Case>{
             {"the same shape", {6, 1, 24}, {"remove 6-9", "change 0-5"}, true},
             {"another shape", {6, 2, 24}, {"remove 3-9", "change 0-2"}, false},
         }) {
        SCOPED_TRACE(c.what);
        WatchedGrid grid(GridLines{10, 1, 24});
        auto& [rows, cell, lines, steps, shown, seen] = grid;
        const int entries = shown.roleNames().key("entries");
        std::vector<QString> read;
        bool entries_only = true;
        QObject::connect(&shown, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& a, const QModelIndex&, const QList<int>& roles) {
                             entries_only = entries_only && roles == QList<int>{entries};
                             const auto first = shown.data(a, entries).toList();
                             read.push_back(first.isEmpty() ? QString() : first[0].value<EntryRow>().name);
                         });
        refill_line_layout(lines, steps, c.after, [&] {
            std::vector<EntryRow> hits(6);
            for (auto& hit : hits) hit.name = QStringLiteral("hit");
            rows.reset_rows(std::move(hits));
        });
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(read, std::vector<QString>{QStringLiteral("hit")});
        EXPECT_EQ(entries_only, c.entries_only);
    }
}

// A hidden level whose rows are made ahead: the view takes only the lines its source lets in,
// each raise of the limit brings only the new lines and asks the view to lay them out at once,
// a new layout meanwhile stays within the limit, and lifting it brings the rest.
TEST(MenuLevelModels, ShownLinesTakeOnlyTheLinesTheSourceLetsIn) {
    auto cell = std::make_shared<LineLayoutCell>(LineLayoutCell{GridLines{10, 1, 24}});
    LinesModel lines(cell);
    LineStepsModel steps(cell);
    lines.set_line_limit(0);
    ShownLines shown;
    shown.set_source(&lines);
    EXPECT_EQ(shown.rowCount(), 0);
    std::vector<std::string> seen;
    QObject::connect(&shown, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int a, int b) {
        seen.push_back("insert " + std::to_string(a) + "-" + std::to_string(b));
    });
    QObject::connect(&shown, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
        seen.push_back("change " + std::to_string(a.row()) + "-" + std::to_string(b.row()));
    });
    QObject::connect(&shown, &ShownLines::taken_ahead, [&] { seen.push_back("lay out"); });

    struct Step {
        int limit;
        int lines;  // a new layout of this many lines first, 0 for none
        std::vector<std::string> seen;
    };
    for (const Step& step : std::vector<Step>{{3, 0, {"insert 0-2", "lay out"}},
                                              {4, 0, {"insert 3-3", "lay out"}},
                                              {4, 12, {"change 0-3"}},
                                              {-1, 0, {"insert 4-11", "lay out"}}}) {
        seen.clear();
        if (step.lines > 0) set_line_layout(lines, steps, GridLines{static_cast<std::uint32_t>(step.lines), 1, 24});
        lines.set_line_limit(step.limit);
        EXPECT_EQ(seen, step.seen) << step.limit;
        EXPECT_EQ(shown.rowCount(), step.limit < 0 ? 12 : step.limit);
    }
}

// Spare lines come past the lines the source lets in, each raise of their count bringing only
// the new ones and asking the view to lay them out at once; they have no height and empty
// cells, flagged as spares, and another count of cells changes the ones kept. Another source
// drops them, laid out at once, before its lines come: the view takes the rows of the new lines
// in view from the spares it let go.
TEST(MenuLevelModels, ShownLinesMakeTheSourcesSpareLinesPastItsLines) {
    auto cell = std::make_shared<LineLayoutCell>(LineLayoutCell{GridLines{3, 1, 24}});
    LinesModel lines(cell);
    ShownLines shown;
    shown.set_source(&lines);
    std::vector<std::string> seen;
    record_line_notices(shown, seen);
    QObject::connect(&shown, &ShownLines::taken_ahead, [&] { seen.push_back("lay out"); });
    const QHash<int, QByteArray> roles = shown.roleNames();
    const auto value = [&](int line, const char* role) { return shown.data(shown.index(line), roles.key(role)); };

    struct Step {
        int spares;
        std::uint32_t cells;
        std::vector<std::string> seen;
    };
    for (const Step& step : std::vector<Step>{{1, 1, {"insert 3-3", "lay out"}},
                                              {3, 1, {"insert 4-5", "lay out"}},
                                              {3, 2, {"change 3-5"}},
                                              {4, 2, {"insert 6-6", "lay out"}},
                                              {2, 2, {"remove 5-6"}}}) {
        seen.clear();
        lines.set_spare_lines(step.spares, step.cells);
        EXPECT_EQ(seen, step.seen) << step.spares << " " << step.cells;
        EXPECT_EQ(shown.rowCount(), 3 + step.spares);
    }
    EXPECT_FALSE(value(2, "spare").toBool());
    EXPECT_EQ(value(2, "height").toFloat(), 24.0f);
    EXPECT_TRUE(value(4, "spare").toBool());
    EXPECT_EQ(value(4, "height").toFloat(), 0.0f);
    EXPECT_EQ(value(4, "count").toUInt(), 2u);
    EXPECT_EQ(value(4, "entries").toList().size(), 2);

    LinesModel larger(std::make_shared<LineLayoutCell>(LineLayoutCell{GridLines{40, 1, 24}}));
    seen.clear();
    shown.set_source(&larger);
    EXPECT_EQ(seen, (std::vector<std::string>{"remove 3-4", "lay out", "insert 3-39", "change 0-2"}));
    EXPECT_FALSE(value(4, "spare").toBool());
    EXPECT_EQ(value(4, "height").toFloat(), 24.0f);
}

TEST(MenuLevelModels, ChangedRecordNotifiesOnlyItsChangedFields) {
    App app;
    test::open_test_level(app, "/m", test::menu_listing("/m", {"a", "b", "c"}));
    test::open_test_level(app, "/m/x", test::menu_listing("/m/x", {"d"}));
    auto& model = levels_model(app.menu.levels());
    ASSERT_EQ(model.size(), 2u);
    ModelSignals level_signals;
    level_signals.watch(model);

    app.menu.levels().at(0).selected_row = 1;
    refresh_level_row(app.menu.levels(), 0);
    ASSERT_EQ(level_signals.changes.size(), 1u);
    auto roles = level_signals.changes[0];
    std::sort(roles.begin(), roles.end());
    EXPECT_EQ(roles, roles_named(model, {"selected_row"}));
    EXPECT_EQ(model.data(model.index(0), roles[0]).toInt(), 1);

    // Nothing changed: no notification at all.
    refresh_all_level_rows(app.menu.levels());
    EXPECT_EQ(level_signals.changes.size(), 1u);

    app.menu.levels().record_active_level(1);
    app.menu.levels().at(1).open_row = 0;
    refresh_level_row(app.menu.levels(), 1);
    roles = level_signals.changes.back();
    std::sort(roles.begin(), roles.end());
    EXPECT_EQ(roles, roles_named(model, {"open_row", "is_active"}));

    // The path heading's text is also the title's tooltip.
    app.menu.levels().at(0).path_text = "/home/anna";
    refresh_level_row(app.menu.levels(), 0);
    roles = level_signals.changes.back();
    std::sort(roles.begin(), roles.end());
    EXPECT_EQ(roles, roles_named(model, {"path_text", "title_tooltip"}));
}

TEST(MenuLevelModels, AReplacedRecordsModelsOutliveItsNotification) {
    // A view still holding them would otherwise see them turn null before the new ones arrive.
    LevelsModel model;
    LevelRow first;
    first.lines = std::make_shared<LinesModel>(std::make_shared<LineLayoutCell>());
    const QPointer<QObject> old_lines = first.lines.get();
    model.push_level(std::move(first));
    bool alive_at_notice = false;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&] { alive_at_notice = !old_lines.isNull(); });
    LevelRow second;
    second.lines = std::make_shared<LinesModel>(std::make_shared<LineLayoutCell>());
    ASSERT_TRUE(model.set_level(0, std::move(second)));
    EXPECT_TRUE(alive_at_notice);
    EXPECT_TRUE(old_lines.isNull());
}

TEST(MenuLevelModels, EntryRowPatchNotifiesItsRolesAndTheRecord) {
    EntryRowModel rows;
    rows.reset_rows({EntryRow{}, EntryRow{}});
    ModelSignals signals;
    signals.watch(rows);
    EntryRow marked = rows.at(1);
    marked.marked = true;
    ASSERT_TRUE(rows.set_row(1, marked));
    ASSERT_EQ(signals.changes.size(), 1u);
    auto roles = signals.changes[0];
    std::sort(roles.begin(), roles.end());
    EXPECT_EQ(roles, roles_named(rows, {"marked", "entry"}));
    EXPECT_TRUE(rows.data(rows.index(1), rows.roleNames().key("entry")).value<EntryRow>().marked);
    EXPECT_FALSE(rows.set_row(2, marked));
}

TEST(MenuLevelRow, EmptyLevelShowsItsStatus) {
    App app;
    auto& level = test::open_test_level(app, "/leer", test::menu_listing("/leer", {}));
    const LevelRow row = build_level_row(app.menu.levels(), 0, level);
    EXPECT_EQ(row.row_count, 0);
    EXPECT_EQ(row.lines_height, 0);
    EXPECT_EQ(row.entry_count, 0);
    EXPECT_EQ(row.status_text, "(leer)");
    EXPECT_TRUE(row.is_root);
    EXPECT_EQ(row.rows.get(), level.rows.get());
    EXPECT_EQ(row.lines_model(), level.lines_model.get());
}

TEST(MenuLevelRow, CountsEntriesWithoutSeparators) {
    App app;
    auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", {"a", "--- Teil", "b", "---", "c/"}));
    const LevelRow row = build_level_row(app.menu.levels(), 0, level);
    EXPECT_EQ(row.row_count, 5);
    EXPECT_EQ(row.entry_count, 3);
    EXPECT_EQ(row.folder_count, 1);
}

TEST(MenuLevelRow, EditRowNamesTheEditedEntryOnItsLevelOnly) {
    App app;
    test::open_test_level(app, "/m", test::menu_listing("/m", {"a", "b", "c"}));
    test::open_test_level(app, "/n", test::menu_listing("/n", {"x"}));
    app.menu.levels().start_edit(EditState{"/m/b", 0, 3, {}});
    auto row0 = build_level_row(app.menu.levels(), 0, app.menu.levels().at(0));
    auto row1 = build_level_row(app.menu.levels(), 1, app.menu.levels().at(1));
    EXPECT_EQ(row0.edit_row, 1);
    EXPECT_EQ(row0.edit_select_len, 3);
    EXPECT_EQ(row1.edit_row, -1);
    EXPECT_EQ(row1.edit_select_len, 0);

    // Filtered out: no row, the selection length stays.
    app.menu.levels().at(0).visible = {0, 2};
    row0 = build_level_row(app.menu.levels(), 0, app.menu.levels().at(0));
    EXPECT_EQ(row0.edit_row, -1);
    EXPECT_EQ(row0.edit_select_len, 3);
}

TEST(MenuLevelRow, SearchTextStopsReordering) {
    App app;
    FolderCacheSetup cache_setup;
    cache_setup.platform = std::make_shared<test::FakePlatform>();
    cache_setup.config = std::make_shared<const Config>(config_default_values());
    app.menu.levels().set_folder_cache(FolderCache::create(std::move(cache_setup)));
    app.menu.levels().folder_cache()->manual_orders.write()->orders[PathKey("/m")] = {"b", "a"};
    auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", {"a", "b"}));
    auto row = build_level_row(app.menu.levels(), 0, level);
    EXPECT_TRUE(row.can_reorder);
    EXPECT_TRUE(row.has_manual_order);

    level.search_text = "a";
    row = build_level_row(app.menu.levels(), 0, level);
    EXPECT_FALSE(row.can_reorder);
    EXPECT_FALSE(row.has_manual_order);
}

TEST(MenuLevelRow, FolderRuleWithPatternsFiltersTheLevel) {
    App app;
    Config config = config_default_values();
    FolderFilter blank_rule = test::with_path<FolderFilter>("/m");
    blank_rule.hide = {"  "};
    FolderFilter hiding_rule = test::with_path<FolderFilter>("/n");
    hiding_rule.hide = {"*.bak"};
    config.folder_filter = {blank_rule, hiding_rule};
    test::set_menu_config(app, config);
    test::open_test_level(app, "/m", test::menu_listing("/m", {"a"}));
    test::open_test_level(app, "/n", test::menu_listing("/n", {"a"}));
    EXPECT_FALSE(build_level_row(app.menu.levels(), 0, app.menu.levels().at(0)).filtered);
    EXPECT_TRUE(build_level_row(app.menu.levels(), 1, app.menu.levels().at(1)).filtered);
}

TEST(MenuLevelRow, RowPlaceComesFromBuiltRowsElseTheLayout) {
    App app;
    auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", {"a", "b", "c"}), RowBudget{1});
    EXPECT_TRUE(level.rows->built(0));
    EXPECT_FALSE(level.rows->built(2));
    EXPECT_EQ(row_line_place(level, 0), (LinePlace{0, 0}));
    EXPECT_EQ(row_line_place(level, 2), (LinePlace{2, 0}));
    EXPECT_FALSE(row_line_place(level, 3));
    EXPECT_FALSE(row_line_place(level, -1));
}

TEST(MenuLevelRow, RefreshOfALevelWithoutWindowRowDropsTheRecord) {
    App app;
    test::open_test_level(app, "/m", test::menu_listing("/m", {"a"}));
    app.menu.levels().append_level(new_menu_level("/m/b", 300));
    refresh_level_row(app.menu.levels(), 1);
    refresh_level_row(app.menu.levels(), 7);
    EXPECT_EQ(levels_model(app.menu.levels()).size(), 1u);
    sync_level_rows(app.menu.levels());
    EXPECT_EQ(levels_model(app.menu.levels()).size(), 2u);
    app.menu.levels().drop_levels_from(app.menu.levels().count() - 1);
    sync_level_rows(app.menu.levels());
    EXPECT_EQ(levels_model(app.menu.levels()).size(), 1u);
}

}  // namespace
}  // namespace kvn
