#include <gtest/gtest.h>

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "placement_probe.h"
#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "cache/preload.h"
#include "menu_window/menu_window.h"
#include "start/folder_probe.h"
#include "hotkeys/hotkey_handover.h"
#include "globals/window_globals.h"
#include "desktop/desktop_hooks.h"
#include "x11/pointer_button.h"
#include "level_ui/level_models.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "menu_show/menu_show.h"
#include "menu_show/open_timing.h"
#include "menu_show/show_rules.h"
#include "notices/notice_types.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "windowed_app.h"
#include "showing_probe.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(MenuShowRules, FocusLossClosesOnlyAMenuOnScreenThatHadTheFocusAndNothingHoldsOpen) {
    const FocusLossFacts closes{true, true, true, false, false, false, false};
    EXPECT_TRUE(focus_loss_closes(closes));
    const struct {
        const char* what;
        bool FocusLossFacts::* flag;
        bool value;
    } keeps[] = {
        {"hidden", &FocusLossFacts::menu_shown, false},
        {"focus never seen", &FocusLossFacts::focus_seen, false},
        {"close on focus loss off", &FocusLossFacts::close_on_focus_lost, false},
        {"pointer over the menu", &FocusLossFacts::pointer_inside, true},
        {"dragging out", &FocusLossFacts::drag_out, true},
        {"app menu open", &FocusLossFacts::app_menu_open, true},
        {"dialog open", &FocusLossFacts::dialog_open, true},
    };
    for (const auto& c : keeps) {
        FocusLossFacts facts = closes;
        facts.*c.flag = c.value;
        EXPECT_FALSE(focus_loss_closes(facts)) << c.what;
    }
}

TEST(MenuShowRules, TheCloseDelayRunsOnlyWhileNothingHoldsTheMenuOpen) {
    const PointerFacts left{true, false, false, false, false, false, false, false, false, false};
    EXPECT_EQ(close_timer_step(left), CloseTimerStep::start);
    PointerFacts hidden = left;
    hidden.menu_shown = false;
    EXPECT_EQ(close_timer_step(hidden), CloseTimerStep::leave);
    const struct {
        const char* what;
        bool PointerFacts::* flag;
    } holds[] = {
        {"pointer inside", &PointerFacts::pointer_inside}, {"focused", &PointerFacts::has_focus},
        {"pinned", &PointerFacts::pinned},                 {"dragging out", &PointerFacts::drag_out},
        {"app menu", &PointerFacts::app_menu_open},        {"moving", &PointerFacts::moving},
        {"program starting", &PointerFacts::program_start_pending},
        {"preview", &PointerFacts::preview_open},          {"dialog", &PointerFacts::dialog_open},
    };
    for (const auto& c : holds) {
        PointerFacts facts = left;
        facts.*c.flag = true;
        EXPECT_EQ(close_timer_step(facts), CloseTimerStep::stop) << c.what;
    }

    // The pointer watch: over a shown, unpinned menu without the focus.
    PointerFacts over = left;
    over.pointer_inside = true;
    EXPECT_TRUE(pointer_watch_wanted(over));
    for (bool PointerFacts::* flag : {&PointerFacts::pinned, &PointerFacts::has_focus}) {
        PointerFacts facts = over;
        facts.*flag = true;
        EXPECT_FALSE(pointer_watch_wanted(facts));
    }
    EXPECT_FALSE(pointer_watch_wanted(left));

    EXPECT_TRUE(close_delay_closes(false, false, false));
    EXPECT_FALSE(close_delay_closes(true, false, false));   // the pointer came back
    EXPECT_FALSE(close_delay_closes(false, true, false));   // a button is held
    EXPECT_FALSE(close_delay_closes(false, false, true));   // pinned
}

Config two_menus_config() {
    Config config = config_default_values();
    config.root = "/home/u/Desktop";
    config.other_roots.resize(2);
    config.other_roots[0].path = "/home/u/Music";
    config.other_roots[1].path = "/home/u/Work/";
    return config;
}

TEST(MenuShowRules, AdditionalMenusToggleAndIgnoreIndicesPastTheEnd) {
    const Config config = two_menus_config();
    const struct {
        std::size_t n;
        std::optional<fs::path> shown;
        FolderMenuStep step;
    } cases[] = {
        {0, std::nullopt, FolderMenuStep::open},
        {0, fs::path("/home/u/Music"), FolderMenuStep::close_only},       // the same menu again
        {1, fs::path("/home/u/Work"), FolderMenuStep::close_only},        // compared by components
        {1, fs::path("/home/u/Music"), FolderMenuStep::close_and_open},   // another one
        {0, fs::path("/home/u/Desktop"), FolderMenuStep::close_and_open},
        {2, std::nullopt, FolderMenuStep::nothing},                       // past the end
        {2, fs::path("/home/u/Music"), FolderMenuStep::nothing},          // ... even when shown
    };
    for (const auto& c : cases) EXPECT_EQ(folder_menu_step(config, c.n, c.shown), c.step) << c.n;

    EXPECT_EQ(menu_key_for(config, "/home/u/Desktop/"), std::nullopt);
    EXPECT_EQ(menu_key_for(config, "/home/u/Work"), fs::path("/home/u/Work/"));
    EXPECT_EQ(menu_key_for(config, "/elsewhere"), std::nullopt);  // the main menu's position
}

