// The preview window in the program's own hands: moving and resizing it by its strips (and
// the size it remembers), its buttons, and its styled text that reaches no network.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "preview_host_fake.h"
#include "preview_window/preview_control.h"
#include "preview_window/preview_drag.h"
#include "preview_window/preview_model.h"
#include "preview_window/preview_rows.h"
#include "preview_window/preview_window.h"
#include "run/run_state.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "zip_test_archive.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

struct DragCase {
    const char* name;
    int edges;
    double scale;
    double dx, dy;  // logical pointer travel
    double width, height;  // logical size after
    std::optional<std::pair<int, int>> pending;  // where the origin goes, physical
};

// Start: the window at (1000, 100) physical, 600 × 400 logical.
TEST(PreviewDragSteps, ResizesKeepTheMinimumAndTheOppositeSide) {
    const DragCase cases[] = {
        {"right edge grows", drag_edge_right, 1, 50, 0, 650, 400, std::nullopt},
        {"left edge past the minimum", drag_edge_left, 1, 500, 0, 320, 400, std::pair{1280, 100}},
        {"left edge grows to the left", drag_edge_left, 1, -100, 0, 700, 400, std::pair{900, 100}},
        {"top-left corner", drag_edge_left | drag_edge_top, 1, -20, -30, 620, 430, std::pair{980, 70}},
        {"bottom at scale 2 keeps 240 logical", drag_edge_bottom, 2, 0, -1000, 600, 240, std::nullopt},
        {"right at scale 2 keeps 320 logical", drag_edge_right, 2, -1000, 0, 320, 400, std::nullopt},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<double, double> at{1000, 100};
        const PreviewDrag drag =
            start_preview_drag(c.edges, offset_preview_position(at, 300, 200, c.scale), at, 600, 400, c.scale);
        const PreviewDragStep step =
            preview_drag_step(drag, offset_preview_position(at, 300 + c.dx, 200 + c.dy, c.scale), at, c.scale);
        ASSERT_TRUE(step.size);
        EXPECT_DOUBLE_EQ(step.size->first, c.width);
        EXPECT_DOUBLE_EQ(step.size->second, c.height);
        EXPECT_EQ(step.pending_position, c.pending);
        EXPECT_FALSE(step.move_to);
    }
}

TEST(PreviewDragSteps, AMoveFollowsThePointerOnTheScreen) {
    const PreviewDrag drag = start_preview_drag(0, offset_preview_position({1000, 100}, 100, 20, 2), {1000, 100}, 480, 560, 2);
    // The window has moved meanwhile: the pointer's window point is taken from where it is now.
    const PreviewDragStep step = preview_drag_step(drag, offset_preview_position({1040, 90}, 90, 25, 2), {1040, 90}, 2);
    ASSERT_TRUE(step.move_to);
    EXPECT_EQ(*step.move_to, (std::pair{1000 + 40 - 20, 100 - 10 + 10}));
    EXPECT_FALSE(step.size);
    EXPECT_TRUE(preview_drag_resized(drag, 480.5, 560, 2));
    EXPECT_FALSE(preview_drag_resized(drag, 480.2, 560.2, 2));
}

class PreviewWindowRun : public testing::Test {
protected:
    void SetUp() override {
        test::ui_test_application();
        run_.test_mode = true;
        run_.replace_raw_config(default_config());
        test::write_file(dir_ / "a.txt", "eins\nzwei\n");
        host_.placement.menus_left = 100;
        host_.placement.menus_right = 400;
        host_.placement.anchor = std::pair{100.0, 300.0};
        host_.placement.work_area = ScreenRect{0, 0, 1920, 1080};
    }

    // The window, once its build over several turns is done.
    QQuickWindow* made_window(const PreviewControl& control) {
        if (!loop_.run_until([&] { return control.window() != nullptr; })) return nullptr;
        return control.window()->window();
    }

    test::UiLoop loop_;
    test::TempDir dir_{"kvn-preview-window"};
    RunState run_;
    test::FakePreviewHost host_;
};

