// The menu's size limits from a size drag and their reset, and the level frames of a dragged
// menu: worked examples, then the real menu window on the off-screen platform.

#include <QQuickWindow>
#include <QScreen>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/app_state.h"
#include "config/config_load.h"
#include "config/config_save.h"
#include "config/save_queue.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "menu_fade/menu_fade.h"
#include "menu_look/look_settings.h"
#include "menu_look/menu_look.h"
#include "menu_test_support.h"
#include "level_ui/level_frames.h"
#include "placement_probe.h"
#include "placement/placement.h"
#include "placement/menu_size.h"
#include "placement/menu_window_place.h"
#include "placement_window_support.h"
#include "state/places_file.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// A table of worked examples for `dragged_size_limits`. A dragged width or height is turned into a
// percentage, and whether it reaches what the names or the content need decides if the maximum or
// the minimum takes it. The other limit then gives way, so that the minimum never ends up above
// the maximum.
TEST(MenuSizeLimits, DraggedSizeBecomesTheLimits) {
    SizeDragFacts names;  // base 300 px, one column whose names need 250 px
    names.follows_names = true;
    names.fit_width = 250;
    names.max_menu_height = 1000;
    names.workarea_height = 1000;
    // At 800 px the content sits between the table's 500 and 850 px drags, so those two rows fall
    // on different sides of it.
    names.content_height = 800;
    // The order is minimum and maximum width, then minimum and maximum height, all in percent:
    // widths of the base width, heights of the work area.
    const SizeLimits start{80, 100, 0, 60};
    struct Case {
        const char* what;
        SizeDragFacts facts;
        // A 0 stands for a direction that was not dragged; its two limits come back unchanged.
        float width, height;
        SizeLimits expected;
    };
    // Takes its own copy of the base facts, so one row's change does not reach the next row.
    auto with = [&](auto change) {
        SizeDragFacts facts = names;
        change(facts);
        return facts;
    };
    // Two rows traced: 210 px of 300 is 70 %, below the 250 px of the names, so the maximum
    // becomes 70 and the minimum of 80 drops to 70. 450 px is 150 % and covers the names, so the
    // minimum becomes 150 and the maximum of 100 rises with it. In the offset row the 40 px are
    // added to the 560 dragged, which makes 600 of 1000, or 60 %.
    const Case cases[] = {
        {"narrower than the names: the maximum, the minimum lowered", names, 210, 0, {70, 70, 0, 60}},
        {"as wide as the names: the minimum, the maximum raised", names, 450, 0, {150, 150, 0, 60}},
        {"widths not following names: the maximum only", with([](auto& f) { f.follows_names = false; }), 450, 0,
         {80, 150, 0, 60}},
        {"two columns share the width", with([](auto& f) { f.columns = 2; }), 600, 0, {100, 100, 0, 60}},
        {"at most three times the base", names, 2000, 0, {300, 300, 0, 60}},
        {"at least half the base", names, 20, 0, {50, 50, 0, 60}},
        {"size 200 %: the base is 600 px", with([](auto& f) { f.size_percent = 200; }), 900, 0, {150, 150, 0, 60}},
        {"10 % of the height keeps 20 as the maximum", names, 0, 100, {80, 100, 0, 20}},
        {"short of the content: the maximum", names, 0, 500, {80, 100, 0, 50}},
        {"reaching the content: the minimum, the maximum raised", names, 0, 850, {80, 100, 85, 85}},
        {"no taller than the menu may be", with([](auto& f) { f.max_menu_height = 900; }), 0, 2000,
         {80, 100, 90, 90}},
        {"the level's offset counts", with([](auto& f) { f.level_offset = 40; }), 0, 560, {80, 100, 0, 60}},
        {"two columns never reach their content", with([](auto& f) { f.columns = 2; }), 0, 900, {80, 100, 0, 90}},
        {"nothing dragged", names, 0, 0, start},
    };
    for (const auto& c : cases) EXPECT_EQ(dragged_size_limits(start, c.facts, c.width, c.height), c.expected) << c.what;
    // A lower minimum is kept when the height shrinks below it.
    EXPECT_EQ(dragged_size_limits({80, 100, 30, 60}, names, 0, 100), (SizeLimits{80, 100, 10, 20}));
}

