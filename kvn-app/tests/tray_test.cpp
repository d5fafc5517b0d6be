#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app_test_support.h"
#include "test_support.h"
#include "tray/tray_handlers.h"
#include "tray/tray_icons.h"
#include "tray/tray_item.h"
#include "tray/tray_rules.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The menu as a panel lists it: one line per shown entry, "-" for a separator.
std::vector<std::string> tray_menu_lines(const QMenu& menu) {
    std::vector<std::string> lines;
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible()) continue;
        lines.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return lines;
}

// Chooses the entry with that label and lets its zero-delay step run.
void choose_tray_entry(const QMenu& menu, const std::string& label, test::UiLoop& loop) {
    for (QAction* action : menu.actions()) {
        if (action->text().toStdString() == label) {
            action->trigger();
            loop.settle();
            return;
        }
    }
    ADD_FAILURE() << "no entry " << label;
}

Config tray_config(std::vector<std::string> hidden, bool locked = false) {
    Config config = default_config();
    config.root = "/home/u/Desktop";
    config.other_roots = {test::with_path<OtherRoot>("/home/u/Fotos"), test::with_path<OtherRoot>("/home/u/Musik")};
    config.other_roots[0].name = "Bilder";
    config.tray_menu_hidden = std::move(hidden);
    config.settings_locked = locked;
    return config;
}

TEST(TrayMenus, HiddenWordsAndTheLockChooseTheEntries) {
    test::ui_test_application();
    const std::vector<std::string> all_rows = {"Menü öffnen",
                                               "Menü „Bilder“ öffnen",
                                               "Menü „Musik“ öffnen",
                                               "Ordner im Dateimanager öffnen",
                                               "Einstellungen …",
                                               "Menüposition zurücksetzen",
                                               "Feedback senden …",
                                               "-",
                                               "Neu starten",
                                               "Beenden"};
    struct Case {
        std::vector<std::string> hidden;
        bool locked;
        std::vector<std::string> main;
        std::vector<std::string> other;
    };
    const std::vector<Case> cases = {
        {{}, false, all_rows,
         {"Menü „Musik“ öffnen", "Ordner im Dateimanager öffnen", "Einstellungen …", "-", "Beenden"}},
        // Both below the line hidden: the line goes with them.
        {{"quit", "restart"}, false,
         {"Menü öffnen", "Menü „Bilder“ öffnen", "Menü „Musik“ öffnen", "Ordner im Dateimanager öffnen",
          "Einstellungen …", "Menüposition zurücksetzen", "Feedback senden …"},
         {"Menü „Musik“ öffnen", "Ordner im Dateimanager öffnen", "Einstellungen …"}},
        {{"quit"}, false,
         {"Menü öffnen", "Menü „Bilder“ öffnen", "Menü „Musik“ öffnen", "Ordner im Dateimanager öffnen",
          "Einstellungen …", "Menüposition zurücksetzen", "Feedback senden …", "-", "Neu starten"},
         {"Menü „Musik“ öffnen", "Ordner im Dateimanager öffnen", "Einstellungen …"}},
        {{}, true,
         {"Menü öffnen", "Menü „Bilder“ öffnen", "Menü „Musik“ öffnen", "Ordner im Dateimanager öffnen",
          "Menüposition zurücksetzen", "Feedback senden …", "-", "Neu starten", "Beenden"},
         {"Menü „Musik“ öffnen", "Ordner im Dateimanager öffnen", "-", "Beenden"}},
        // Words only the main menu has leave the other icons' menus whole; case matters.
        {{"other_menus", "open_menu", "Settings", "reset_position", "feedback"}, false,
         {"Ordner im Dateimanager öffnen", "Einstellungen …", "-", "Neu starten", "Beenden"},
         {"Ordner im Dateimanager öffnen", "Einstellungen …", "-", "Beenden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.hidden) + (c.locked ? " locked" : ""));
        const Config config = tray_config(c.hidden, c.locked);
        App app;
        app.run.test_mode = true;
        auto main = std::make_shared<MainTray>();
        app.tray_menu_window = main;
        fill_main_tray(*main, app, config);
        EXPECT_EQ(tray_menu_lines(main->menu()), c.main);
        auto other = build_other_tray(app, config, 1);
        EXPECT_EQ(tray_menu_lines(other->menu()), c.other);
    }
}

TEST(TrayMenus, TitlesFollowTheMenusOwnNames) {
    test::ui_test_application();
    Config config = tray_config({});
    struct Case {
        std::optional<TitleMode> mode;
        std::string root_name;
        std::string title;
    };
    const std::vector<Case> cases = {{std::nullopt, "", "KVN"},
                                     {std::nullopt, "Arbeit", "Arbeit"},
                                     {TitleMode::custom, "", "KVN"},
                                     {TitleMode::custom, "Arbeit", "Arbeit"},
                                     {TitleMode::path, "Arbeit", "KVN"},
                                     {TitleMode::folder, "Arbeit", "KVN"}};
    for (const auto& c : cases) {
        config.title_mode = c.mode;
        config.root_name = c.root_name;
        EXPECT_EQ(main_tray_title(main_tray_custom_title(config)), c.title) << c.root_name;
    }
    App app;
    app.run.test_mode = true;
    EXPECT_EQ(build_other_tray(app, config, 0)->tray_title(), "Bilder");
    EXPECT_EQ(build_other_tray(app, config, 1)->tray_title(), "KVN – Musik");
}

TEST(TrayMenus, AClickJustAfterAPressThatClosedTheMenuIsSwallowed) {
    const Clock::time_point closed = Clock::time_point{} + 100s;
    EXPECT_FALSE(tray_click_swallowed(std::nullopt, closed));
    EXPECT_TRUE(tray_click_swallowed(closed, closed - 1ms));  // the click's event came first
    EXPECT_TRUE(tray_click_swallowed(closed, closed + 400ms));
    EXPECT_TRUE(tray_click_swallowed(closed, closed + 999ms));
    EXPECT_FALSE(tray_click_swallowed(closed, closed + 1s));
    EXPECT_FALSE(tray_click_swallowed(closed, closed + 1200ms));
}

TEST(TrayMenus, TheNoticeNamesAKeyCombinationForModifiersAloneUnderWayland) {
    EXPECT_EQ(tray_notice_hotkey("", true, false), "");
    EXPECT_EQ(tray_notice_hotkey("control+super+KeyM", true, false), "control+super+KeyM");
    EXPECT_EQ(tray_notice_hotkey("control+super", true, true), "control+super+KeyM");
    EXPECT_EQ(tray_notice_hotkey("control+super", false, true), "control+super");
}

// An App in the slot whose menu is a flag; records what the tray asked of it.
struct TrayStage {
    test::TempDir dir{"kvn-tray"};
    test::UiLoop loop;
    bool shown = false;
    std::vector<std::string> calls;
    std::shared_ptr<App> app;

    TrayStage() {
        WindowHooks hooks;
        hooks.menu_shown = [this] { return shown; };
        hooks.close_menu = [this] {
            calls.push_back("close");
            shown = false;
        };
        hooks.open_main_menu = [this](Clock::time_point) {
            calls.push_back("open");
            shown = true;
        };
        hooks.open_folder_menu = [this](std::size_t n) {
            calls.push_back("open " + std::to_string(n));
            shown = !shown;
        };
        app = test::build_hooked_app(dir / "config.toml", std::move(hooks));
        app->run.test_mode = true;
    }
    ~TrayStage() {
        app.reset();
        drop_app_state();
    }
};

TEST(TrayClicks, AClickTogglesTheMenuUnlessItsPressHadClosedIt) {
    TrayStage stage;
    App& app = *stage.app;
    const Clock::time_point now = Clock::now();

    main_tray_activated_at(app, now);
    EXPECT_TRUE(app.menu.input.pointer_moved) << "the menu shown after the click takes hovering at once";
    main_tray_activated_at(app, now + 2s);
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"open", "close"}));

    // The press on the icon took the focus and closed the menu: its click opens nothing, and
    // the click after that toggles again.
    stage.calls.clear();
    app.menu.input.pointer_moved = false;
    stage.shown = true;
    note_menu_closed_by_press(app, now + 10s);
    stage.shown = false;
    main_tray_activated_at(app, now + 10s + 400ms);
    EXPECT_FALSE(app.pending_close_at);
    EXPECT_FALSE(app.menu.input.pointer_moved);
    main_tray_activated_at(app, now + 10s + 500ms);
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"open"}));

    stage.calls.clear();
    note_menu_closed_by_press(app, now + 20s);
    main_tray_activated_at(app, now + 21s + 200ms);
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"close"}));

    // Another menu's icon opens and closes its own menu by its index, with the same rule.
    stage.calls.clear();
    other_tray_activated_at(app, 1, now + 30s);
    note_menu_closed_by_press(app, now + 31s);
    other_tray_activated_at(app, 1, now + 31s + 100ms);
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"open 1"}));
    EXPECT_TRUE(app.menu.input.pointer_moved);
}