TEST_F(PreviewWindowRun, AResizeFromTheLeftKeepsTheRightSideAndIsRemembered) {
    PreviewControl control(run_, host_, nullptr, nullptr);
    control.show_preview(0, dir_ / "a.txt");
    QQuickWindow* window = made_window(control);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(loop_.run_until([&] { return window->isVisible() && window->width() == 480; }));
    const QPoint before = window->position();
    // Pressed on the left strip, 100 px to the right: 100 px narrower, its right side stays.
    control.drag_started(drag_edge_left, 2, 300);
    control.drag_moved(102, 300);
    control.drag_ended();
    EXPECT_EQ(control.model()->window_width(), 380);
    ASSERT_TRUE(loop_.run_until([&] { return window->width() == 380 && window->x() == before.x() + 100; }));
    EXPECT_EQ(window->x() + window->width(), before.x() + 480);
    EXPECT_EQ(run_.recorded_actions.back(), "würde Vorschaugröße merken: 380 × 560");
    ASSERT_TRUE(run_.raw_config && run_.raw_config->preview_size);
    EXPECT_EQ(*run_.raw_config->preview_size, (PreviewSize{380, 560}));

    // The same size again, and a move only: nothing more to remember.
    const std::size_t recorded = run_.recorded_actions.size();
    control.drag_started(drag_edge_right, 378, 300);
    control.drag_moved(378.4, 300);
    control.drag_ended();
    control.drag_started(0, 200, 20);
    control.drag_moved(230, 60);
    control.drag_ended();
    EXPECT_EQ(run_.recorded_actions.size(), recorded);
    ASSERT_TRUE(loop_.run_until([&] { return window->x() == before.x() + 130; }));

    // The user put it there: the next preview of another level leaves it.
    test::write_file(dir_ / "b.txt", "b");
    control.show_preview(1, dir_ / "b.txt");
    EXPECT_EQ(window->x(), before.x() + 130);
    control.close_preview();
    EXPECT_FALSE(window->isVisible());
}

// The first Space makes the window over later turns and the preview maps once it is made; a
// close before then keeps it hidden. Made, it maps in a turn after Space's, when the content
// is in or a short wait is over; a close before that turn calls it off.
TEST_F(PreviewWindowRun, TheWindowMapsAfterTheSpaceTurn) {
    PreviewControl control(run_, host_, nullptr, nullptr);
    control.show_preview(0, dir_ / "a.txt");
    EXPECT_EQ(control.window(), nullptr);
    QQuickWindow* window = made_window(control);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(loop_.run_until([&] { return window->isVisible(); }));
    control.close_preview();
    EXPECT_FALSE(window->isVisible());

    PreviewControl closed_first(run_, host_, nullptr, nullptr);
    closed_first.show_preview(0, dir_ / "a.txt");
    closed_first.close_preview();
    QQuickWindow* unseen = made_window(closed_first);
    ASSERT_NE(unseen, nullptr);
    loop_.settle();
    EXPECT_FALSE(unseen->isVisible());

    control.show_preview(0, dir_ / "a.txt");
    EXPECT_FALSE(window->isVisible());
    // A worker done before the Space turn ends has its content applied in that turn already.
    const std::uint64_t applied_at_close = control.applied_results();
    control.close_preview();
    ASSERT_TRUE(loop_.run_until([&] { return control.worker().busy_paths() == 0; }));
    loop_.settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(control.applied_results(), applied_at_close);

    control.show_preview(0, dir_ / "a.txt");
    ASSERT_TRUE(loop_.run_until(
        [&] { return window->isVisible() && control.applied_results() == applied_at_close + 1; }));
    EXPECT_EQ(control.model()->text_rows(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
}

// A long set of rows comes into the model by turns, the first step too: a step a turn up to
// the stepped rows, then the rest at once; a new set drops what had yet to come, one as long diffs in place.
TEST_F(PreviewWindowRun, LongRowSetsComeInByTurns) {
    const auto numbered = [](int count, const QString& prefix) {
        std::vector<QVariantList> rows;
        for (int i = 0; i < count; ++i) rows.push_back(QVariantList{prefix + QString::number(i)});
        return rows;
    };
    PreviewRows rows({"text"}, 3, 9);
    std::vector<int> inserted;
    int resets = 0;
    int changed = 0;
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted.push_back(last - first + 1); });
    QObject::connect(&rows, &QAbstractItemModel::dataChanged, [&] { ++changed; });

    rows.set_rows(numbered(20, QStringLiteral("a")));
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(rows.waiting(), 20u);
    EXPECT_EQ(rows.strings().size(), 20);
    EXPECT_EQ(rows.strings().back(), QStringLiteral("a19"));
    ASSERT_TRUE(loop_.run_until([&] { return rows.waiting() == 0; }));
    EXPECT_EQ(rows.rowCount(), 20);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(inserted, (std::vector<int>{3, 3, 3, 11}));
    EXPECT_EQ(rows.data(rows.index(19), Qt::UserRole + 1).toString(), QStringLiteral("a19"));

    auto again = numbered(20, QStringLiteral("a"));
    again[5] = QVariantList{QStringLiteral("b")};
    rows.set_rows(std::move(again));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(changed, 1);

    rows.set_rows(numbered(30, QStringLiteral("c")));
    EXPECT_GT(rows.waiting(), 0u);
    rows.set_rows(numbered(2, QStringLiteral("d")));
    EXPECT_EQ(rows.waiting(), 0u);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.strings(), (QStringList{QStringLiteral("d0"), QStringLiteral("d1")}));
}

