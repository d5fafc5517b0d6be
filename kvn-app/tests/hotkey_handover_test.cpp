#include <gtest/gtest.h>

#include <vector>

#include "app_state.h"
#include "hotkey_handover.h"
#include "previewer_keys.h"
#include "scripted_run.h"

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

TEST(PreviewerKeys, ArrowsMoveTheSelectionOnlyWhileMenuAndPreviewAreOpen) {
    App app;
    bool shown = true;
    std::vector<std::string> keys;
    app.hooks.menu_shown = [&] { return shown; };
    app.hooks.run_key_command = [&](const std::string& text, bool control) {
        EXPECT_FALSE(control);
        keys.push_back(text);
    };
    apply_previewer_key(app, PreviewerArrow::Down, true);
    apply_previewer_key(app, PreviewerArrow::Left, true);
    apply_previewer_key(app, PreviewerArrow::Up, false);
    shown = false;
    apply_previewer_key(app, PreviewerArrow::Right, true);
    EXPECT_EQ(keys, (std::vector<std::string>{std::string(script_key::down), std::string(script_key::left)}));
}

}  // namespace
}  // namespace kvn