TEST(MenuSizeLimits, AStoredMenuSizeBecomesTheLimits) {
    // The defaults behind the expected numbers are 50 to 100 % for the width and 0 to 60 % for the
    // height.
    const SizeLimits defaults = size_limits_of(config_default_values());
    // 450 px of a 300 px base is 150 %, and 600 of 1000 px is 60 %, which becomes the minimum
    // height and leaves the maximum at 60.
    EXPECT_EQ(stored_size_limits(defaults, {450, 600}, 100, true, 1000), (SizeLimits{150, 150, 60, 60}));
    // With widths not following the names only the maximum takes the stored width; the minimum
    // stays at 50.
    EXPECT_EQ(stored_size_limits(defaults, {450, 600}, 100, false, 1000), (SizeLimits{50, 150, 60, 60}));
    // A stored size below the default maximum does not lower it: 300 of 1000 px sets the minimum
    // height to 30 and the maximum stays at 60.
    EXPECT_EQ(stored_size_limits(defaults, {150, 300}, 100, true, 1000), (SizeLimits{50, 100, 30, 60}));
    // At size 150 % the base is 450 px, so the same 450 px are only 100 %. The height would be 300
    // % and is capped at 100.
    EXPECT_EQ(stored_size_limits(defaults, {450, 3000}, 150, true, 1000), (SizeLimits{100, 100, 100, 100}));
}

TEST(MenuSizeLimits, ResetWidthAndTheRightEdge) {
    const SizeLimits defaults = size_limits_of(config_default_values());
    struct Case {
        const char* what;
        SizeLimits limits;
        bool follows;
        std::optional<float> fit;
        float expected;
    };
    // The limits become pixels of the 300 px base, 150 to 300 by default, and the width the names
    // need is clamped between them. The 222 is the present width, used only where no fitting width
    // is known. In the last row the minimum would be 600 px, yet the maximum of 300 wins.
    const Case cases[] = {
        {"names within the limits", defaults, true, 200, 200},
        {"short names: the minimum", defaults, true, 40, 150},
        {"long names: the maximum", defaults, true, 900, 300},
        {"no level open: the present width", defaults, true, std::nullopt, 222},
        {"widths not following names: the maximum", defaults, false, 40, 300},
        {"a minimum above the maximum yields", {200, 100, 0, 60}, true, 40, 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(limited_column_width(c.limits, 100, c.follows, c.fit, 222), c.expected) << c.what;

    MenuPosition left_snapped;
    left_snapped.x = 500;
    left_snapped.snap_x = SnapX::left;
    // A level that grows by 60 px has to start 60 px further left for its right edge to stay: 500
    // - 60 = 440.
    const auto moved = keep_right_edge(left_snapped, 60);
    EXPECT_EQ(moved.x, 440);
    EXPECT_FALSE(moved.snap_x);  // it no longer starts at the left edge
    MenuPosition right_snapped = left_snapped;
    right_snapped.snap_x = SnapX::right;
    // A negative growth is a shrinking level. The snap to the right survives, since the right edge
    // is the one that does not move.
    EXPECT_EQ(keep_right_edge(right_snapped, -60).snap_x, SnapX::right);
    MenuPosition far;
    // Only 5 px are left above the smallest value, so subtracting 100 must stop at that value
    // instead of overflowing.
    far.x = std::numeric_limits<std::int32_t>::min() + 5;
    EXPECT_EQ(keep_right_edge(far, 100).x, std::numeric_limits<std::int32_t>::min());

    // At a fractional scale each step's growth is the change of the window's rounded width:
    // rounding every step's 3.75 px on its own would let the right edge drift.
    for (const double scale : {1.0, 1.25, 1.5, 1.75}) {
        MenuPosition position;
        position.x = 1000;
        // Captures `position` by reference, so each call uses the place as the loop last left it.
        const auto edge = [&](double width) { return position.x + std::llround(scale * width); };
        const auto start = edge(150);
        for (double width = 150; width < 300; width += 3) {
            // At 1.25 the widths 150, 153 and 156 give windows of 188, 191 and 195 px: growths of
            // 3 and then 4. Rounding 3.75 by itself would give 4 twice and put the edge 1 px off
            // after two steps.
            position = keep_right_edge(position, physical_width_growth(scale, width, width + 3));
            EXPECT_EQ(edge(width + 3), start) << "scale " << scale << ", " << width + 3 << " px";
        }
    }
}

// The real window with the size settings applied through the look, config.toml in a
// temporary folder.
struct SizeWindow {
    // Declared before `app`, so it is destroyed after it and the folder outlasts the app that has
    // its paths.
    test::TempDir dir;
    App app;
    QQuickWindow* window = nullptr;

    // The paths are set before anything is saved, and the config is on disk and in the app before
    // the window is made. If there is no window the constructor returns early with no level open,
    // so a test has to check `window` first. It uses EXPECT because gtest's ASSERT macros cannot
    // be used in a constructor.
    explicit SizeWindow(const Config& config, bool test_mode = false) {
        app.run.test_mode = test_mode;
        app.run.config_path = dir / "config.toml";
        app.run.places_path = dir / "position.toml";
        EXPECT_TRUE(save_config(config, app.run.config_path));
        test::set_menu_config(app, config);
        apply_menu_look(app.menu.levels(), config);
        window = test::placement_menu_window(app);
        if (!window) return;
        test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(5)));
        app.menu.placement().place_menu_window();
    }

    // Runs before the members are destroyed, so no queued save is still writing when the temporary
    // folder goes.
    ~SizeWindow() { wait_for_all_saves(); }
    SizeWindow(const SizeWindow&) = delete;
    SizeWindow& operator=(const SizeWindow&) = delete;

    // Reads the limits back from the file itself, after waiting for a save that is still queued. A
    // failed load marks the test as failed and returns the defaults, so the caller can go on.
    Config stored() {
        wait_for_pending_save(app.run.config_path);
        auto loaded = load_config(app.run.config_path);
        EXPECT_TRUE(loaded);
        return loaded ? clone_config(*loaded) : config_default_values();
    }
};