TEST(MenuShowRules, AReopeningDuringTheFadeOutFadesUpFromTheReachedOpacity) {
    EXPECT_EQ(show_fade_start(true, true, 0.4), ShowFade::from_current);
    EXPECT_EQ(show_fade_start(true, false, 1.0), ShowFade::from_zero);
    EXPECT_EQ(show_fade_start(true, false, 0.0), ShowFade::from_zero);  // hidden at 0 already: faded in from there
    EXPECT_EQ(show_fade_start(true, true, 0.0), ShowFade::from_zero);
    EXPECT_EQ(show_fade_start(false, false, 1.0), ShowFade::none);  // no X11 window
}

TEST(MenuShowRules, AHotKeyPressThatClosedTheMenuDoesNotOpenItAgain) {
    const auto closed = std::chrono::steady_clock::time_point{} + 1h;
    EXPECT_FALSE(main_hotkey_swallowed(std::nullopt, closed));
    EXPECT_TRUE(main_hotkey_swallowed(closed, closed - 5ms));
    EXPECT_TRUE(main_hotkey_swallowed(closed, closed + 150ms));
    EXPECT_FALSE(main_hotkey_swallowed(closed, closed + 151ms));

    const Config config = two_menus_config();
    const auto soon = closed + 100ms;
    EXPECT_TRUE(folder_hotkey_swallowed(config, 0, closed, soon, fs::path("/home/u/Music/")));
    // The main menu had closed: menu 1 opens.
    EXPECT_FALSE(folder_hotkey_swallowed(config, 0, closed, soon, fs::path("/home/u/Desktop")));
    EXPECT_FALSE(folder_hotkey_swallowed(config, 5, closed, soon, fs::path("/home/u/Music")));
    EXPECT_FALSE(folder_hotkey_swallowed(config, 0, closed, closed + 151ms, fs::path("/home/u/Music")));
}

TEST(OpenTiming, TheLineNamesEachReachedStepAndASleepInBetween) {
    const Instant pressed = std::chrono::steady_clock::time_point{} + 1h;
    const auto wall = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 50);
    OpenTiming timing = new_open_timing(pressed, pressed + 2ms, wall);
    timing.before.reset();
    for (std::size_t k = 0; k < open_mark::count; ++k) timing.mark(k, pressed + 2ms + (k + 1) * 1ms);
    timing.mark(open_mark::drawn, pressed + 1h);  // a mark is written once
    const std::string line =
        "[timing] Hotkey bis erster Frame: 10.0 ms (Warten 2.0, Ordner 1.0, Hinweise 1.0, Vorbereiten 1.0, "
        "Anzeigen 1.0, Fenster 1.0, Fokus 1.0, bis Zeichnen 1.0, Zeichnen 1.0)";
    EXPECT_EQ(open_timing_line(timing, wall + 8ms, std::nullopt), line);
    EXPECT_EQ(open_timing_line(timing, wall - 1h, std::nullopt), line);  // the wall clock went back
    EXPECT_EQ(open_timing_line(timing, wall + 2s, std::nullopt),
              "[timing] Hotkey bis erster Frame (Ruhezustand dazwischen, nicht gewertet): 10.0 ms (Warten 2.0, "
              "Ordner 1.0, Hinweise 1.0, Vorbereiten 1.0, Anzeigen 1.0, Fenster 1.0, Fokus 1.0, bis Zeichnen 1.0, "
              "Zeichnen 1.0)");

    // Without a press instant the wait is nothing; unreached marks are left out.
    OpenTiming direct = new_open_timing(pressed, pressed, wall);
    direct.before.reset();
    direct.mark(open_mark::folder, pressed + 3ms);
    direct.mark(open_mark::focus, pressed + 4ms);
    EXPECT_EQ(open_timing_line(direct, wall, std::nullopt),
              "[timing] Hotkey bis erster Frame: 4.0 ms (Warten 0.0, Ordner 3.0, Fokus 1.0)");
}

// An App with the real menu window on the off-screen platform and a menu folder of a few
// entries; the window shows, but nothing fades (not X11).
struct ShowStage {
    test::TempDir dir{"kvn-menu-show"};
    test::UiLoop loop;
    std::shared_ptr<App> app;

    explicit ShowStage(const std::function<void(Config&)>& adjust = {}) {
        for (const char* name : {"menu/a.txt", "menu/b.txt", "music/song.txt", "work/plan.txt"})
            test::write_file(dir / name, "");
        Config config = default_config();
        config.root = dir / "menu";
        config.other_roots.resize(2);
        config.other_roots[0].path = dir / "music";
        config.other_roots[1].path = dir / "work";
        config.close_delay_ms = 100;
        config.log_timing = false;
        if (adjust) adjust(config);
        app = test::build_windowed_app(dir / "config.toml", std::make_shared<const Config>(std::move(config)),
                                       {dir / "menu", dir / "music", dir / "work"});
        // No rating prompt or search hint, whose state files are saved on threads of their own.
        app->menu.notices().set_rating(std::nullopt);
        app->menu.notices().set_search_hint(std::nullopt);
    }
    ~ShowStage() {
        if (app->menu.levels().menu_window() && app->menu.levels().menu_window()->window()) app->menu.levels().menu_window()->window()->hide();
        app.reset();
        drop_app_state();
    }
    App& a() { return *app; }
    bool shown() { return app->menu.showing().menu_shown() && app->menu.levels().menu_window()->window()->isVisible(); }
    // The window is hidden and the release timer has run.
    bool hidden() { return !app->menu.showing().menu_shown() && !app->menu.levels().menu_window()->window()->isVisible(); }
    fs::path level0() { return app->menu.levels().empty() ? fs::path() : app->menu.levels().at(0).path; }
};