TEST(TrayClicks, TheEntriesReachTheMenusOnTheNextTurnOfTheLoop) {
    TrayStage stage;
    App& app = *stage.app;
    const Config config = tray_config({});
    auto main = std::make_shared<MainTray>();
    app.tray_menu_window = main;
    fill_main_tray(*main, app, config);
    auto other = build_other_tray(app, config, 1);

    app.menu.show.main_position.emplace().x = 10;
    main->menu().actions().first()->trigger();
    EXPECT_TRUE(stage.calls.empty()) << "a chosen entry runs after the menu's own event";
    const std::string log = test::logged([&] {
        stage.loop.settle();
        for (const char* label : {"Menü „Bilder“ öffnen", "Menüposition zurücksetzen", "Menü „Musik“ öffnen",
                                  "Einstellungen …", "Menü öffnen"}) {
            choose_tray_entry(main->menu(), label, stage.loop);
        }
        choose_tray_entry(other->menu(), "Menü „Musik“ öffnen", stage.loop);
        choose_tray_entry(other->menu(), "Einstellungen …", stage.loop);
    });
    // "Menü „Musik“ öffnen" had opened the other menu, so "Menü öffnen" closes it.
    EXPECT_EQ(stage.calls, (std::vector<std::string>{"open", "open 0", "open 1", "close", "open 1"}));
    // The reset forgot the main menu's place; the settings window is not in the program yet.
    EXPECT_FALSE(app.menu.show.main_position);
    EXPECT_EQ(test::split_lines(log), (std::vector<std::string>{"Noch nicht verfügbar: Einstellungen",
                                                                "Noch nicht verfügbar: Einstellungen"}));
}

TEST(TrayClicks, ThePicturesFallBackToTheBuiltInOne) {
    test::ui_test_application();
    MainTray tray;
    EXPECT_FALSE(tray.use_tray_icon_image());
    QImage own(16, 16, QImage::Format_ARGB32);
    own.fill(Qt::red);
    tray.set_tray_icon_image(own);
    EXPECT_TRUE(tray.use_tray_icon_image());
    tray.set_tray_icon_image(QImage());
    EXPECT_FALSE(tray.use_tray_icon_image());
    const QImage builtin = builtin_tray_picture(64);
    EXPECT_EQ(builtin.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(builtin.pixel(0, 0)), 0) << "rounded corners";
    EXPECT_EQ(qAlpha(builtin.pixel(32, 4)), 255);
}

}  // namespace
}  // namespace kvn