TEST(MenuSizeWindow, DraggedSizeIsAppliedStoredAndReset) {
    SizeWindow f(config_default_values());
    ASSERT_TRUE(f.window);
    App& app = f.app;
    const float start = app.menu.levels().at(0).column_width;
    ASSERT_LT(start, 450);

    // The window reports distances from the press; the size at the press is kept for the drag.
    app.menu.placement().resize_menu_by(150, 0);
    // This distance replaces the 150 of the call before. Were the two added up, the column would
    // be 600 px wide and the limits 200 % instead of 150.
    app.menu.placement().resize_menu_by(450 - start, 0);
    EXPECT_EQ(size_limits_of(*app.run.effective_config), (SizeLimits{150, 150, 0, 60}));
    EXPECT_EQ(app.menu.levels().at(0).column_width, 450);
    EXPECT_EQ(f.window->width(), static_cast<int>(std::lround(app.menu.levels().at(0).width)));
    // Nothing is stored while the drag goes on.
    EXPECT_EQ(size_limits_of(f.stored()), size_limits_of(config_default_values()));

    // Ends the drag: the kept start size is dropped, and the limits that so far were only in the
    // effective config go into the raw config and the file.
    app.menu.placement().remember_menu_size();
    EXPECT_FALSE(placement_state(app.menu.placement()).size_drag);
    EXPECT_EQ(size_limits_of(*app.run.raw_config), (SizeLimits{150, 150, 0, 60}));
    EXPECT_EQ(size_limits_of(f.stored()), (SizeLimits{150, 150, 0, 60}));

    // A taller drag than the folder needs makes the menu that tall.
    app.menu.placement().resize_menu_by(0, 0.5f * app.menu.levels().metrics().workarea_height);
    app.menu.placement().remember_menu_size();
    // The exact percentage depends on the screen and on the level's height at the press, so only
    // the relation is checked: the minimum is set, and the maximum is the default 60 unless the
    // minimum is higher.
    const auto tall = size_limits_of(*app.run.effective_config);
    EXPECT_GT(tall.height_min, 0u);
    EXPECT_EQ(tall.height_max, std::max<std::uint32_t>(tall.height_min, 60));
    EXPECT_EQ(size_limits_of(f.stored()), tall);

    // True resets the width and brings back the starting column; the call with false resets the
    // height, after which the file holds the default limits again.
    app.menu.placement().apply_menu_width_setting(true);
    EXPECT_EQ(app.menu.levels().at(0).column_width, start);
    app.menu.placement().apply_menu_width_setting(false);
    EXPECT_EQ(size_limits_of(f.stored()), size_limits_of(config_default_values()));
}