// The rows of an entry read again, longer, shorter or changed here and there, go in without a
// reset: each run of changed rows is told once and the end grows or shrinks, so the view keeps
// its place. Rows still waiting to come in from the first set arrive with the new set; with
// none shown yet, the set comes in by steps as any new one.
TEST_F(PreviewWindowRun, RowsReadAgainGoInPlace) {
    const auto numbered = [](int count, int changed_from = -1, int changed_to = -1) {
        std::vector<QVariantList> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(QVariantList{(i >= changed_from && i < changed_to ? QStringLiteral("b") : QStringLiteral("a")) +
                                        QString::number(i)});
        return rows;
    };
    struct Case {
        const char* name;
        std::vector<QVariantList> again;
        int changes, inserted, removed;
    };
    for (Case& c : std::vector<Case>{{"grown", numbered(30), 0, 10, 0},
                                     {"shrunk", numbered(12), 0, 0, 8},
                                     {"a run changed", numbered(20, 3, 6), 1, 0, 0},
                                     {"changed and grown", numbered(25, 0, 20), 1, 5, 0}}) {
        PreviewRows rows({"text"}, 3, 9);
        rows.set_rows(numbered(20));
        ASSERT_TRUE(loop_.run_until([&] { return rows.waiting() == 0; }));
        int resets = 0, changes = 0, inserted = 0, removed = 0;
        QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
        QObject::connect(&rows, &QAbstractItemModel::dataChanged, [&] { ++changes; });
        QObject::connect(&rows, &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        QObject::connect(&rows, &QAbstractItemModel::rowsRemoved,
                         [&](const QModelIndex&, int first, int last) { removed += last - first + 1; });
        QStringList expected;
        for (const QVariantList& row : c.again) expected.push_back(row.value(0).toString());
        rows.update_rows(std::move(c.again));
        EXPECT_EQ(resets, 0) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
        EXPECT_EQ(inserted, c.inserted) << c.name;
        EXPECT_EQ(removed, c.removed) << c.name;
        EXPECT_EQ(rows.strings(), expected) << c.name;
        EXPECT_EQ(rows.rowCount(), expected.size()) << c.name;
    }

    PreviewRows coming({"text"}, 3, 9);
    coming.set_rows(numbered(20));
    ASSERT_TRUE(loop_.run_until([&] { return coming.rowCount() > 0; }));
    ASSERT_GT(coming.waiting(), 0u);
    coming.update_rows(numbered(22));
    EXPECT_EQ(coming.waiting(), 0u);
    EXPECT_EQ(coming.rowCount(), 22);
    EXPECT_EQ(coming.strings().back(), QStringLiteral("a21"));

    // With nothing shown yet, the rows come in by steps as a new set.
    PreviewRows empty({"text"}, 3, 9);
    empty.update_rows(numbered(20));
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.waiting(), 20u);

    // Emptied by a read, once or twice: the next rows come in at once, for the view to return
    // to its place.
    for (int reads : {1, 2}) {
        PreviewRows emptied({"text"}, 3, 9);
        emptied.set_rows(numbered(20));
        ASSERT_TRUE(loop_.run_until([&] { return emptied.waiting() == 0; }));
        for (int i = 0; i < reads; ++i) emptied.update_rows({});
        EXPECT_EQ(emptied.rowCount(), 0);
        emptied.update_rows(numbered(20));
        EXPECT_EQ(emptied.rowCount(), 20) << reads;
        EXPECT_EQ(emptied.waiting(), 0u) << reads;
    }
}