// The window's model tells a value only when it changed: the syncs of one opening cost the
// window's bindings nothing after the first.
TEST(MenuShow, SyncingTheMenuOnScreenAgainTellsTheWindowNothing) {
    ShowStage m;
    m.a().menu.showing().open_main_menu();
    ASSERT_TRUE(m.shown());
    MenuWindowModel& model = m.a().menu.levels().menu_window()->model();
    using M = MenuWindowModel;
    std::vector<std::string> told;
    const std::pair<void (M::*)(), const char*> notices[] = {
        {&M::levels_changed, "levels"},          {&M::window_width_changed, "window_width"},
        {&M::window_height_changed, "window_height"}, {&M::from_bottom_changed, "from_bottom"},
        {&M::max_level_height_changed, "max_level_height"}, {&M::font_size_changed, "font_size"},
        {&M::row_height_changed, "row_height"},  {&M::measure_row_height_changed, "measure_row_height"},
        {&M::icon_size_changed, "icon_size"},    {&M::active_level_changed, "active_level"},
        {&M::header_focus_changed, "header_focus"}, {&M::levels_faded_changed, "levels_faded"},
        {&M::match_count_changed, "match_count"}, {&M::level_frames_changed, "level_frames"}};
    for (const auto& [signal, name] : notices)
        QObject::connect(&model, signal, [&told, name = name] { told.emplace_back(name); });

    m.a().menu.placement().sync_menu_window();
    model.set_header_focus(model.header_focus());
    model.set_match_count(model.match_count());
    EXPECT_EQ(told, std::vector<std::string>{});

    model.set_header_focus(2);
    model.set_header_focus(2);
    EXPECT_EQ(told, std::vector<std::string>{"header_focus"});
}

TEST(MenuShow, TheMainMenuShowsLevel0AndAdditionalMenusToggle) {
    ShowStage m;
    m.a().menu.showing().open_main_menu();
    EXPECT_TRUE(m.shown());
    EXPECT_EQ(m.level0(), m.dir / "menu");
    EXPECT_EQ(m.a().menu.levels().menu_window()->model().levels(), m.a().menu.levels().levels_model().get());
    EXPECT_EQ(m.a().menu.levels().levels_model()->size(), 1u);

    m.a().menu.showing().open_folder_menu(2);  // past the end: nothing changes
    EXPECT_TRUE(m.shown());
    EXPECT_EQ(m.level0(), m.dir / "menu");

    m.a().menu.showing().open_folder_menu(0);  // another menu: the shown one closes, menu 1 opens
    EXPECT_TRUE(m.shown());
    EXPECT_EQ(m.level0(), m.dir / "music");
    EXPECT_EQ(placement_state(m.a().menu.placement()).position_key, m.dir / "music");

    m.a().menu.showing().open_folder_menu(0);  // the same again: it closes
    EXPECT_FALSE(m.a().menu.showing().menu_shown());
    EXPECT_TRUE(m.a().menu.showing().closed_at());
    // The levels are released once the window stayed hidden.
    EXPECT_TRUE(m.loop.run_until([&] { return m.hidden() && m.a().menu.levels().empty(); }));
    m.a().menu.showing().close_menu();  // closing a hidden menu is harmless
    EXPECT_TRUE(m.hidden());
}

// Hidden and shown again in one go, the window could be withdrawn by a window manager still
// taking in its last map: a switch to another menu leaves it mapped, with its focus.
TEST(MenuShow, SwitchingToAnotherMenuKeepsTheWindowMappedAndFocused) {
    ShowStage m;
    Showing& showing = m.a().menu.showing();
    showing.open_folder_menu(0);
    ASSERT_TRUE(m.shown());
    showing.on_focus_lost(true);
    QQuickWindow* window = m.a().menu.levels().menu_window()->window();
    int visibility_changes = 0;
    QObject::connect(window, &QWindow::visibleChanged, [&] { ++visibility_changes; });

    showing.open_folder_menu(1);
    EXPECT_TRUE(m.shown());
    EXPECT_EQ(m.level0(), m.dir / "work");
    EXPECT_EQ(visibility_changes, 0);
    EXPECT_TRUE(showing.has_focus());
    EXPECT_TRUE(showing.closed_at());

    // Closed for good, it hides and leaves the focus behind.
    showing.open_folder_menu(1);
    EXPECT_FALSE(showing.menu_shown());
    EXPECT_EQ(visibility_changes, 1);
    EXPECT_FALSE(showing.has_focus());
}

TEST(MenuShow, HotKeysToggleTheirMenuAndThePressThatClosedItOpensNothing) {
    ShowStage m;
    App& app = m.a();
    using Kind = HotkeyAction::Kind;
    const auto now = [] { return std::chrono::steady_clock::now(); };
    app.hotkeys->run_menu_action({Kind::main_menu, 0}, now());
    EXPECT_TRUE(m.shown());
    app.hotkeys->run_menu_action({Kind::main_menu, 0}, now());
    EXPECT_FALSE(app.menu.showing().menu_shown());
    // The focus loss the press caused closed the menu a moment before the press arrived.
    const auto closed = *app.menu.showing().closed_at();
    app.hotkeys->run_menu_action({Kind::main_menu, 0}, closed + 100ms);
    EXPECT_FALSE(app.menu.showing().menu_shown());
    app.hotkeys->run_menu_action({Kind::main_menu, 0}, closed + 151ms);
    EXPECT_TRUE(m.shown());

    // Menu 1's key right after the main menu closed opens menu 1; pressed again it closes it.
    app.menu.showing().close_menu();
    app.hotkeys->run_menu_action({Kind::folder_menu, 0}, *app.menu.showing().closed_at() + 10ms);
    EXPECT_TRUE(m.shown());
    EXPECT_EQ(m.level0(), m.dir / "music");
    app.hotkeys->run_menu_action({Kind::folder_menu, 0}, now());
    EXPECT_FALSE(app.menu.showing().menu_shown());
    app.hotkeys->run_menu_action({Kind::folder_menu, 0}, *app.menu.showing().closed_at() + 10ms);
    EXPECT_FALSE(app.menu.showing().menu_shown());
    app.hotkeys->run_menu_action({Kind::folder_menu, 7}, now());  // no such menu
    EXPECT_FALSE(app.menu.showing().menu_shown());
}