TEST(MenuSizeWindow, AMenuSizeFromAnOlderPositionFileIsTakenOverOnce) {
    Config config = config_default_values();
    test::TempDir dir;
    const fs::path places = dir / "position.toml";
    ASSERT_TRUE(update_places_file(places, [](Places& p) { p.menu_size = SizePair{450, 600}; }));
    App app;
    app.run.config_path = dir / "config.toml";
    app.run.places_path = places;
    ASSERT_TRUE(save_config(config, app.run.config_path));
    test::set_menu_config(app, config);
    // Must be set before the first placing, which takes the size over. `SizeWindow` already places
    // the menu in its constructor, so this test builds its window itself.
    placement_state(app.menu.placement()).pending_menu_size = SizePair{450, 600};
    ASSERT_TRUE(test::placement_menu_window(app));
    test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(5)));
    app.menu.placement().place_menu_window();
    EXPECT_FALSE(placement_state(app.menu.placement()).pending_menu_size);
    // 600 px as a percentage of the work area, at most 100. A work area of 800 px gives 75 for
    // both height limits; one of 1000 px gives 60.
    const auto height = static_cast<std::uint32_t>(std::min(std::lround(60000.0 / app.menu.levels().metrics().workarea_height), 100L));
    const SizeLimits expected{150, 150, height, std::max<std::uint32_t>(height, 60)};
    EXPECT_EQ(size_limits_of(*app.run.effective_config), expected);
    wait_for_all_saves();
    auto loaded = load_config(app.run.config_path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(size_limits_of(*loaded), expected);
    // The size has to be gone from the places file too, or a later start could take it over again
    // and override newer limits.
    auto kept = load_places(places);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->menu_size);
}

TEST(MenuSizeWindow, AnAdditionalMenuKeepsItsLimitsInItsOwnSettings) {
    Config config = config_default_values();
    OtherRoot extra;
    extra.path = "/extra";
    config.other_roots.push_back(extra);
    SizeWindow f(config);
    ASSERT_TRUE(f.window);
    // The key selects the additional menu as the one being sized; it is the root's path with a
    // slash at the end.
    placement_state(f.app.menu.placement()).position_key = "/extra/";
    f.app.menu.placement().resize_menu_live(450, 0);
    f.app.menu.placement().remember_menu_size();
    EXPECT_EQ(size_limits_of(*f.app.run.raw_config), size_limits_of(config_default_values()));
    EXPECT_EQ(f.app.run.menu_configs.at(0), f.app.run.effective_config);
    // The general limits stay at their defaults and the new ones are found under the root's own
    // settings. Only the width was dragged, so no height key is written there.
    const Config stored = f.stored();
    EXPECT_EQ(size_limits_of(stored), size_limits_of(config_default_values()));
    ASSERT_EQ(stored.other_roots.size(), 1u);
    const auto& own = stored.other_roots[0].settings;
    EXPECT_EQ(own.table()["width_max_percent"].value<std::int64_t>(), std::optional<std::int64_t>(150));
    EXPECT_EQ(own.table()["width_min_percent"].value<std::int64_t>(), std::optional<std::int64_t>(150));
    EXPECT_FALSE(own.contains("height_max_percent"));
}

