#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/app_state.h"
#include "hotkeys/hotkey_handover.h"
#include "log/timed_step.h"
#include "menu_test_support.h"
#include "preview/previewer_keys.h"
#include "start/scripted_run.h"
#include "test_support.h"
#include "ui_loop_support.h"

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

TEST(HotkeyHandover, TheClosuresOpenAndCloseThroughTheMenu) {
    App app;
    bool shown = false;
    std::vector<std::string> calls;
    const EventTime closed = EventTime{} + 10s;
    app.hooks.menu_shown = [&] { return shown; };
    app.hooks.close_menu = [&] { calls.push_back("close"); };
    app.hooks.open_main_menu = [&](EventTime) { calls.push_back("open"); };
    app.hooks.last_close_time = [&] { return std::optional<EventTime>(closed); };

    toggle_by_hotkey(app, closed, closed);
    toggle_by_hotkey(app, closed + 1ms, closed + 1ms);
    toggle_by_trigger(app, closed);  // no swallowing for the mouse trigger
    shown = true;
    toggle_by_hotkey(app, closed, closed);
    toggle_by_trigger(app, closed);
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "open", "close", "close"}));
}

TEST(HotkeyHandover, AShortcutPostsTheMenuActionOfItsFirstEntry) {
    using Kind = HotkeyAction::Kind;
    const ShortcutTable table = {
        {7, {Kind::main_menu, 0}}, {9, {Kind::folder_menu, 1}}, {7, {Kind::link_from_clipboard, 0}}};
    test::ui_test_application();
    EXPECT_FALSE(on_hotkey_id(table, 7, false));  // no event loop yet: dropped

    test::TempDir dir{"kvn-hotkey-id"};
    test::UiLoop loop;
    auto app = test::build_hooked_app(dir / "config.toml", {});
    // No rating prompt or search hint, whose state files are saved on threads of their own.
    app->menu.notices.rating.reset();
    app->menu.notices.search_hint.reset();
    EXPECT_FALSE(on_hotkey_id(table, 8, false));
    EXPECT_FALSE(on_hotkey_id(table, 7, true));  // a release
    EXPECT_FALSE(on_hotkey_index(table, table.size()));
    EXPECT_FALSE(on_hotkey_index(table, static_cast<std::size_t>(-1)));

    const std::string log = test::logged([&] {
        bool done = false;
        std::thread listener([&] {
            EXPECT_TRUE(on_hotkey_id(table, 7, false));
            EXPECT_TRUE(on_hotkey_index(table, 1));
            EXPECT_TRUE(on_hotkey_index(table, 2));
            post_timed_to_main_thread([&] { done = true; });
        });
        listener.join();
        EXPECT_TRUE(loop.run_until([&] { return done; }));
    });
    // The App has no window: each opening of the main menu ends at the show. Menu 2 does not
    // exist and opens nothing; the link key opens the main menu first.
    const std::string no_window = "Fenster konnte nicht angezeigt werden: kein Menüfenster";
    EXPECT_EQ(test::split_lines(log),
              (std::vector<std::string>{no_window, no_window, "Tastenkürzel: Link aus der Zwischenablage (kein Link-Dialog)"}));
    app.reset();
    drop_app_state();
}

TEST(PreviewerKeys, ArrowsMoveTheSelectionOnlyWhileMenuAndPreviewAreOpen) {
    test::TempDir dir{"kvn-previewer-keys"};
    test::UiLoop loop;
    auto app = test::build_hooked_app(dir / "config.toml", {});
    test::open_test_level(*app, dir.path(), test::menu_listing(dir.path(), {"a", "b", "c"}));
    app->menu.active_level = 0;
    app->menu.levels[0].selected_row = 0;
    app->menu.look.menu_shown = true;
    const auto selected = [&] { return app->menu.levels[0].selected_row; };

    apply_previewer_key(app->menu, PreviewerArrow::Down, true);
    EXPECT_EQ(selected(), 1);
    apply_previewer_key(app->menu, PreviewerArrow::Up, true);
    EXPECT_EQ(selected(), 0);
    apply_previewer_key(app->menu, PreviewerArrow::Down, false);
    EXPECT_EQ(selected(), 0) << "no preview open";
    app->menu.look.menu_shown = false;
    apply_previewer_key(app->menu, PreviewerArrow::Down, true);
    EXPECT_EQ(selected(), 0) << "no menu shown";
    // The sideways arrows are the menu's own left and right keys.
    EXPECT_EQ(previewer_arrow_key(PreviewerArrow::Left), std::string(script_key::left));
    EXPECT_EQ(previewer_arrow_key(PreviewerArrow::Right), std::string(script_key::right));
    app.reset();
    drop_app_state();
}

}  // namespace
}  // namespace kvn
