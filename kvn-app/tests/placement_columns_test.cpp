// The cascade written into the open levels and their rows.

#include <QQuickWindow>
#include <QScreen>
#include <gtest/gtest.h>

#include <cmath>

#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "level_ui/level_models.h"
#include "levels/level_row.h"
#include "menu_test_support.h"
#include "placement_window_support.h"
#include "placement/level_columns.h"
#include "placement_probe.h"
#include "placement/placement.h"
#include "placement/menu_window_place.h"
#include "placement/other_windows.h"
#include "config/save_queue.h"
#include "state/places_file.h"
#include "test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

// Two open levels, /m and its child /m/a, each 200 wide with 30 rows. With the overlap offset at
// 150 and no gap, a child that opens over its parent starts 150 to the right of it or to the left
// of it, which is what the expected positions below rest on.
struct ColumnsFixture {
    App app;
    ColumnsFixture() {
        app.menu.levels().metrics().base_level_width = 200;
        app.menu.levels().metrics().overlap_offset = 150;
        app.menu.levels().metrics().submenu_gap = 0;
        for (const char* folder : {"/m", "/m/a"}) {
            auto& level = test::open_test_level(app, folder, test::menu_listing(folder, test::numbered_names(30)));
            // The width is written after the level is opened, so the sums use 200 whatever width
            // opening the level gave it.
            level.width = 200;
        }
    }
    // Reads what the row model holds, not the level itself, so a test sees whether the placement
    // wrote its result through to the rows as well as to the levels.
    const LevelRow& row(std::size_t i) { return levels_model(app.menu.levels()).at(i); }
};

TEST(PlacementColumns, CascadeReachesTheLevelsAndTheirRows) {
    ColumnsFixture f;
    // The span is set by hand, so the cascade can be laid out without a window or a screen. From 0
    // to 1000 there is room on the right: the child runs from 150 to 150 + 200 = 350, which is
    // also the window's width.
    placement_state(f.app.menu.placement()).span_left = 0;
    placement_state(f.app.menu.placement()).span_right = 1000;
    // The first layout is asked for through the signal, which proves the placement is connected to
    // it; the later steps call the method directly.
    Q_EMIT f.app.menu.levels().level_signals().relayout_columns();
    EXPECT_EQ(f.app.menu.levels().at(1).x, 150);
    EXPECT_TRUE(f.app.menu.levels().at(1).overlapping);
    EXPECT_EQ(f.row(1).x, 150);
    EXPECT_TRUE(f.row(1).overlapping);
    EXPECT_FALSE(f.row(0).overlapping);
    EXPECT_EQ(placement_state(f.app.menu.placement()).window_width, 350);

    // Too narrow for either side: the child is kept inside the span, still to the right.
    placement_state(f.app.menu.placement()).span_right = 300;
    // To the right the child would end at 350, past the span's end of 300, and to the left it
    // would start at -150, before 0. It is therefore moved back to 300 - 200 = 100.
    f.app.menu.placement().relayout_level_columns();
    EXPECT_EQ(f.row(1).x, 100);
    EXPECT_FALSE(f.row(0).opens_left);

    // Cascading left shifts every level so none starts left of the window.
    placement_state(f.app.menu.placement()).span_left = -1000;
    // With the span open to -1000 the left side has room. The child lies at -150 relative to its
    // parent, so both levels are shifted by 150: the parent to 150, the child to 0, and the width
    // stays 350.
    placement_state(f.app.menu.placement()).last_direction = true;
    f.app.menu.placement().relayout_level_columns();
    EXPECT_EQ(f.row(0).x, 150);
    EXPECT_EQ(f.row(1).x, 0);
    EXPECT_TRUE(f.row(0).opens_left);
    EXPECT_EQ(placement_state(f.app.menu.placement()).window_width, 350);

    // While dragged the window is widened by the margin on both sides.
    placement_state(f.app.menu.placement()).drag_margin = 400;
    // The margin is counted from the first level and not added to the cascade: 400 + 200 + 400 =
    // 1000, with the first level at 400. The child, 150 further left, fits inside the margin.
    f.app.menu.placement().relayout_level_columns();
    EXPECT_EQ(f.row(0).x, 400);
    EXPECT_EQ(placement_state(f.app.menu.placement()).window_width, 1000);
}

