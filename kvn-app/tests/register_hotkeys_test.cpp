#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "hotkeys/hotkeys.h"
#include "hotkeys/register_hotkeys.h"
#include "key_input/hotkey_config.h"
#include "notices/level_notices.h"
#include "x11/x11_key_grab.h"
#include "test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

using Kind = HotkeyAction::Kind;

Config hotkey_config() {
    Config config;
    config.hotkey = "control+alt";
    config.link_hotkey = "control+KeyL";
    config.other_roots.resize(3);
    config.other_roots[0].path = "/m/Musik";
    config.other_roots[0].hotkey = "alt+KeyN";
    config.other_roots[1].path = "/m/leer";  // no hot key: the later numbers close up
    config.other_roots[2].path = "/m/\xff";
    config.other_roots[2].hotkey = "shift+F5";
    return config;
}

TEST(RegisterHotkeys, EntriesAndBindingsInActionOrder) {
    const Config config = hotkey_config();
    const auto entries = hotkey_entries(config, true, "control+super+KeyM");
    ASSERT_EQ(entries.size(), 4u);
    const std::vector<HotkeyAction> actions = {
        {Kind::main_menu, 0}, {Kind::folder_menu, 0}, {Kind::folder_menu, 2}, {Kind::link_from_clipboard, 0}};
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].action, actions[i]) << i;
    EXPECT_EQ(hotkey_bindings(entries, config),
              (std::vector<HotkeyBinding>{{"CTRL+LOGO+m", "Menü öffnen"},
                                          {"ALT+n", "Menü /m/Musik öffnen"},
                                          {"SHIFT+F5", "Menü /m/\uFFFD öffnen"},
                                          {"CTRL+l", "Kopierte Webadresse ins Menü"}}));
    // Served by the chord listener, the main hot key is no entry.
    EXPECT_EQ(hotkey_entries(config, false, "").front().action, (HotkeyAction{Kind::folder_menu, 0}));
    EXPECT_TRUE(hotkey_entries(Config{.hotkey = {}, .link_hotkey = {}}, false, "").empty());
}

TEST(RegisterHotkeys, SnapshotRegistersNothingButTellsOfTheWaylandReplacement) {
    test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
    App app;
    Hotkeys hotkeys(app.run, app.menu);
    Config config = hotkey_config();
    config.mouse_hotkey = "forward";
    bool result = true;
    const std::string log = test::logged([&] { result = hotkeys.register_hotkeys(true, config); });
    EXPECT_FALSE(result);
    EXPECT_EQ(log, "Hotkey control+alt unter Wayland nicht möglich, stattdessen control+super+KeyM\n");
    EXPECT_FALSE(hotkeys.in_force());
    EXPECT_FALSE(app.menu.input_state().mouse_trigger_armed);
}