TEST(MenuSizeWindow, TestModeOnlyLogsWhatItWouldStore) {
    SizeWindow f(config_default_values(), true);
    ASSERT_TRUE(f.window);
    const std::string before = test::read_file(f.app.run.config_path);
    // Five names need less than 60 % of the height, so both height limits become 60, as both width
    // limits become 150.
    f.app.menu.placement().resize_menu_live(450, 0.6f * f.app.menu.levels().metrics().workarea_height);
    f.app.menu.placement().remember_menu_size();
    EXPECT_EQ(f.app.run.recorded_actions, std::vector<std::string>{"würde Größe merken: Breite 150 (150) %, Höhe 60 (60) %"});
    // Waits first, so that a save queued by mistake would have reached the file before the
    // comparison.
    wait_for_all_saves();
    EXPECT_EQ(test::read_file(f.app.run.config_path), before);
}

// Levels at half the standard width, following their names or not.
Config half_width_config(bool follows_names) {
    Config config = config_default_values();
    config.width_fit_names = follows_names;
    // Equal to the default minimum of 50, so a level starts at 150 px whether or not widths follow
    // the names.
    config.width_max_percent = 50;
    return config;
}

// The menu moved to (1000, 50) of the screen, its levels cascading to the left; the screen's
// x.
int move_left_cascading(SizeWindow& f) {
    // The screen need not start at 0, so the place is given relative to it and its x is returned
    // for the caller's own sums.
    const QRect screen = f.window->screen()->geometry();
    MenuPosition moved;
    moved.x = screen.x() + 1000;
    moved.y = screen.y() + 50;
    moved.points = true;
    placement_state(f.app.menu.placement()).menu_position = moved;
    f.app.menu.levels().at(0).opens_left = true;
    return screen.x();
}

TEST(MenuSizeWindow, LeftCascadingMenuKeepsItsRightEdge) {
    SizeWindow f(half_width_config(false));
    ASSERT_TRUE(f.window);
    App& app = f.app;
    ASSERT_EQ(app.menu.levels().at(0).column_width, 150);
    const int screen_x = move_left_cascading(f);

    // The reset takes the maximum from 50 back to 100 %. The level grows from 150 to 300 px, and
    // its saved x moves from 1000 to 850.
    app.menu.placement().apply_menu_width_setting(true);
    EXPECT_EQ(app.menu.levels().at(0).column_width, 300);
    EXPECT_EQ(placement_state(app.menu.placement()).menu_position->x, screen_x + 850);
}

// The width a drag gives is whole percentages of the base (3 px steps at 100 %): the saved
// place follows the level's real growth, so the right edge stays through every step.
TEST(MenuSizeWindow, LeftCascadingMenuKeepsItsRightEdgeWhileDragged) {
    for (const bool follows_names : {false, true}) {
        SizeWindow f(half_width_config(follows_names));
        ASSERT_TRUE(f.window);
        App& app = f.app;
        move_left_cascading(f);
        const auto right_edge = [&] {
            return placement_state(app.menu.placement()).menu_position->x + static_cast<std::int64_t>(std::lround(app.menu.levels().at(0).width));
        };
        const auto edge = right_edge();
        // Distances from the press, the last two going back. 4 px ask for a width of 154, which no
        // whole percentage gives, so moving the place by the raw distance would shift the edge.
        for (const float dx : {1.0f, 2.0f, 4.0f, 5.0f, 9.5f, 13.0f, 20.0f, 31.0f, 47.0f, 95.0f, 94.0f, 40.0f}) {
            app.menu.placement().resize_menu_by(dx, 0);
            EXPECT_EQ(right_edge(), edge) << "dragged by " << dx << (follows_names ? ", widths follow names" : "");
        }
        // Without this the edge would also hold if the drag had changed nothing.
        EXPECT_GT(app.menu.levels().at(0).column_width, 150);
        app.menu.placement().remember_menu_size();
    }
}