TEST(PlacementColumns, ChildLevelsHangFromTheirRow) {
    ColumnsFixture f;
    // The limits of 10000 are far larger than either level, so nothing but the row's offset
    // decides the child's place: y is 120.
    f.app.menu.levels().at(1).anchor_offset = 120;
    const auto places = f.app.menu.placement().apply_level_anchors(false, 10000, 10000);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1].y, 120);
    EXPECT_EQ(f.row(1).anchor_y, 120);
    // A window too short for the child pulls it up so it ends inside.
    const auto squeezed = f.app.menu.placement().apply_level_anchors(false, 10000, places[1].height + 50);
    EXPECT_EQ(squeezed[1].y, 50);
    EXPECT_EQ(f.row(1).anchor_y, 50);
}


TEST(PlacementWindow, CornerThenSavedPlaceOnTheScreen) {
    App app;
    QQuickWindow* window = test::placement_menu_window(app);
    ASSERT_TRUE(window);
    app.menu.levels().metrics().base_level_width = 300;
    auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(5)));
    level.width = 300;
    const QRect screen = window->screen()->geometry();

    // No panel counts as one at the bottom: the bottom-left corner, 8 pixels in.
    app.menu.placement().place_menu_window();
    EXPECT_EQ(app.menu.levels().metrics().workarea_height, screen.height());
    EXPECT_EQ(placement_state(app.menu.placement()).anchor_edge_kind, AnchorKind::bottom);
    EXPECT_TRUE(app.menu.levels().metrics().levels_from_bottom);
    EXPECT_EQ(window->x(), screen.x() + 8);
    EXPECT_EQ(window->y() + window->height(), screen.y() + screen.height() - 8);
    // The work area's height laid the level out again, with its own width.
    EXPECT_EQ(window->width(), static_cast<int>(std::lround(app.menu.levels().at(0).width)));
    EXPECT_EQ(window->height(), static_cast<int>(std::lround(placement_state(app.menu.placement()).content_height)));
    // The bottom edge is kept here because the window's height may change with the next level; its
    // top may move then, this edge may not.
    const auto bottom = placement_state(app.menu.placement()).anchor_edge_y;

    // A deeper level keeps the bottom edge on its row.
    auto& child = test::open_test_level(app, "/m/a", test::menu_listing("/m/a", test::numbered_names(12)));
    child.width = 300;
    Q_EMIT app.menu.levels().level_signals().refit_menu_window();
    EXPECT_EQ(placement_state(app.menu.placement()).anchor_edge_y, bottom);
    EXPECT_EQ(window->y() + window->height(), bottom);
    // Unlike the overlapped cascade of the fixture, the levels here lie side by side: the child
    // starts where the first one ends, and the window is as wide as both together.
    EXPECT_EQ(window->width(), static_cast<int>(std::lround(app.menu.levels().at(0).width + app.menu.levels().at(1).width)));
    EXPECT_EQ(app.menu.levels().at(1).x, app.menu.levels().at(0).width);

    // A saved place is taken as it is.
    placement_state(app.menu.placement()).menu_position = MenuPosition{};
    placement_state(app.menu.placement()).menu_position->x = 100;
    placement_state(app.menu.placement()).menu_position->y = 50;
    // The bottom edge held since the corner placement is cleared too, so the saved place alone
    // decides and the levels no longer hang from the bottom.
    placement_state(app.menu.placement()).anchor_edge_kind = AnchorKind::unset;
    app.menu.placement().place_menu_window();
    EXPECT_EQ(window->position(), QPoint(100, 50));
    EXPECT_FALSE(app.menu.levels().metrics().levels_from_bottom);
    EXPECT_TRUE(placement_state(app.menu.placement()).menu_position->points);
    EXPECT_EQ(placement_state(app.menu.placement()).requested_window_place, (std::pair<std::int32_t, std::int32_t>{100, 50}));

    // While dragged nothing moves.
    placement_state(app.menu.placement()).drag_margin = 10;
    placement_state(app.menu.placement()).menu_position->x = 300;
    app.menu.placement().place_menu_window();
    EXPECT_EQ(window->position(), QPoint(100, 50));
}