TEST(RegisterHotkeys, AMainHotKeyHeldElsewhereIsToldAndTheOthersStillWork) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test display";
    test::ScopedEnv x11("WAYLAND_DISPLAY", std::nullopt);
    // Combinations nothing else on the shared test display uses.
    auto other = X11HotkeyManager::create([](std::int32_t, bool) {});
    ASSERT_TRUE(other.has_value()) << other.error();
    ASSERT_TRUE((*other)->register_hotkey(*parse_grab_hotkey("control+alt+shift+super+KeyQ")).has_value());

    test::ui_test_application();
    App app;
    Hotkeys hotkeys(app.run, app.menu);
    Config config;
    config.hotkey = "control+alt+shift+super+KeyQ";
    config.other_roots.resize(1);
    config.other_roots[0].path = "/m";
    config.other_roots[0].hotkey = "control+alt+shift+super+KeyW";
    config.link_hotkey = "control+alt+shift+super+KeyQ+KeyW";
    bool result = true;
    const std::string log = test::logged([&] { result = hotkeys.register_hotkeys(false, config); });
    EXPECT_FALSE(result);
    const auto& queued = app.menu.notices().queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].text, "Strg+Alt+Umschalt+Win+Q ist belegt – anderes Kürzel wählen");
    EXPECT_EQ(queued[0].action, NoticeAction::open_general_settings);
    const auto lines = test::split_lines(log);
    ASSERT_GE(lines.size(), 3u) << log;
    EXPECT_TRUE(lines[0].starts_with("Hotkey \"control+alt+shift+super+KeyQ+KeyW\" ungültig: Unexpected hotkey string "
                                     "format"))
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Hotkey control+alt+shift+super+KeyQ nicht registriert: Unable to register "
                                     "hotkey: "))
        << lines[1];
    EXPECT_EQ(lines[2], "Hotkey:        control+alt+shift+super+KeyW");
    EXPECT_TRUE(hotkeys.in_force());
    EXPECT_EQ(hotkeys.registered_ids().size(), 1u);
    EXPECT_EQ(hotkeys.refused_hotkey(), "control+alt+shift+super+KeyQ");

    // Changed in the settings: the start's notice stays while the main key is still the taken
    // one, and goes once a free one replaced it.
    config.other_roots[0].hotkey = "control+alt+shift+super+KeyX";
    static_cast<void>(test::logged([&] { hotkeys.change_hotkeys(config); }));
    EXPECT_EQ(queued.size(), 1u);
    config.other_roots[0].hotkey = "control+alt+shift+super+KeyW";
    config.hotkey = "control+alt+shift+super+KeyE";
    static_cast<void>(test::logged([&] { hotkeys.change_hotkeys(config); }));
    EXPECT_TRUE(queued.empty());
    EXPECT_FALSE(hotkeys.refused_hotkey());
    config.hotkey = "control+alt+shift+super+KeyQ";

    // The same again while the first App holds the second combination: nothing is in force,
    // and only the main hot key is told about.
    App second;
    Hotkeys second_hotkeys(second.run, second.menu);
    config.link_hotkey.clear();
    static_cast<void>(test::logged([&] { second_hotkeys.register_hotkeys(false, config); }));
    EXPECT_FALSE(second_hotkeys.in_force());
    EXPECT_EQ(second.menu.notices().queued().size(), 1u);

    // Under Wayland the desktop decides: no notice.
    test::ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-9");
    App third;
    Hotkeys third_hotkeys(third.run, third.menu);
    third_hotkeys.queue_hotkey_taken("control+KeyM");
    EXPECT_TRUE(third.menu.notices().queued().empty());
    EXPECT_FALSE(third_hotkeys.refused_hotkey());
}

TEST(RegisterHotkeys, HotKeysTakenByFolderAndChangedWhileRunning) {
    // Taken by folder: a menu the other lacks keeps its own key.
    Config running = hotkey_config();
    Config saved = hotkey_config();
    saved.other_roots.erase(saved.other_roots.begin() + 1);
    saved.other_roots[0].hotkey = "alt+KeyB";
    EXPECT_TRUE(hotkeys_differ(running, saved));
    take_hotkeys(running, saved);
    EXPECT_EQ(running.other_roots[0].hotkey, "alt+KeyB");
    EXPECT_EQ(running.other_roots[2].hotkey, "shift+F5");
    EXPECT_FALSE(hotkeys_differ(running, saved));

    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test display";
    test::ScopedEnv x11("WAYLAND_DISPLAY", std::nullopt);
    test::ui_test_application();
    App app;
    Hotkeys hotkeys(app.run, app.menu);
    EXPECT_FALSE(hotkeys.changes_live()) << "nothing registered yet";
    // Combinations nothing else on the shared test display uses.
    Config config;
    config.hotkey = "control+alt+shift+super+KeyE";
    config.link_hotkey = "control+alt+shift+super+KeyR";
    static_cast<void>(test::logged([&] { hotkeys.register_hotkeys(false, config); }));
    ASSERT_TRUE(hotkeys.changes_live());
    const auto first = hotkeys.registrations();
    static_cast<void>(test::logged([&] { hotkeys.change_hotkeys(config); }));
    EXPECT_EQ(hotkeys.registrations(), first) << "the same keys stay as they are";

    // The main key moves to one another program holds: refused, told in the window only; the
    // link key, kept, is grabbed again, and the old main key is free.
    auto other = X11HotkeyManager::create([](std::int32_t, bool) {});
    ASSERT_TRUE(other.has_value()) << other.error();
    ASSERT_TRUE((*other)->register_hotkey(*parse_grab_hotkey("control+alt+shift+super+KeyT")).has_value());
    config.hotkey = "control+alt+shift+super+KeyT";
    const std::string log = test::logged([&] { hotkeys.change_hotkeys(config); });
    EXPECT_EQ(hotkeys.registrations(), first + 1);
    EXPECT_TRUE(hotkeys.refused("control+alt+shift+super+KeyT"));
    EXPECT_FALSE(hotkeys.refused("control+alt+shift+super+KeyR"));
    EXPECT_EQ(hotkeys.refused_hotkey(), "control+alt+shift+super+KeyT");
    EXPECT_TRUE(app.menu.notices().queued().empty()) << "no notice waits for the next opening";
    EXPECT_NE(log.find("Hotkey:        control+alt+shift+super+KeyR"), std::string::npos) << log;
    EXPECT_EQ(hotkeys.registered_ids().size(), 1u);
    EXPECT_TRUE((*other)->register_hotkey(*parse_grab_hotkey("control+alt+shift+super+KeyE")).has_value())
        << "the old main key is let go of";
}

