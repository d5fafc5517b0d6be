// The window's move and scale events reaching the placement of the real menu window.

#include <QQuickWindow>
#include <QScreen>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/app_state.h"
#include "icons/icon_loader.h"
#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "menu_test_support.h"
#include "placement_window_support.h"
#include "placement/menu_window_place.h"
#include "placement_probe.h"
#include "placement/move_events.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

// The menu window placed around one level of five entries.
QQuickWindow* place_five_entries(App& app) {
    QQuickWindow* window = test::placement_menu_window(app);
    if (!window) return nullptr;
    test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(5)));
    app.menu.placement().place_menu_window();
    return window;
}

TEST(MenuMoveEvents, TheWindowsOwnPlaceIsTheEchoAndAUserMoveIsFollowed) {
    App app;
    QQuickWindow* window = place_five_entries(app);
    ASSERT_TRUE(window);

    // What the placement gave the window comes back as the echo, in the window's own pixels.
    EXPECT_EQ(app.menu.placement().given_window_position(), window->position());
    EXPECT_FALSE(placement_state(app.menu.placement()).menu_position);

    const QRect screen = window->screen()->geometry();
    // The window system may report an earlier place of the program's after a newer one.
    placement_state(app.menu.placement()).user_dragging = true;
    const QPoint corner = window->position();
    MenuPosition saved;
    saved.x = screen.x() + 100;
    saved.y = screen.y() + 50;
    placement_state(app.menu.placement()).menu_position = saved;
    app.menu.placement().place_menu_window();
    ASSERT_NE(window->position(), corner);
    app.menu.placement().follow_user_window_move(corner);
    app.menu.placement().keep_move_timer_going();
    EXPECT_EQ(placement_state(app.menu.placement()).menu_position->x, screen.x() + 100);
    EXPECT_FALSE(placement_state(app.menu.placement()).menu_moving);

    app.menu.placement().follow_user_window_move(QPoint(screen.x() + 300, screen.y() + 60));
    ASSERT_TRUE(placement_state(app.menu.placement()).menu_position);
    EXPECT_EQ(placement_state(app.menu.placement()).menu_position->x, screen.x() + 300);
    EXPECT_EQ(placement_state(app.menu.placement()).menu_position->y, screen.y() + 60);
    EXPECT_FALSE(placement_state(app.menu.placement()).menu_position->from_bottom);
    EXPECT_TRUE(placement_state(app.menu.placement()).menu_moving);
    placement_state(app.menu.placement()).move_timer->stop();
}

// The window manager takes the window on at a showing and reports its place inside its frame;
// the toolkit, left believing that place, would map the pointer and popups wrongly.
TEST(MenuMoveEvents, AReportedPlaceNoUserMoveMadeGivesTheToolkitTheGivenPlaceOnce) {
    App app;
    QQuickWindow* window = place_five_entries(app);
    ASSERT_TRUE(window);
    const QPoint given = window->position();
    ASSERT_NE(given, QPoint(0, 0));

    window->setPosition(0, 0);
    app.menu.placement().follow_user_window_move(QPoint(0, 0));
    EXPECT_EQ(window->position(), given);
    EXPECT_FALSE(placement_state(app.menu.placement()).menu_position) << "no move of the user's";

    // Reported again for the same given place: the window manager keeps it there and has the last word.
    window->setPosition(0, 0);
    app.menu.placement().follow_user_window_move(QPoint(0, 0));
    EXPECT_EQ(window->position(), QPoint(0, 0));
}

TEST(MenuMoveEvents, ANewScaleAsksForEveryLevelsIconsAndPlacesTheWindowAgain) {
    App app;
    QQuickWindow* window = test::placement_menu_window(app);
    ASSERT_TRUE(window);
    connect_level_icons(app.menu.levels());
    IconLoader& loader = *app.menu.levels().icons();
    // The loads never finish: what was asked for stays in flight.
    loader.load = [](const IconRequest&, std::string&, IconDecodeGate&) { return IconAnswer{}; };
    loader.state().worker_limit = 0;
    test::open_test_level(app, "/m", test::menu_listing("/m", {"a.aa", "b.aa"}));
    test::open_test_level(app, "/m/a", test::menu_listing("/m/a", {"c.bb"}));
    ASSERT_TRUE(loader.state().icons_in_flight.empty());
    const QRect before = window->geometry();
    Q_EMIT app.menu.window_events().scale_changed();
    EXPECT_TRUE(loader.state().icons_in_flight.contains("ext:aa"));
    EXPECT_TRUE(loader.state().icons_in_flight.contains("ext:bb"));
    // The window was placed around both levels.
    EXPECT_NE(window->geometry(), before);
    EXPECT_EQ(window->width(), static_cast<int>(std::lround(placement_state(app.menu.placement()).window_width)));
}

// The keyboard's row is where the hit test finds it, whichever edge the levels hang from and
// with the list scrolled (the list's top the view reports moves with the scroll).
TEST(MenuMoveEvents, TheKeyboardRowPointHitsThatRow) {
    App app;
    auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(20)));
    level.width = 240;
    app.menu.levels().record_active_level(0);
    EXPECT_FALSE(keyboard_row_point(app.menu.levels())) << "no row selected";
    app.menu.levels().metrics().window_height = 900;
    for (const bool from_bottom : {false, true}) {
        app.menu.levels().metrics().levels_from_bottom = from_bottom;
        for (const std::int32_t row : {0, 7, 19}) {
            app.menu.levels().at(0).selected_row = row;
            const auto point = keyboard_row_point(app.menu.levels());
            ASSERT_TRUE(point) << row;
            const auto hit = point_to_level_row(app.menu.levels(), static_cast<float>(point->x()), static_cast<float>(point->y()));
            EXPECT_EQ(hit, (LevelRowHit{0, row})) << "row " << row << (from_bottom ? " from the bottom" : "");
        }
    }
    Levels& levels = app.menu.levels();
    const float top = level_top_offset(levels, true, level_shows_search_row(levels.at(0)));
    levels.add_top_offset(top - 5 * levels.metrics().row_height);
    levels.at(0).shown_first_line = 5;
    for (const std::int32_t row : {7, 19}) {
        levels.at(0).selected_row = row;
        const auto point = keyboard_row_point(levels);
        ASSERT_TRUE(point) << row;
        EXPECT_EQ(point_to_level_row(levels, static_cast<float>(point->x()), static_cast<float>(point->y())),
                  (LevelRowHit{0, row}))
            << "row " << row << " of the list scrolled by five rows";
    }
}

}  // namespace
}  // namespace kvn