TEST(PlacementMove, DroppedMenuSnapsIsStoredAndResets) {
    // Declared before the app and so destroyed after it: the folder is still there for as long as
    // the app may write its places file.
    test::TempDir dir;
    App app;
    app.run.places_path = dir / "position.toml";
    QQuickWindow* window = test::placement_menu_window(app);
    ASSERT_TRUE(window);
    test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(5)));
    app.menu.placement().place_menu_window();
    const QPoint corner = window->position();
    const QRect screen = window->screen()->geometry();

    // The placement's own move is no move of the user.
    const auto [own_x, own_y] = *placement_state(app.menu.placement()).requested_window_place;
    app.menu.placement().take_menu_window_move(own_x, own_y);
    EXPECT_FALSE(placement_state(app.menu.placement()).menu_position);

    // Near enough to the left edge to snap, but during the move the position is only noted; the
    // snap comes when the move is finished, turning the 15 pixels into 0. At 100 from the top the
    // menu still hangs from its top edge.
    app.menu.placement().take_menu_window_move(screen.x() + 15, screen.y() + 100);
    ASSERT_TRUE(placement_state(app.menu.placement()).menu_position);
    EXPECT_TRUE(placement_state(app.menu.placement()).menu_moving);
    EXPECT_TRUE(placement_state(app.menu.placement()).menu_position->points);
    EXPECT_FALSE(placement_state(app.menu.placement()).menu_position->from_bottom);

    app.menu.placement().finish_menu_move();  // no button held
    EXPECT_FALSE(placement_state(app.menu.placement()).menu_moving);
    EXPECT_EQ(placement_state(app.menu.placement()).menu_position->snap_x, SnapX::left);
    // (The off-screen platform keeps a window's frame on the screen, so the request is checked.)
    EXPECT_EQ(placement_state(app.menu.placement()).requested_window_place, (std::pair{screen.x(), screen.y() + 100}));
    // Places are written through a save queue, so reading the file before the pending save is done
    // could find it missing or stale.
    wait_for_pending_save(app.run.places_path);
    auto places = load_places(app.run.places_path);
    ASSERT_TRUE(places);
    ASSERT_TRUE(places->main_position);
    EXPECT_EQ(places->main_position->x, screen.x());
    EXPECT_EQ(places->main_position->snap_x, SnapX::left);

    // Dropped low on the screen it hangs from its bottom edge.
    app.menu.placement().take_menu_window_move(screen.x() + 200, screen.y() + screen.height() - window->height() - 40);
    EXPECT_TRUE(placement_state(app.menu.placement()).menu_position->from_bottom);
    EXPECT_EQ(placement_state(app.menu.placement()).menu_position->y, screen.y() + screen.height() - 40);

    // A reset has to reach three places: the position in the state, the window, which returns to
    // the corner, and the file, which must no longer hold a main position.
    app.menu.placement().reset_menu_position(true);
    EXPECT_FALSE(placement_state(app.menu.placement()).menu_position);
    EXPECT_EQ(window->position(), corner);
    wait_for_pending_save(app.run.places_path);
    places = load_places(app.run.places_path);
    ASSERT_TRUE(places);
    EXPECT_FALSE(places->main_position);
}