TEST(MenuShow, TheMainHotKeyAndTheMouseTriggerToggleTheMainMenu) {
    ShowStage m;
    Hotkeys& hotkeys = *m.a().hotkeys;
    const auto now = [] { return std::chrono::steady_clock::now(); };
    hotkeys.toggle_by_hotkey(now(), now());
    EXPECT_TRUE(m.shown());
    hotkeys.toggle_by_hotkey(now(), now());
    EXPECT_FALSE(m.a().menu.showing().menu_shown());
    // A chord whose keys were held while the menu closed opens nothing; the trigger has no
    // such rule.
    const auto closed = *m.a().menu.showing().closed_at();
    hotkeys.toggle_by_hotkey(closed, now());
    EXPECT_FALSE(m.a().menu.showing().menu_shown());
    hotkeys.toggle_by_trigger(closed);
    EXPECT_TRUE(m.shown());
    hotkeys.toggle_by_trigger(now());
    EXPECT_FALSE(m.a().menu.showing().menu_shown());
}

TEST(MenuShow, FocusAndPointerCloseTheMenuUnlessItIsHeldOpen) {
    ShowStage m;
    App& app = m.a();
    // Losing the focus before the window ever had it keeps the menu.
    app.menu.showing().open_main_menu();
    app.menu.showing().on_focus_lost(false);
    EXPECT_TRUE(m.shown());
    // Focus seen, then lost with the pointer over the menu: kept; the pointer leaving then
    // closes it after the delay.
    app.menu.showing().on_focus_lost(true);
    app.menu.showing().set_pointer_inside(true);
    app.menu.showing().on_focus_lost(false);
    EXPECT_TRUE(m.shown());
    app.menu.showing().set_pointer_inside(false);
    EXPECT_TRUE(show_state(app.menu.showing()).close_timer && show_state(app.menu.showing()).close_timer->isActive());
    EXPECT_TRUE(m.loop.run_until([&] { return !app.menu.showing().menu_shown(); }));

    // Out and back in within the delay: still open well after it.
    app.menu.showing().open_main_menu();
    app.menu.showing().set_pointer_inside(false);
    app.menu.showing().set_pointer_inside(true);
    EXPECT_FALSE(show_state(app.menu.showing()).close_timer->isActive());
    QTimer later;
    later.setSingleShot(true);
    later.start(300);
    EXPECT_TRUE(m.loop.run_until([&] { return !later.isActive(); }));
    EXPECT_TRUE(m.shown());

    // Pinned: neither the focus nor the pointer closes it; close_menu does, and the pin stays.
    app.menu.showing().toggle_pin();
    app.menu.showing().on_focus_lost(true);
    app.menu.showing().set_pointer_inside(false);
    app.menu.showing().on_focus_lost(false);
    EXPECT_FALSE(show_state(app.menu.showing()).close_timer->isActive());
    app.menu.showing().close_delay_elapsed();
    EXPECT_TRUE(m.shown());
    app.menu.showing().close_menu();
    EXPECT_FALSE(app.menu.showing().menu_shown());
    EXPECT_TRUE(app.menu.showing().pinned());
    EXPECT_TRUE(app.menu.levels().menu_window()->globals()->menu_globals->pinned());
    app.menu.showing().toggle_pin();
}

TEST(MenuShow, AReopeningHandsTheKeptFirstLevelItsSuccessorLoaded) {
    // Shown empty in between, the window would drop every row it has and make them again.
    ShowStage m;
    m.a().menu.showing().open_main_menu();
    m.a().menu.showing().close_menu();
    ASSERT_TRUE(m.loop.run_until([&] { return m.hidden() && m.a().menu.levels().empty(); }));
    LevelsModel& model = *m.a().menu.levels().levels_model();
    ASSERT_EQ(model.size(), 1u);
    const int lines_role = model.roleNames().key("lines");
    std::vector<int> line_counts;
    const auto watch = QObject::connect(&model, &QAbstractItemModel::dataChanged, &model, [&] {
        const auto* lines = qobject_cast<QAbstractItemModel*>(model.data(model.index(0), lines_role).value<QObject*>());
        line_counts.push_back(lines ? lines->rowCount() : -1);
    });
    m.a().menu.showing().open_folder_menu(0);
    QObject::disconnect(watch);
    EXPECT_EQ(m.level0(), m.dir / "music");
    EXPECT_EQ(line_counts, std::vector<int>{1});
}

// What the closed menu's scripts left behind is collected once it is hidden, not only when an
// opening's allocations call for it.
TEST(MenuShow, AClosedMenuCollectsItsScriptGarbage) {
    ShowStage m;
    m.a().menu.showing().open_main_menu();
    QQmlEngine* engine = qmlEngine(m.a().menu.levels().menu_window()->window());
    ASSERT_NE(engine, nullptr);
    QPointer<QObject> unreachable = new QObject;
    (void)engine->newQObject(unreachable.data());  // the script owns it; nothing reaches it
    m.a().menu.showing().close_menu();
    EXPECT_TRUE(m.loop.run_until([&] { return m.hidden() && m.a().menu.levels().empty() && !unreachable; }));
}

