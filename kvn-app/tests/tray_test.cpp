/*
 * Drives the tray icons' menus, titles, pictures and clicks without a real panel. The TrayMenus
 * tests fill menus from a made-up Config and compare the visible entries as lines of text. The
 * TrayClicks tests that open menus use a TrayStage, a windowed App over temporary folders: clicks
 * go in through main_activated, other_activated or a triggered entry, and the result is read from
 * the folder shown and from the requests the tray emits. Click times are passed in as values, so
 * most timing rules are checked without waiting. Chosen entries act one loop turn later, so the
 * loop must settle before anything is read.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app_test_support.h"
#include "test_support.h"
#include "cache/folder_cache.h"
#include "desktop/desktop_hooks.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "start/folder_probe.h"
#include "tray/tray.h"
#include "tray/tray_item.h"
#include "tray/tray_rules.h"
#include "settings_window/settings.h"
#include "ui_loop_support.h"
#include "windows/windows.h"
#include "windowed_app.h"
#include "showing_probe.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The menu as a panel lists it: one line per shown entry, "-" for a separator.
std::vector<std::string> tray_menu_lines(const QMenu& menu) {
    // Hidden entries stay in the menu as invisible actions, so a test on the number of actions
    // would miss what the user sees.
    std::vector<std::string> lines;
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible()) continue;
        lines.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return lines;
}

// Chooses the entry with that label and lets its zero-delay step run.
void choose_tray_entry(const QMenu& menu, const std::string& label, test::UiLoop& loop) {
    // Matches by label alone, visible or not, and triggers the first match. A missing label fails
    // the test without stopping it, so later expectations may fail as a consequence.
    for (QAction* action : menu.actions()) {
        if (action->text().toStdString() == label) {
            action->trigger();
            loop.settle();
            return;
        }
    }
    ADD_FAILURE() << "no entry " << label;
}

// The two other menus differ on purpose: index 0 has a name of its own, \"Bilder\" for the folder
// Fotos, while index 1 has none and is called after its folder, Musik.
Config tray_config(std::vector<std::string> hidden, bool locked = false) {
    Config config = default_config();
    config.root = "/home/u/Desktop";
    config.other_roots = {test::with_path<OtherRoot>("/home/u/Fotos"), test::with_path<OtherRoot>("/home/u/Musik")};
    config.other_roots[0].name = "Bilder";
    config.tray_menu_hidden = std::move(hidden);
    config.settings_locked = locked;
    return config;
}

// Each case gives the hidden words and the lock, then the lines expected in the main menu and in
// the menu of the icon for Musik. The separator depends on what is left below it: hiding \"quit\"
// alone keeps it in the main menu, where restart remains, but removes it from the other menu,
// which has nothing else there. The lock drops the settings entry even when no word hides it.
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
        // The index passed to build_other_tray counts within other_roots, so 1 means Musik.
        const Config config = tray_config(c.hidden, c.locked);
        App app;
        app.run.test_mode = true;
        auto main = std::make_shared<MainTray>();
        app.tray.set_main_tray(main);
        app.tray.fill_main_tray(*main, config);
        EXPECT_EQ(tray_menu_lines(main->menu()), c.main);
        auto other = app.tray.build_other_tray(config, 1);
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
    // A root name counts only when the title mode is unset or custom. With path or folder,
    // \"Arbeit\" is ignored and the title is the same \"KVN\" as with no name at all.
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
    // A menu with its own name shows just that name. One without gets the program name in front of
    // its folder's name.
    EXPECT_EQ(app.tray.build_other_tray(config, 0)->tray_title(), "Bilder");
    EXPECT_EQ(app.tray.build_other_tray(config, 1)->tray_title(), "KVN – Musik");

    // A changed configuration names the main icon anew.
    auto main = std::make_shared<MainTray>();
    app.tray.set_main_tray(main);
    app.tray.set_title("Arbeit");
    EXPECT_EQ(main->tray_title(), "Arbeit");
}

// The time limit is one second and excludes its end: 999 ms after the close still swallows the
// click, 1 s does not. A click stamped 1 ms before the close counts too, since the two events can
// arrive in either order. With no close noted, nothing is swallowed.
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
    // This call and the next differ only in the first flag: with it set, modifiers alone gain
    // KeyM, without it they stay as they are. A combination that already has a key, or an empty
    // one, is left alone.
    EXPECT_EQ(tray_notice_hotkey("control+super", true, true), "control+super+KeyM");
    EXPECT_EQ(tray_notice_hotkey("control+super", false, true), "control+super");
}

// An App in the slot with a menu window and the folders of tray_config read ahead; notes what
// the tray asks of the instance.
struct TrayStage {
    // Members are destroyed in reverse order, so the app goes before the request list its signal
    // writes to, the loop and the folders on disk.
    test::TempDir dir{"kvn-tray"};
    test::UiLoop loop;
    std::vector<std::string> requests;
    std::shared_ptr<App> app;

    TrayStage() {
        Config config = tray_config({});
        config.root = dir / "Desktop";
        config.other_roots[0].path = dir / "Fotos";
        config.other_roots[1].path = dir / "Musik";
        // The folders must exist with something in them before the app is built, since it reads
        // them ahead.
        for (const fs::path& folder : {config.root, config.other_roots[0].path, config.other_roots[1].path})
            test::write_file(folder / "a.txt", "");
        // config is moved from here on, so the paths below are taken from shared.
        auto shared = std::make_shared<const Config>(std::move(config));
        app = test::build_windowed_app(dir / "config.toml", shared,
                                       {shared->root, shared->other_roots[0].path, shared->other_roots[1].path});
        app->run.test_mode = true;
        // No rating prompt or search hint, whose state files are saved on threads of their own.
        app->menu.notices().set_rating(std::nullopt);
        app->menu.notices().set_search_hint(std::nullopt);
        // The lambda keeps this, so a TrayStage must stay where it was built. Requests are stored
        // as text to make the order easy to compare.
        QObject::connect(&app->tray, &Tray::request_made, [this](InstanceRequest request, RequestOrigin) {
            requests.push_back(format_instance_request(request));
        });
    }
    ~TrayStage() {
        // The window is hidden while the app still exists. Then this reference is given up before
        // drop_app_state clears the slot, so the App is not kept alive by the stage.
        if (app->menu.levels().menu_window() && app->menu.levels().menu_window()->window()) app->menu.levels().menu_window()->window()->hide();
        app.reset();
        drop_app_state();
    }
    // The folder of the menu shown, "-" for none.
    std::string shown() const {
        // Showing and levels are both checked, because at(0) needs a level to exist. The name is
        // that of the folder, so the menu titled \"Bilder\" appears as \"Fotos\".
        if (!app->menu.showing().menu_shown() || app->menu.levels().empty()) return "-";
        return app->menu.levels().at(0).path.filename().string();
    }
};

TEST(TrayClicks, AClickTogglesTheMenuUnlessItsPressHadClosedIt) {
    TrayStage stage;
    App& app = *stage.app;
    Tray& tray = app.tray;
    // All later times are offsets from this one, so seconds pass in the test without any waiting.
    const Clock::time_point now = Clock::now();

    tray.main_activated(now);
    // No loop turn is needed here: a click on the icon opens the menu at once, unlike a chosen
    // entry.
    EXPECT_EQ(stage.shown(), "Desktop");
    EXPECT_TRUE(app.menu.input_state().pointer_moved) << "the menu shown after the click takes hovering at once";
    tray.main_activated(now + 2s);
    EXPECT_EQ(stage.shown(), "-");

    // The press on the icon took the focus and closed the menu: its click opens nothing, and
    // the click after that toggles again.
    app.menu.input_state().pointer_moved = false;
    // This only records the time of a close and leaves the menu as it is. The click 400 ms later
    // uses the record up, which is why the one at 500 ms toggles again although it is still within
    // the second.
    tray.note_menu_closed_by_press(now + 10s);
    tray.main_activated(now + 10s + 400ms);
    EXPECT_EQ(stage.shown(), "-");
    EXPECT_FALSE(tray.pending_close_at());
    EXPECT_FALSE(app.menu.input_state().pointer_moved);
    tray.main_activated(now + 10s + 500ms);
    EXPECT_EQ(stage.shown(), "Desktop");

    tray.note_menu_closed_by_press(now + 20s);
    // The click comes 1.2 s after the noted close, too late to be swallowed, so it closes the
    // Desktop menu that was still open.
    tray.main_activated(now + 21s + 200ms);
    EXPECT_EQ(stage.shown(), "-");

    // Another menu's icon opens and closes its own menu by its index, with the same rule.
    tray.other_activated(1, now + 30s);
    EXPECT_EQ(stage.shown(), "Musik");
    // The menu is in fact still open here, so a swallowed click shows as no change: Musik stays,
    // and the click at 40 s closes it.
    tray.note_menu_closed_by_press(now + 31s);
    tray.other_activated(1, now + 31s + 100ms);
    EXPECT_EQ(stage.shown(), "Musik");
    EXPECT_TRUE(app.menu.input_state().pointer_moved);
    tray.other_activated(1, now + 40s);
    EXPECT_EQ(stage.shown(), "-");

    // The memory of a press ends with its second.
    tray.note_menu_closed_by_press(Clock::now());
    EXPECT_TRUE(stage.loop.run_until([&] { return !tray.pending_close_at(); }));
    // Opening and closing menus by click sends no request to the instance.
    EXPECT_TRUE(stage.requests.empty());
}

TEST(TrayClicks, TheEntriesReachTheMenusOnTheNextTurnOfTheLoop) {
    TrayStage stage;
    App& app = *stage.app;
    // Borrowed from the app, and used only to build the two menus before any entry is chosen.
    const Config& config = *app.run.raw_config;
    auto main = std::make_shared<MainTray>();
    app.tray.set_main_tray(main);
    app.tray.fill_main_tray(*main, config);
    auto other = app.tray.build_other_tray(config, 1);

    // Gives the main menu a stored position before the reset entry is chosen further down.
    show_state(app.menu.showing()).main_position.emplace().x = 10;
    // The first entry is \"Menü öffnen\", as the expected rows of the main menu show.
    main->menu().actions().first()->trigger();
    EXPECT_EQ(stage.shown(), "-") << "a chosen entry runs after the menu's own event";
    stage.loop.settle();
    std::vector<std::string> shown = {stage.shown()};
    // The order matters, as each entry meets the menu left by the one before. \"Bilder\" shows
    // Fotos, the reset leaves it open, \"Musik\" replaces it, \"Menü öffnen\" closes it and
    // feedback leaves nothing shown.
    for (const char* label : {"Menü „Bilder“ öffnen", "Menüposition zurücksetzen", "Menü „Musik“ öffnen",
                              "Menü öffnen", "Feedback senden …"}) {
        choose_tray_entry(main->menu(), label, stage.loop);
        shown.push_back(stage.shown());
    }
    choose_tray_entry(other->menu(), "Menü „Musik“ öffnen", stage.loop);
    shown.push_back(stage.shown());
    // Last, as the settings window speaks the language of the file it reads.
    choose_tray_entry(other->menu(), "Einstellungen …", stage.loop);
    shown.push_back(stage.shown());
    // "Menü „Musik“ öffnen" had opened the other menu, so "Menü öffnen" closes it; the
    // settings window opens in place of the menu shown.
    EXPECT_EQ(shown, (std::vector<std::string>{"Desktop", "Fotos", "Fotos", "Musik", "-", "-", "Musik", "-"}));
    // Entries that open menus act inside the app and leave no request. The other three each leave
    // one, whether chosen from the main menu or from another icon's.
    EXPECT_EQ(stage.requests, (std::vector<std::string>{"reset", "feedback", "settings"}));
    // The window comes once its types are in.
    EXPECT_TRUE(stage.loop.run_until([&] {
        // The session may still be null at first, so it is tested before the window is asked.
        const SettingsSession* settings = app.windows->settings().session();
        return settings && settings->window.shown();
    }));
}

TEST(TrayClicks, ThePicturesFallBackToTheBuiltInOne) {
    test::ui_test_application();
    MainTray tray;
    EXPECT_FALSE(tray.use_tray_icon_image());
    QImage own(16, 16, QImage::Format_ARGB32);
    own.fill(Qt::red);
    tray.set_tray_icon_image(own);
    EXPECT_TRUE(tray.use_tray_icon_image());
    // A null image takes the user's picture away again, so no separate call is needed to return to
    // the built-in one.
    tray.set_tray_icon_image(QImage());
    EXPECT_FALSE(tray.use_tray_icon_image());
    const QImage builtin = builtin_tray_picture(64);
    // The picture is drawn at the size asked for. The corner pixel must be transparent, and the
    // one near the middle of the top edge fully opaque.
    EXPECT_EQ(builtin.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(builtin.pixel(0, 0)), 0) << "rounded corners";
    EXPECT_EQ(qAlpha(builtin.pixel(32, 4)), 255);
}

TEST(TrayMenus, AnArrivingIconShowsOnItsEntryAndStaysThroughARebuild) {
    test::ui_test_application();
    const Config config = tray_config({});
    App app;
    app.run.test_mode = true;
    auto main = std::make_shared<MainTray>();
    app.tray.fill_main_tray(*main, config);
    auto other = app.tray.build_other_tray(config, 1);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    // Reads the middle pixel of the entry's icon at size 16, with 0 for no icon. Opaque blue has
    // alpha 255, so it cannot be mistaken for 0.
    const auto icon_of = [](const QMenu& menu, const std::string& label) {
        for (const QAction* action : menu.actions())
            if (action->text().toStdString() == label)
                return action->icon().isNull() ? QRgb{0} : action->icon().pixmap(16).toImage().pixel(8, 8);
        ADD_FAILURE() << "no entry " << label;
        return QRgb{0};
    };
    // The row counts within the other menus, not within the menu's entries: row 1 is Musik, though
    // its entry stands third.
    main->set_row_icon(1, icon);
    other->set_folder_icon(icon);
    // The first pass checks the icons as set, then a new title and the same entries set again make
    // both menus rebuild. The second pass finds the icons only if the trays keep them outside the
    // replaced actions.
    for (int rebuilt = 0; rebuilt < 2; ++rebuilt) {
        SCOPED_TRACE(rebuilt ? "after a rebuild" : "as it arrived");
        EXPECT_EQ(icon_of(main->menu(), "Menü „Musik“ öffnen"), QColor(Qt::blue).rgb());
        EXPECT_EQ(icon_of(main->menu(), "Menü „Bilder“ öffnen"), 0u) << "the other row has none";
        EXPECT_EQ(icon_of(other->menu(), "Menü „Musik“ öffnen"), QColor(Qt::blue).rgb());
        main->set_custom_title("neu");
        other->set_entries(other->entries());
    }
    main->set_row_icon(1, QImage());
    other->set_folder_icon(QImage());
    EXPECT_EQ(icon_of(main->menu(), "Menü „Musik“ öffnen"), 0u) << "a null picture clears it";
    EXPECT_EQ(icon_of(other->menu(), "Menü „Musik“ öffnen"), 0u);
}

}  // namespace
}  // namespace kvn