TEST(PlacementOtherWindows, DialogsAndWindowsAroundTheMenu) {
    App app;
    QQuickWindow* window = test::placement_menu_window(app);
    ASSERT_TRUE(window);
    auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(5)));
    level.width = 200;
    const QRect screen = window->screen()->geometry();
    window->setPosition(screen.x() + 100, screen.y() + 50);

    QWindow dialog;
    dialog.resize(300, 200);
    place_dialog_beside_menu(app.menu.levels(), &dialog, false);
    EXPECT_EQ(dialog.position(), QPoint(0, 0));  // no menu shown
    // The level's right edge is at 100 + 200 = 300; 8 pixels of gap give 308, and the dialog's top
    // lines up with the menu's.
    place_dialog_beside_menu(app.menu.levels(), &dialog, true);
    EXPECT_EQ(dialog.position(), QPoint(screen.x() + 308, screen.y() + 50));

    // Notes that arrive after the placement make a dialog low on the monitor taller: it moves up
    // until its frame fits, but never above the top.
    test::UiLoop loop;
    const auto frame_bottom = [&] { return dialog.frameGeometry().y() + dialog.frameGeometry().height(); };
    follow_dialog_growth(&dialog);
    // At a height of 200 this leaves 10 pixels below the dialog, not counting its frame. Growing
    // to 260 overshoots the screen by at least 50, so the dialog has to rise.
    dialog.setPosition(screen.x() + 308, screen.y() + screen.height() - 210);
    dialog.show();
    ASSERT_TRUE(loop.run_until([&] { return dialog.isVisible(); }));
    dialog.resize(300, 260);
    EXPECT_TRUE(loop.run_until([&] { return frame_bottom() == screen.y() + screen.height(); })) << frame_bottom();
    EXPECT_EQ(dialog.x(), screen.x() + 308);
    const int risen = dialog.y();
    dialog.resize(300, 200);  // smaller: it stays
    loop.settle();
    EXPECT_EQ(dialog.y(), risen);
    // Taller than the screen, it cannot fit at all, so the frame's top stops at the screen's top
    // and the rest hangs out below.
    dialog.resize(300, screen.height() + 100);
    EXPECT_TRUE(loop.run_until([&] { return dialog.frameGeometry().y() == screen.y(); })) << dialog.frameGeometry().y();
    dialog.hide();
    dialog.resize(300, 200);

    // Centred with the frame it has had (a title bar guessed where it had none).
    const QMargins frame = dialog.frameMargins();
    const int frame_width = frame.left() + frame.right();
    const int frame_height = frame.isNull() ? 40 : frame.top() + frame.bottom();
    const auto centred = center_window_on_monitor(app.menu.levels(), &dialog, std::pair{400.0, 300.0});
    ASSERT_TRUE(centred);
    // The frame counts as part of the size being centred, and the added 1 rounds an odd remainder
    // up: 881 pixels left over give 441, while 880 give 440.
    EXPECT_EQ(*centred, (CenteredWindow{400, 300, {screen.x() + (screen.width() - 400 - frame_width + 1) / 2,
                                                   screen.y() + (screen.height() - 300 - frame_height + 1) / 2}}))
        << frame_width << "x" << frame_height;

    WindowPlace place;
    place.x = screen.x() + 10;
    place.y = screen.y() + 10;
    place.width = 200;
    EXPECT_TRUE(saved_place_workarea(&dialog, place));
    // 500 pixels past the screen's right edge, standing for a place saved on a monitor no longer
    // connected: no work area is found for it.
    place.x = screen.x() + screen.width() + 500;
    EXPECT_FALSE(saved_place_workarea(&dialog, place));  // a monitor that is gone
}


TEST(PlacementOtherWindows, MaximizedWindowKeepsItsRememberedPlace) {
    // The application has to exist before the first QWindow is made.
    test::ui_test_application();
    test::TempDir dir;
    App app;
    app.run.places_path = dir / "position.toml";
    QWindow window;
    window.setGeometry(120, 80, 640, 480);
    // Creates the platform window without showing it, so its place can be read.
    window.create();
    const auto place = window_place_of(&window);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->width, 640u);
    EXPECT_EQ(place->height, 480u);
    ASSERT_TRUE(place->work);
    remember_window_place(app.run, &window, RememberedWindow::settings);
    wait_for_pending_save(app.run.places_path);

    window.setWindowStates(Qt::WindowMaximized);
    EXPECT_FALSE(window_place_of(&window));
    // A maximized window yields no place, and remembering it must then leave the stored one alone:
    // the file still holds the 640 by 480 place from before, and nothing for the other window.
    remember_window_place(app.run, &window, RememberedWindow::settings);
    wait_for_pending_save(app.run.places_path);
    const auto places = load_places(app.run.places_path);
    ASSERT_TRUE(places);
    ASSERT_TRUE(places->settings);
    EXPECT_EQ(*places->settings, *place);
    EXPECT_FALSE(places->feedback);
}

}  // namespace
}  // namespace kvn