// With the view's layout, a step lays it out after each row it takes, and ends once its time
// is spent: at least one row a step, up to the stepped rows, then the rest at once.
TEST_F(PreviewWindowRun, AStepWithTheViewsLayoutEndsWhenItsTimeIsSpent) {
    struct Case {
        std::chrono::microseconds budget;
        std::vector<int> steps;
    };
    for (const Case& c : {Case{std::chrono::microseconds(0), {1, 1, 1, 1, 1, 1, 1, 1, 1, 11}},
                          Case{std::chrono::hours(1), {9, 11}}}) {
        PreviewRows rows({"text"}, 3, 9);
        // Rows inserted in one turn of the event loop are one step.
        int turn = 0;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] { ++turn; });
        turns.start(0);
        int last_turn = -1;
        std::vector<int> steps;
        std::vector<int> laid_out;
        QObject::connect(&rows, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
            if (turn != last_turn) steps.push_back(0);
            last_turn = turn;
            steps.back() += last - first + 1;
        });
        rows.lay_out_steps_with([&] { laid_out.push_back(rows.rowCount()); }, c.budget);
        std::vector<QVariantList> set;
        for (int i = 0; i < 20; ++i) set.push_back(QVariantList{QString::number(i)});
        rows.set_rows(std::move(set));
        ASSERT_TRUE(loop_.run_until([&] { return rows.waiting() == 0; }));
        EXPECT_EQ(steps, c.steps) << c.budget.count();
        EXPECT_EQ(laid_out, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << c.budget.count();
        EXPECT_EQ(rows.rowCount(), 20);
    }
}