// The X server's own pointer, pressed and released with xdotool (XTEST), as the program asks
// it whether a button is held.
class HeldButton {
public:
    HeldButton() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display || std::system("command -v xdotool >/dev/null 2>&1") != 0) return;
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        if (!screen) return;
        set_x11_link_source([link = X11Link{connection_, screen->root}] { return std::optional<X11Link>(link); });
        ready_ = true;
    }
    ~HeldButton() {
        if (ready_) {
            release();
            set_x11_link_source(nullptr);
        }
        if (connection_) xcb_disconnect(connection_);
    }
    bool ready() const { return ready_; }
    bool press() { return std::system("xdotool mousedown 1") == 0; }
    bool release() { return std::system("xdotool mouseup 1") == 0; }

private:
    xcb_connection_t* connection_ = nullptr;
    bool ready_ = false;
};

TEST(MenuShow, AFocusLossWhileAButtonIsHeldClosesOnlyAfterTheRelease) {
    HeldButton button;
    if (!button.ready()) GTEST_SKIP() << "needs an X display and xdotool";
    ShowStage m;
    App& app = m.a();
    app.menu.showing().open_main_menu();
    app.menu.showing().on_focus_lost(true);
    app.menu.showing().set_pointer_inside(false);
    const auto& close_timer = show_state(app.menu.showing()).close_timer;
    ASSERT_FALSE(close_timer && close_timer->isActive()) << "focused: the pointer alone keeps it";

    ASSERT_TRUE(button.press());
    ASSERT_TRUE(m.loop.run_until([] { return pointer_button_held(); }));
    app.menu.showing().on_focus_lost(false);
    EXPECT_TRUE(m.shown()) << "a drag may have begun: the close waits";
    EXPECT_TRUE(show_state(app.menu.showing()).button_recheck_running);
    // Many re-checks later, the button still down: still open.
    QTimer later;
    later.setSingleShot(true);
    later.start(300);
    EXPECT_TRUE(m.loop.run_until([&] { return !later.isActive(); }));
    EXPECT_TRUE(m.shown());

    // The release runs the close rule: the pointer is outside, so the menu closes after the delay.
    ASSERT_TRUE(button.release());
    EXPECT_TRUE(m.loop.run_until([&] { return !show_state(app.menu.showing()).button_recheck_running; }));
    EXPECT_TRUE(m.loop.run_until([&] { return !app.menu.showing().menu_shown(); }));
}

TEST(MenuShow, WithCloseOnFocusLossOffTheMenuStaysWhenAnotherWindowTakesTheFocus) {
    ShowStage m([](Config& config) { config.close_on_focus_lost = false; });
    m.a().menu.showing().open_main_menu();
    m.a().menu.showing().on_focus_lost(true);
    m.a().menu.showing().on_focus_lost(false);
    EXPECT_TRUE(m.shown());
}

TEST(MenuShow, EachOpeningTakesOneQueuedNoticeOldestFirst) {
    ShowStage m;
    for (const char* text : {"erste", "zweite"}) {
        QueuedNotice notice;
        notice.text = text;
        notice.action = NoticeAction::open;
        m.a().menu.notices().queue_notice(notice);
    }
    m.a().menu.showing().open_main_menu();
    EXPECT_EQ(m.a().menu.levels().at(0).notice_text, "erste");
    m.a().menu.showing().close_menu();
    m.a().menu.showing().open_main_menu();
    EXPECT_EQ(m.a().menu.levels().at(0).notice_text, "zweite");
    EXPECT_TRUE(m.a().menu.notices().queued().empty());
}

TEST(MenuShow, ThePreparationOfTheFirstOpeningStopsOnceTheMenuWasShown) {
    ShowStage m([](Config& config) { config.log_timing = true; });
    App& app = m.a();
    ASSERT_TRUE(app.menu.levels().folder_cache()->lookup_cached_folder(m.dir / "menu"));
    // Undisturbed, the steps prepare level 0, then the hidden view after it.
    const std::string log = test::logged([&] {
        app.menu.showing().prewarm_first_open(0);
        EXPECT_TRUE(m.loop.run_until([&] {
            return show_state(app.menu.showing()).level0_prepared && levels_model(app.menu.levels()).size() == 2 &&
                   !app.menu.levels().menu_window()->model().levels_incubated();
        }));
    });
    EXPECT_NE(log.find("[vorwärmen] "), std::string::npos) << log;
    EXPECT_EQ(app.menu.levels().count(), 1u);

    // A show takes the prepared row over; after it, and after a close, nothing is prepared.
    app.menu.showing().open_main_menu();
    EXPECT_FALSE(show_state(app.menu.showing()).level0_prepared);
    app.menu.showing().close_menu();
    EXPECT_TRUE(m.loop.run_until([&] { return m.hidden() && app.menu.levels().empty(); }));
    app.menu.showing().prewarm_first_open(0);
    m.loop.settle();
    EXPECT_TRUE(app.menu.levels().empty());
    EXPECT_FALSE(show_state(app.menu.showing()).level0_prepared);
}

QQuickItem* show_test_find_item(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = show_test_find_item(child, name)) return found;
    return nullptr;
}