TEST(RegisterHotkeys, TheMenuWindowClosesForTheArmedTriggerButtonAlone) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test display";
    test::ScopedEnv x11("WAYLAND_DISPLAY", std::nullopt);
    App app;
    // A combination nothing else on the shared test display uses; the window's answer follows
    // the configuration in force.
    auto config = std::make_shared<Config>();
    config->mouse_hotkey = "control+alt+shift+super+back";
    app.run.effective_config = config;
    {
        Hotkeys hotkeys(app.run, app.menu);
        static_cast<void>(test::logged([&] { hotkeys.start_mouse_button_trigger(*config); }));
        ASSERT_TRUE(hotkeys.in_force());
        // With modifiers the trigger is a combination, never the bare button.
        EXPECT_FALSE(app.menu.keys().mouse_trigger_button(Qt::BackButton));
        const struct {
            const char* setting;
            Qt::MouseButton button;
            bool closes;
        } cases[] = {
            {"back", Qt::BackButton, true},      {"back", Qt::ForwardButton, false},
            {"forward", Qt::ForwardButton, true}, {"middle", Qt::MiddleButton, true},
            {"middle", Qt::BackButton, false},   {"", Qt::MiddleButton, false},
        };
        for (const auto& c : cases) {
            config->mouse_hotkey = c.setting;
            EXPECT_EQ(app.menu.keys().mouse_trigger_button(c.button), c.closes) << c.setting << " " << c.button;
        }
    }
    config->mouse_hotkey = "middle";
    EXPECT_FALSE(app.menu.keys().mouse_trigger_button(Qt::MiddleButton)) << "the listener went with its owner";
}

TEST(RegisterHotkeys, WithoutAWaylandRouteTheKeysAreGrabbedOnX11) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test display";
    test::TempDir dir{"kvn-hotkey-route"};
    test::ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-kvn-test");
    // No session bus to hand the keys to.
    test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "kein-bus").string());
    test::UiLoop loop;
    auto app = test::build_test_app(dir / "config.toml");
    Config config;
    // Its own combination: the other tests grab theirs on the same display at the same time.
    config.hotkey = "control+alt+shift+super+KeyU";
    bool result = false;
    const std::string log = test::logged([&] {
        result = app->hotkeys->register_hotkeys(false, config);
        EXPECT_TRUE(loop.run_until([&] { return app->hotkeys->in_force(); }));
    });
    // Handed to the route's thread; the grabs come after it failed.
    EXPECT_TRUE(result);
    EXPECT_NE(log.find("Hotkeys unter Wayland nicht möglich: "), std::string::npos) << log;
    EXPECT_NE(log.find("Hotkey:        control+alt+shift+super+KeyU\n"), std::string::npos) << log;
    app.reset();
    drop_app_state();
}

}  // namespace
}  // namespace kvn