// Moving from a long text to a short one and back, and closing while the long one comes in:
// each shows its own rows only. The long text's rows are many enough to be freed on a thread.
TEST_F(PreviewWindowRun, MovingOnFromALongTextShowsOnlyTheNextOne) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "Zeile " + std::to_string(i) + "\n";
    test::write_file(dir_ / "long.txt", text);
    // A move on counts as a quick run over the rows until the content delay's timer has run:
    // a short delay makes each wait below outlast it, however long the long text took.
    PreviewTimings timings;
    timings.content_delay = std::chrono::milliseconds(0);
    PreviewControl control(run_, host_, nullptr, nullptr, timings);
    const auto rows = [&] { return control.model()->text_rows_model(); };
    const auto shows = [&](const fs::path& path, int count, const QString& last) {
        return control.last_applied_path() == path && rows()->rowCount() == count &&
               rows()->data(rows()->index(count - 1, 0), Qt::UserRole + 1).toString() == last;
    };
    const QString long_last = QStringLiteral("Zeile 4999");
    control.show_preview(0, dir_ / "long.txt");
    ASSERT_TRUE(loop_.run_until([&] { return shows(dir_ / "long.txt", 5000, long_last); }));
    EXPECT_EQ(control.model()->line_number_digits(), 4);
    control.show_preview(0, dir_ / "a.txt");
    // A text after a text: the view keeps its mode, the lengths are the new text's.
    EXPECT_NE(control.model()->view_mode(), 0);
    EXPECT_EQ(control.model()->line_number_digits(), 1);
    control.show_preview(0, dir_ / "long.txt");
    control.show_preview(0, dir_ / "a.txt");
    ASSERT_TRUE(loop_.run_until([&] { return shows(dir_ / "a.txt", 2, QStringLiteral("zwei")); }));
    EXPECT_EQ(control.model()->text_rows(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
    control.show_preview(0, dir_ / "long.txt");
    ASSERT_TRUE(loop_.run_until([&] { return control.last_applied_path() == dir_ / "long.txt"; }));
    control.close_preview();
    EXPECT_EQ(rows()->rowCount(), 0);
    EXPECT_TRUE(control.model()->text_rows().isEmpty());
    control.show_preview(0, dir_ / "long.txt");
    ASSERT_TRUE(loop_.run_until([&] { return shows(dir_ / "long.txt", 5000, long_last); }));
    // What is not a text leaves no text view behind.
    fs::create_directory(dir_ / "folder");
    control.show_preview(0, dir_ / "folder");
    ASSERT_TRUE(loop_.run_until([&] { return control.last_applied_path() == dir_ / "folder"; }));
    EXPECT_EQ(control.model()->view_mode(), 0);
    EXPECT_EQ(control.model()->line_number_digits(), 1);
    EXPECT_EQ(control.model()->longest_line(), 0);
}

// A content that comes in the Space turn sets each field once, without the defaults between;
// one held back by a quick run over the rows leaves nothing of the entry before meanwhile.
TEST_F(PreviewWindowRun, TheNextEntrySetsEachFieldOnce) {
    test::write_file(dir_ / "b.txt", "drei vier fünf\n");
    PreviewTimings timings;
    timings.content_delay = std::chrono::milliseconds(0);
    PreviewControl control(run_, host_, nullptr, nullptr, timings);
    control.show_preview(0, dir_ / "a.txt");
    ASSERT_TRUE(loop_.run_until([&] { return control.last_applied_path() == dir_ / "a.txt"; }));
    loop_.settle();
    PreviewModel& m = *control.model();
    const QString a_size = m.size_text();
    ASSERT_FALSE(a_size.isEmpty());
    int size_changes = 0;
    int kind_changes = 0;
    QObject::connect(&m, &PreviewModel::size_text_changed, [&] { ++size_changes; });
    QObject::connect(&m, &PreviewModel::kind_text_changed, [&] { ++kind_changes; });
    control.show_preview(0, dir_ / "b.txt");
    EXPECT_EQ(control.last_applied_path(), dir_ / "b.txt");
    EXPECT_EQ(size_changes, 1);
    EXPECT_EQ(kind_changes, 0);
    EXPECT_NE(m.size_text(), a_size);

    control.show_preview(0, dir_ / "a.txt");
    EXPECT_EQ(control.last_applied_path(), dir_ / "b.txt");
    EXPECT_TRUE(m.size_text().isEmpty());
    EXPECT_TRUE(m.kind_text().isEmpty());
    ASSERT_TRUE(loop_.run_until([&] { return control.last_applied_path() == dir_ / "a.txt"; }));
    EXPECT_EQ(m.size_text(), a_size);
}

// An archive, a text, then another archive: the listing's view, kept across previews, shows
// the new archive's own rows from its top, wherever the last one was scrolled to.
TEST_F(PreviewWindowRun, TheNextArchiveShowsItsOwnRowsFromTheTop) {
    const auto write_zip = [&](const fs::path& path, int count, const std::string& prefix) {
        test::TestArchive archive;
        for (int i = 0; i < count; ++i) archive.members.push_back(test::stored_member(prefix + std::to_string(i), "x"));
        test::write_file(path, archive.build());
    };
    write_zip(dir_ / "many.zip", 200, "datei");
    write_zip(dir_ / "two.zip", 2, "neu");
    PreviewControl control(run_, host_, nullptr, nullptr);
    control.show_preview(0, dir_ / "many.zip");
    QQuickWindow* window = made_window(control);
    ASSERT_NE(window, nullptr);
    auto* list = window->findChild<QQuickItem*>(QStringLiteral("listingList"));
    ASSERT_NE(list, nullptr);
    const auto first_name = [&]() -> QString {
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
        const auto* name = row ? row->findChild<QObject*>(QStringLiteral("name")) : nullptr;
        return name ? name->property("text").toString() : QString();
    };
    ASSERT_TRUE(loop_.run_until([&] { return window->isVisible() && list->property("count").toInt() == 200; }));
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(loop_.run_until([&] { return list->property("contentY").toDouble() > 1000; }));

    control.show_preview(0, dir_ / "a.txt");
    ASSERT_TRUE(loop_.run_until([&] { return control.last_applied_path() == dir_ / "a.txt"; }));
    EXPECT_FALSE(list->isVisible());
    control.show_preview(0, dir_ / "two.zip");
    ASSERT_TRUE(loop_.run_until([&] { return list->property("count").toInt() == 2 && first_name() == QStringLiteral("neu0"); }))
        << "first row: " << first_name().toStdString();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->property("contentY").toDouble(), list->property("originY").toDouble());
}