// The preparation makes the first level's rows while the window stays hidden, a few lines at a
// time, and ends with every line let in and laid out.
TEST(MenuShow, ThePreparationMakesTheFirstLevelsRowsWhileTheWindowIsHidden) {
    ShowStage m([](Config& config) {
        for (int i = 0; i < 40; ++i) test::write_file(config.root / ("f" + std::to_string(i) + ".txt"), "");
    });
    App& app = m.a();
    app.menu.showing().prewarm_first_open(0);
    ASSERT_TRUE(m.loop.run_until([&] { return show_state(app.menu.showing()).level0_prepared; }));
    QQuickWindow* window = app.menu.levels().menu_window()->window();
    EXPECT_FALSE(window->isVisible());
    QQuickItem* viewport = show_test_find_item(window->contentItem(), "viewport");
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->property("count").toInt(), 42);
    QQuickItem* first_line = nullptr;
    ASSERT_TRUE(QMetaObject::invokeMethod(viewport, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first_line), Q_ARG(int, 0)));
    ASSERT_NE(first_line, nullptr);
    EXPECT_FALSE(first_line->childItems().isEmpty());
    EXPECT_EQ(app.menu.levels().at(0).lines_model->line_limit(), -1);
}

void show_test_find_items(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& found) {
    if (item->objectName() == name) found.push_back(item);
    for (QQuickItem* child : item->childItems()) show_test_find_items(child, name, found);
}

// The preparation also makes, in steps, a hidden view for the first sub-level: the opening
// rebinds it instead of making a level view in its own turn, and it outlasts a close and the
// next show without the closed level's rows.
TEST(MenuShow, ThePreparationMakesTheViewTheFirstSubLevelTakes) {
    ShowStage m([](Config& config) {
        for (int i = 0; i < 30; ++i) test::write_file(config.root / "sub" / ("f" + std::to_string(i) + ".txt"), "");
    });
    App& app = m.a();
    LevelsModel& model = levels_model(app.menu.levels());
    const MenuWindowModel& window_model = app.menu.levels().menu_window()->model();
    QQuickItem* content = app.menu.levels().menu_window()->window()->contentItem();
    const auto viewports = [&] {
        std::vector<QQuickItem*> found;
        show_test_find_items(content, "viewport", found);
        return found;
    };
    app.menu.showing().prewarm_first_open(0);
    ASSERT_TRUE(m.loop.run_until([&] { return model.size() == 2 && !window_model.levels_incubated(); }));
    ASSERT_EQ(app.menu.levels().count(), 1u);
    EXPECT_TRUE(model.at(1).loading) << "the spare view stays hidden";
    const std::vector<QQuickItem*> made = viewports();
    ASSERT_EQ(made.size(), 2u);
    const QPointer<QQuickItem> spare = made[1];  // after level 0's

    for (int showing = 0; showing < 2; ++showing) {
        app.menu.showing().open_main_menu();
        ASSERT_TRUE(m.loop.run_until([&] { return m.shown(); })) << showing;
        ASSERT_EQ(app.menu.levels().at(0).visible.size(), 3u);
        open_submenu(app.menu.levels(), 0, 0);  // "sub", the folders first
        ASSERT_EQ(app.menu.levels().count(), 2u) << showing;
        ASSERT_EQ(model.size(), 2u) << showing;
        ASSERT_TRUE(spare);
        EXPECT_TRUE(m.loop.run_until([&] { return !model.at(1).loading && spare->property("count").toInt() == 30; }))
            << showing;
        EXPECT_EQ(viewports(), made) << "the opening took the view made ahead, showing " << showing;

        app.menu.showing().close_menu();
        ASSERT_TRUE(m.loop.run_until([&] { return m.hidden() && app.menu.levels().empty(); })) << showing;
        ASSERT_EQ(model.size(), 2u) << showing;
        EXPECT_TRUE(model.at(1).loading) << showing;
        EXPECT_EQ(model.at(1).rows->size(), 0u) << "the closed level's rows go with the close, showing " << showing;
        EXPECT_EQ(viewports(), made) << showing;
    }
}

// Reads the menu folder ahead on a thread of its own, as the start's preload does.
void preload_menu(Levels& levels, const fs::path& menu) {
    PreloadHooks quiet;
    quiet.log_timing = false;
    std::thread([&] { run_preload(levels.folder_cache(), {menu}, 1, 50000, quiet); }).join();
}