TEST(MenuDrag, DeeperLevelsBecomeFramesWhileTheMenuIsDragged) {
    App app;
    QQuickWindow* window = test::placement_menu_window(app);
    ASSERT_TRUE(window);
    app.menu.levels().menu_window()->globals()->theme->set_paint_transparency(true);
    app.menu.levels().metrics().submenu_gap = 4;
    for (const char* folder : {"/m", "/m/a"}) test::open_test_level(app, folder, test::menu_listing(folder, test::numbered_names(5)));
    app.menu.placement().place_menu_window();
    const QPoint before = window->position();
    const float first_x = app.menu.levels().at(0).x;
    const float w0 = app.menu.levels().at(0).width;
    const float w1 = app.menu.levels().at(1).width;
    // Room for the second level and its gap, kept free on both sides of the first. With levels of
    // 300 and 200 px the margin is 204 and the window 708 px wide; the frame starts at 508 and
    // ends exactly at the window's edge.
    const float margin = w1 + 4;

    app.menu.placement().begin_user_move();
    // A reference, so the checks after each later call see the state as it is then.
    const auto& placement = placement_state(app.menu.placement());
    EXPECT_EQ(placement.drag_margin, margin);
    EXPECT_TRUE(placement.menu_moving);
    EXPECT_TRUE(placement.user_dragging);
    EXPECT_EQ(app.menu.levels().at(0).x, margin);
    EXPECT_EQ(placement.window_width, 2 * margin + w0);
    // The first level keeps its place on the screen.
    EXPECT_EQ(placement.requested_window_place,
              (std::pair<std::int32_t, std::int32_t>{before.x() + static_cast<int>(first_x - margin), before.y()}));
    ASSERT_TRUE(placement.frames);
    ASSERT_EQ(placement.frames->rows().size(), 1u);
    const auto frame = placement.frames->rows()[0];
    EXPECT_EQ(frame.x, margin + w0 + 4);
    EXPECT_EQ(frame.width, w1);
    EXPECT_FALSE(frame.overlapping);
    EXPECT_EQ(app.menu.levels().menu_window()->model().level_frames(), placement.frames.get());
    // The input shape takes the first level and the frame.
    EXPECT_EQ(level_rects(app.menu.levels(), app.menu.placement().max_level_height(), app.menu.placement().frames()).size(), 2u);

    // A move of the widened window is the first level's move.
    app.menu.placement().take_menu_window_move(before.x() + 100, before.y());
    // The window's left edge lies one margin left of the first level, so the margin is added to
    // get the menu's place.
    EXPECT_EQ(placement.menu_position->x, before.x() + 100 + static_cast<int>(margin));

    // Takes the widening back. The frames object stays and only its rows are cleared; the two
    // rectangles counted below are now the two real levels.
    app.menu.placement().finish_menu_move();
    EXPECT_EQ(placement.drag_margin, 0);
    EXPECT_TRUE(placement.frames->rows().empty());
    EXPECT_FALSE(placement.menu_moving);
    EXPECT_EQ(level_rects(app.menu.levels(), app.menu.placement().max_level_height(), app.menu.placement().frames()).size(), 2u);

    // With one level open, the place of its first child is shown.
    app.menu.levels().drop_levels_from(app.menu.levels().count() - 1);
    // Forgets the place saved by the first drag, so the menu is placed anew with its single level.
    placement_state(app.menu.placement()).menu_position.reset();
    app.menu.placement().place_menu_window();
    app.menu.placement().begin_user_move();
    // No child is open to measure, so the base level width stands in for its width.
    EXPECT_EQ(placement.drag_margin, app.menu.levels().metrics().base_level_width + 4);
    ASSERT_EQ(placement.frames->rows().size(), 1u);
    EXPECT_EQ(placement.frames->rows()[0].width, app.menu.levels().metrics().base_level_width);
    app.menu.placement().finish_menu_move();
}

}  // namespace
}  // namespace kvn