TEST_F(PreviewWindowRun, TheButtonsCopyTheTextAndOpenTheEntry) {
    PreviewControl control(run_, host_, nullptr, nullptr);
    control.show_preview(2, dir_ / "a.txt");
    ASSERT_TRUE(loop_.run_until([&] { return control.applied_results() == 1; }));
    std::vector<int> paged;
    QObject::connect(control.model(), &PreviewModel::scroll_pages_requested, [&](int pages) { paged.push_back(pages); });
    control.page(1);
    EXPECT_EQ(paged, std::vector<int>{1});
    Q_EMIT control.model()->copy_text_requested();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("eins\nzwei\n"));
    EXPECT_TRUE(control.model()->text_copied());
    Q_EMIT control.model()->open_requested();
    EXPECT_FALSE(control.preview_is_open());
    ASSERT_EQ(host_.opened.size(), 1u);
    EXPECT_EQ(host_.opened[0], (std::pair<std::size_t, fs::path>{2, dir_ / "a.txt"}));
    EXPECT_FALSE(control.model()->text_copied());
    control.page(1);
    EXPECT_EQ(paged.size(), 1u) << "a closed preview does not page";
}

// A window whose events nobody follows.
struct Unheard final : PreviewWindowEvents {
    void window_frame_drawn() override {}
    void window_pointer_left() override {}
    void window_resized() override {}
    void window_moved() override {}
    void window_close_asked() override {}
};

// A picture in a Markdown line that points at a web server: the window asks nothing of it,
// while a plain request reaches the same server.
TEST_F(PreviewWindowRun, StyledTextLoadsNothingFromTheNetwork) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    std::vector<QByteArray> asked;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, [&asked, socket] { asked.push_back(socket->readAll()); });
        }
    });
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());

    PreviewModel model;
    Unheard unheard;
    auto window = build_preview_window(model, unheard);
    ASSERT_TRUE(window) << window.error();
    model.set_view_mode(4);
    model.set_lines(QVariantList{QVariantMap{{QStringLiteral("marker"), QString()},
                                             {QStringLiteral("text"), QStringLiteral("Bild ![p](%1/preview.png) und "
                                                                                     "[Seite](%1/seite)")
                                                                          .arg(base)},
                                             {QStringLiteral("kind"), 0},
                                             {QStringLiteral("level"), 0},
                                             {QStringLiteral("gap_before"), false}}});
    ASSERT_TRUE((*window)->show());
    int frames = 0;
    QObject::connect((*window)->window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    ASSERT_TRUE(loop_.run_until([&] { return frames >= 2; }));

    QNetworkAccessManager plain;
    QNetworkReply* control = plain.get(QNetworkRequest(QUrl(base + QStringLiteral("/control"))));
    ASSERT_TRUE(loop_.run_until([&] { return !asked.empty(); }));
    for (const QByteArray& request : asked) EXPECT_TRUE(request.contains("GET /control")) << request.toStdString();
    control->abort();
    control->deleteLater();

    // The engine's own access answers at once with a refusal.
    QQmlEngine* engine = qmlEngine((*window)->window());
    ASSERT_NE(engine, nullptr);
    QNetworkReply* refused = engine->networkAccessManager()->get(QNetworkRequest(QUrl(base + QStringLiteral("/x"))));
    ASSERT_TRUE(loop_.run_until([&] { return refused->isFinished(); }));
    EXPECT_EQ(refused->error(), QNetworkReply::ContentAccessDenied);
    refused->deleteLater();
    (*window)->hide();
}

}  // namespace
}  // namespace kvn