// A sub-level opened into a view without rows (the one made ahead, or the one a close emptied)
// stays hidden while its view makes the rows of the lines in view over the next turns, and
// shows once they are all in: its first frame shows none missing. A close before they are in
// leaves nothing hidden for the next opening.
TEST(MenuShow, ANewSubLevelShowsOnlyOnceItsViewHasItsRowsInView) {
    ShowStage m([](Config& config) {
        for (int i = 0; i < 200; ++i) test::write_file(config.root / "sub" / ("f" + std::to_string(i) + ".txt"), "");
        for (int i = 0; i < 5; ++i) test::write_file(config.root / "sub2" / ("g" + std::to_string(i) + ".txt"), "");
    });
    App& app = m.a();
    Levels& levels = app.menu.levels();
    LevelsModel& model = levels_model(levels);
    // Read ahead, as the start's preload reads them: a folder still loading shows its rows when
    // they come, as before.
    preload_menu(levels, m.dir / "menu");
    ASSERT_TRUE(levels.folder_cache()->lookup_cached_folder(m.dir / "menu" / "sub"));
    app.menu.showing().prewarm_first_open(0);
    ASSERT_TRUE(m.loop.run_until([&] { return model.size() == 2 && !levels.menu_window()->model().levels_incubated(); }));
    std::vector<QQuickItem*> views;
    show_test_find_items(levels.menu_window()->window()->contentItem(), "viewport", views);
    ASSERT_EQ(views.size(), 2u);
    const QPointer<QQuickItem> spare = views[1];
    const auto row_item = [&](int line) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(spare, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, line));
        return item;
    };
    // What the view holds in the turn the level shows, before any frame.
    int count_when_shown = -1;
    int in_view_when_shown = 0;
    int missing_when_shown = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, spare, [&] {
        if (model.size() < 2 || model.at(1).loading || count_when_shown >= 0 || !spare) return;
        count_when_shown = spare->property("count").toInt();
        const QQuickItem* first = row_item(0);
        in_view_when_shown = first ? static_cast<int>(spare->height() / std::max(first->height(), 1.0)) : 0;
        missing_when_shown = 0;
        for (int line = 0; line < std::min(in_view_when_shown, count_when_shown); ++line)
            missing_when_shown += row_item(line) ? 0 : 1;
    });

    for (const bool closed_before_in : {false, true}) {
        SCOPED_TRACE(closed_before_in ? "after a close that let the views go" : "after the start's preparation");
        app.menu.showing().open_main_menu();
        ASSERT_TRUE(m.loop.run_until([&] { return m.shown(); }));
        if (closed_before_in) {
            open_submenu(levels, 0, 0);
            app.menu.showing().close_menu();
            ASSERT_TRUE(m.loop.run_until([&] { return m.hidden() && levels.empty(); }));
            app.menu.showing().open_main_menu();
            ASSERT_TRUE(m.loop.run_until([&] { return m.shown(); }));
        }
        count_when_shown = -1;
        open_submenu(levels, 0, 0);  // "sub", the folders first
        ASSERT_EQ(levels.count(), 2u);
        EXPECT_TRUE(model.at(1).loading) << "hidden in the opening's turn";
        EXPECT_EQ(spare->property("count").toInt(), 0) << "no rows made in the opening's turn";
        ASSERT_TRUE(m.loop.run_until([&] { return count_when_shown >= 0; }));
        EXPECT_EQ(count_when_shown, 200);
        EXPECT_GT(in_view_when_shown, 3);
        EXPECT_EQ(missing_when_shown, 0);
        EXPECT_EQ(levels.at(1).lines_model->line_limit(), -1);

        // A sibling in the view that shows rows rebinds them at once and is never hidden.
        open_submenu(levels, 0, 1);  // "sub2"
        EXPECT_FALSE(model.at(1).loading);
        m.loop.settle();
        EXPECT_FALSE(model.at(1).loading);
        EXPECT_EQ(spare->property("count").toInt(), 5);
        EXPECT_EQ(levels.at(1).lines_model->line_limit(), -1);

        app.menu.showing().close_menu();
        ASSERT_TRUE(m.loop.run_until([&] { return m.hidden() && levels.empty(); }));
    }
}

// A sibling that needs more rows than the view it takes over holds (it showed 5) keeps the shown
// level, never hidden, while that view makes the rows it lacks over the next turns; it shows
// once they are in, its first frame with a row for every line in view, and makes none then. A
// smaller sibling opened meanwhile shows at once.
TEST(MenuShow, ASiblingNeedingMoreRowsThanItsViewHoldsShowsOnceTheyAreMade) {
    ShowStage m([](Config& config) {
        for (int i = 0; i < 200; ++i) test::write_file(config.root / "sub" / ("f" + std::to_string(i) + ".txt"), "");
        for (int i = 0; i < 5; ++i) test::write_file(config.root / "sub2" / ("g" + std::to_string(i) + ".txt"), "");
        for (int i = 0; i < 3; ++i) test::write_file(config.root / "sub3" / ("h" + std::to_string(i) + ".txt"), "");
    });
    App& app = m.a();
    Levels& levels = app.menu.levels();
    LevelsModel& model = levels_model(levels);
    preload_menu(levels, m.dir / "menu");
    app.menu.showing().prewarm_first_open(0);
    ASSERT_TRUE(m.loop.run_until([&] { return model.size() == 2 && !levels.menu_window()->model().levels_incubated(); }));
    std::vector<QQuickItem*> views;
    show_test_find_items(levels.menu_window()->window()->contentItem(), "viewport", views);
    ASSERT_EQ(views.size(), 2u);
    const QPointer<QQuickItem> view = views[1];
    // The line widgets the view has made, shown or kept for reuse.
    const auto made = [&] {
        const QQuickItem* content = view->property("contentItem").value<QQuickItem*>();
        int lines = 0;
        for (const QQuickItem* child : content->childItems())
            lines += QString::fromLatin1(child->metaObject()->className()).startsWith("LevelLineSlot") ? 1 : 0;
        return lines;
    };
    const auto item_at = [&](int line) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, line));
        return item;
    };

    app.menu.showing().open_main_menu();
    ASSERT_TRUE(m.loop.run_until([&] { return m.shown(); }));
    open_submenu(levels, 0, 1);  // "sub2"
    ASSERT_TRUE(m.loop.run_until([&] { return !model.at(1).loading && view->property("count").toInt() == 5; }));
    const std::shared_ptr<LinesModel> five = model.at(1).lines;

    // The first frame that shows the sibling.
    int made_when_shown = -1;
    int missing_when_shown = 0;
    QObject::connect(levels.menu_window()->window(), &QQuickWindow::beforeSynchronizing, view, [&] {
        if (made_when_shown >= 0 || model.size() < 2 || model.at(1).lines == five) return;
        made_when_shown = made();
        const int in_view = static_cast<int>(view->height() / std::max(item_at(0)->height(), 1.0));
        for (int line = 0; line < in_view; ++line) missing_when_shown += item_at(line) ? 0 : 1;
    }, Qt::DirectConnection);
    open_submenu(levels, 0, 0);  // "sub"
    ASSERT_EQ(levels.count(), 2u);
    EXPECT_EQ(model.at(1).lines, five) << "the shown sibling stays in the opening's turn";
    EXPECT_FALSE(model.at(1).loading);
    ASSERT_TRUE(m.loop.run_until([&] { return made_when_shown >= 0; }));
    EXPECT_GT(made_when_shown, 5);
    EXPECT_EQ(missing_when_shown, 0);
    m.loop.settle();
    EXPECT_EQ(made(), made_when_shown) << "no row made once it showed";
    EXPECT_EQ(model.at(1).lines, levels.at(1).lines_model);
    EXPECT_EQ(view->property("count").toInt(), 200);
    EXPECT_FALSE(levels_wait_for_spare_lines(levels));

    // Back to the small one, then the large one again, replaced by a smaller one before it showed.
    open_submenu(levels, 0, 1);
    m.loop.settle();
    open_submenu(levels, 0, 0);
    open_submenu(levels, 0, 2);  // "sub3"
    EXPECT_EQ(model.at(1).lines, levels.at(1).lines_model) << "shown at once";
    m.loop.settle();
    EXPECT_EQ(model.at(1).lines, levels.at(1).lines_model);
    EXPECT_EQ(view->property("count").toInt(), 3);
    EXPECT_FALSE(levels_wait_for_spare_lines(levels));
}

