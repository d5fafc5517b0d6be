#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/app_state.h"
#include "hotkeys/hotkey_handover.h"
#include "hotkeys/hotkeys.h"
#include "log/timed_step.h"
#include "menu_test_support.h"
#include "menu_keys/previewer_keys.h"
#include "start/scripted_run.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "showing_probe.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;

TEST(HotkeyHandover, APressWhileTheMenuClosedIsSwallowed) {
    const EventTime closed = EventTime{} + 10s;
    EXPECT_EQ(decide_hotkey_toggle(false, closed, closed), HotkeyToggle::swallow);
    EXPECT_EQ(decide_hotkey_toggle(false, closed, closed - 1ns), HotkeyToggle::swallow);
    EXPECT_EQ(decide_hotkey_toggle(false, closed, closed + 1ns), HotkeyToggle::open);
    EXPECT_EQ(decide_hotkey_toggle(false, std::nullopt, closed), HotkeyToggle::open);
    EXPECT_EQ(decide_hotkey_toggle(true, closed, closed), HotkeyToggle::close);
}

TEST(HotkeyHandover, AShortcutPostsTheMenuActionOfItsFirstEntry) {
    using Kind = HotkeyAction::Kind;
    const ShortcutTable table = {
        {7, {Kind::main_menu, 0}}, {9, {Kind::folder_menu, 1}}, {7, {Kind::link_from_clipboard, 0}}};
    test::ui_test_application();
    EXPECT_FALSE(on_hotkey_id(nullptr, table, 7, false));  // no event loop yet: dropped

    test::TempDir dir{"kvn-hotkey-id"};
    test::UiLoop loop;
    auto app = test::build_test_app(dir / "config.toml");
    // No rating prompt or search hint, whose state files are saved on threads of their own.
    app->menu.notices().set_rating(std::nullopt);
    app->menu.notices().set_search_hint(std::nullopt);
    const QPointer<Hotkeys> target(app->hotkeys.get());
    EXPECT_FALSE(on_hotkey_id(target, table, 8, false));
    EXPECT_FALSE(on_hotkey_id(target, table, 7, true));  // a release
    EXPECT_FALSE(on_hotkey_index(target, table, table.size()));
    EXPECT_FALSE(on_hotkey_index(target, table, static_cast<std::size_t>(-1)));

    const std::string log = test::logged([&] {
        bool done = false;
        std::thread listener([&] {
            EXPECT_TRUE(on_hotkey_id(target, table, 7, false));
            EXPECT_TRUE(on_hotkey_index(target, table, 1));
            EXPECT_TRUE(on_hotkey_index(target, table, 2));
            post_timed_to_main_thread([&] { done = true; });
        });
        listener.join();
        EXPECT_TRUE(loop.run_until([&] { return done; }));
    });
    // The App has no window: each opening of the main menu ends at the show. Menu 2 does not
    // exist and opens nothing; the link key opens the main menu first (and, without a window,
    // finds no address on a clipboard).
    const std::string no_window = "Fenster konnte nicht angezeigt werden: kein Menüfenster";
    EXPECT_EQ(test::lines_without_slow_steps(log), (std::vector<std::string>{no_window, no_window}));

    // A press posted while the hot keys' owner goes is dropped with it.
    const std::string late = test::logged([&] {
        EXPECT_TRUE(on_hotkey_id(target, table, 7, false));
        on_main_hotkey(target, EventTime{}, EventTime{});
        on_mouse_trigger(target, EventTime{});
        app->hotkeys.reset();
        loop.settle();
    });
    EXPECT_TRUE(test::lines_without_slow_steps(late).empty()) << late;
    app.reset();
    drop_app_state();
}

TEST(PreviewerKeys, ArrowsMoveTheSelectionOnlyWhileMenuAndPreviewAreOpen) {
    test::TempDir dir{"kvn-previewer-keys"};
    test::UiLoop loop;
    auto app = test::build_test_app(dir / "config.toml");
    test::open_test_level(*app, dir.path(), test::menu_listing(dir.path(), {"a", "b", "c"}));
    app->menu.levels().record_active_level(0);
    app->menu.levels().at(0).selected_row = 0;
    show_state(app->menu.showing()).menu_shown = true;
    const auto selected = [&] { return app->menu.levels().at(0).selected_row; };

    apply_previewer_key(app->menu.showing(), app->menu.keys(), PreviewerArrow::Down, true);
    EXPECT_EQ(selected(), 1);
    apply_previewer_key(app->menu.showing(), app->menu.keys(), PreviewerArrow::Up, true);
    EXPECT_EQ(selected(), 0);
    apply_previewer_key(app->menu.showing(), app->menu.keys(), PreviewerArrow::Down, false);
    EXPECT_EQ(selected(), 0) << "no preview open";
    show_state(app->menu.showing()).menu_shown = false;
    apply_previewer_key(app->menu.showing(), app->menu.keys(), PreviewerArrow::Down, true);
    EXPECT_EQ(selected(), 0) << "no menu shown";
    // The sideways arrows are the menu's own left and right keys.
    EXPECT_EQ(previewer_arrow_key(PreviewerArrow::Left), std::string(script_key::left));
    EXPECT_EQ(previewer_arrow_key(PreviewerArrow::Right), std::string(script_key::right));
    app.reset();
    drop_app_state();
}

}  // namespace
}  // namespace kvn