// The menu window is made without the level view's types, which load on the engine's loader
// thread: the preparation's level waits for them, and an opening while they load shows its rows.
TEST(MenuShow, TheLevelViewsTypesLoadingAfterTheWindowDelayNeitherThePreparationNorAnOpening) {
    for (const bool preparation : {true, false}) {
        ShowStage m([](Config& config) {
            for (int i = 0; i < 40; ++i) test::write_file(config.root / ("f" + std::to_string(i) + ".txt"), "");
        });
        App& app = m.a();
        // On a loaded machine the engine's loader thread may finish before the asker looks
        // (the load is then complete at once): the roads must meet loaded types as well.
        const bool loading = app.menu.levels().menu_window()->level_types_loading();
        QQuickItem* content = app.menu.levels().menu_window()->window()->contentItem();
        if (preparation) {
            // Its level step asked for twice while it waits: still one level, made in steps.
            app.menu.showing().prewarm_first_open(0);
            app.menu.showing().prewarm_first_open(1);
            if (loading) {
                EXPECT_TRUE(app.menu.levels().empty()) << "the level waits for the view's types";
            }
            ASSERT_TRUE(m.loop.run_until([&] { return show_state(app.menu.showing()).level0_prepared; }));
            EXPECT_EQ(app.menu.levels().count(), 1u);
        } else {
            app.menu.showing().open_main_menu();
            ASSERT_TRUE(m.loop.run_until([&] { return m.shown(); }));
        }
        QQuickItem* viewport = show_test_find_item(content, "viewport");
        ASSERT_NE(viewport, nullptr) << preparation;
        EXPECT_EQ(viewport->property("count").toInt(), 42) << preparation;
    }
}

// The first level's view is made in steps while the start prepares it; a menu opened before
// it is whole finishes it in the opening's own turn and shows its rows.
TEST(MenuShow, AnOpeningDuringThePreparedViewsMakingFinishesItAtOnce) {
    ShowStage m([](Config& config) {
        for (int i = 0; i < 40; ++i) test::write_file(config.root / ("f" + std::to_string(i) + ".txt"), "");
    });
    App& app = m.a();
    MenuWindowModel& model = app.menu.levels().menu_window()->model();
    QQuickItem* content = app.menu.levels().menu_window()->window()->contentItem();
    // The level view's types in first (see below), then the first step and the level's own at
    // once, without the loop's turns between them: its view is begun, not made.
    // The start's code pages count as given back, which the level step otherwise waits for on a
    // thread of their own.
    ASSERT_TRUE(m.loop.run_until([&] { return !app.menu.levels().menu_window()->level_types_loading(); }));
    show_state(app.menu.showing()).prewarm_pages_given = true;
    app.menu.showing().prewarm_first_open(0);
    app.menu.showing().prewarm_first_open(1);
    ASSERT_TRUE(model.levels_incubated());
    ASSERT_EQ(show_test_find_item(content, "viewport"), nullptr);

    app.menu.showing().open_main_menu();
    EXPECT_FALSE(model.levels_incubated());
    QQuickItem* viewport = show_test_find_item(content, "viewport");
    ASSERT_NE(viewport, nullptr);
    ASSERT_TRUE(m.loop.run_until([&] { return m.shown(); }));
    EXPECT_EQ(viewport->property("count").toInt(), 42);
    // Its lines come with the first frame, drawn in a turn after the opening's.
    QQuickItem* first_line = nullptr;
    ASSERT_TRUE(m.loop.run_until([&] {
        return QMetaObject::invokeMethod(viewport, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first_line), Q_ARG(int, 0)) &&
               first_line != nullptr;
    }));
    EXPECT_FALSE(first_line->childItems().isEmpty());

    // The stopped preparation makes nothing later, and the next opening makes its view at once.
    m.loop.settle();
    EXPECT_FALSE(model.levels_incubated());
    app.menu.showing().close_menu();
    ASSERT_TRUE(m.loop.run_until([&] { return m.hidden(); }));
    app.menu.showing().open_main_menu();
    EXPECT_NE(show_test_find_item(content, "viewport"), nullptr);
}

}  // namespace
}  // namespace kvn
