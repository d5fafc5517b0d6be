/*
 * Drives the app menu through its real window, from the click that opens it to the effect of the
 * chosen row. A choice hides the window at once, but its command runs only when the event loop
 * turns, so the tests look at the state both before and after settling the loop. The fixture holds
 * one App whose menu counts as shown by writing its showing state directly. Requests and part
 * actions that leave the app menu are recorded as text in one list, while pinning and resetting
 * the size are seen by their effect on the App.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>

#include "app_menu/app_menu.h"
#include "app_menu/app_menu_rows.h"
#include "app_menu/app_menu_view.h"
#include "app/app_state.h"
#include "level_ui/level_models.h"
#include "levels/level_row.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "placement/menu_size.h"
#include "menu_test_support.h"
#include "test_support.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"
#include "ui_loop_support.h"
#include "window/window_root.h"
#include "showing_probe.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Items a repeater made have no object parent: they are found through the visual tree.
QQuickItem* visual_child(QQuickItem* item, const char* name) {
    // Searches depth first, starting with the item itself, and returns the first match. A null
    // item gives null, so the result can be used in a wait condition before the item exists.
    if (!item) return nullptr;
    if (item->objectName() == QLatin1String(name)) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = visual_child(child, name)) return found;
    }
    return nullptr;
}

// Each test starts with a level open and the menu shown but unfocused, so its close delay is
// running. That makes the delay a usable sign: it has to stop while the app menu is open and run
// again afterwards.
class AppMenuWindowTest : public testing::Test {
protected:
    AppMenuWindowTest() {
        test::ui_test_application();
        Config config = config_default_values();
        config.language = "de";
        // Long enough never to end inside a test: only whether it runs counts.
        config.close_delay_ms = 600000;
        test::set_menu_config(app, config);
        test::open_test_level(app, dir.path(), test::menu_listing(dir.path(), {"a", "b/"}));
        // Both handlers write to the same list, so the order between requests and part actions is
        // kept as well.
        QObject::connect(&app_menu(), &AppMenu::request_made, [this](InstanceRequest request, RequestOrigin) {
            calls.push_back("request " + format_instance_request(request));
        });
        // The text is the kind's number, the id and the level. An item without an id leaves two
        // spaces in a row, as in "action 7  0".
        QObject::connect(&app_menu(), &AppMenu::part_action_chosen, [this](const AppMenuItem& item, std::size_t level) {
            calls.push_back("action " + std::to_string(int(item.kind)) + " " + item.id + " " + std::to_string(level));
        });
        show_menu_unfocused();
    }

    // Runs before the members are destroyed, so the App is still kept alive by the fixture's own
    // pointer here.
    ~AppMenuWindowTest() override { drop_app_state(); }

    AppMenu& app_menu() { return app.app_menu; }
    AppMenuView& view() { return app.app_menu.view(); }
    QQuickWindow* window() { return app_menu().window(); }
    bool open() { return app_menu().current().has_value(); }
    // The time can be passed in, which lets a test place a click an exact number of milliseconds
    // after a dismissal without waiting.
    void open_from_button(Clock::time_point now = Clock::now()) { app_menu().open_from_button(300, 10, 26, 26, now); }

    // The menu shown, as after a click elsewhere: without the focus, the pointer outside, its
    // close delay running.
    void show_menu_unfocused() {
        // These writes only change the state and start nothing. Reporting the pointer outside has
        // to come last, because that call looks at the state and starts the close delay.
        show_state(app.menu.showing()).menu_shown = true;
        show_state(app.menu.showing()).focus_seen = true;
        show_state(app.menu.showing()).has_focus = false;
        app.menu.showing().set_pointer_inside(false);
    }
    bool close_delay_running() {
        // The timer may not exist yet, so a missing one counts as not running.
        const auto& timer = show_state(app.menu.showing()).close_timer;
        return timer && timer->isActive();
    }
    bool menu_shown() { return app.menu.showing().menu_shown(); }

    // The dispatcher runs from a zero-delay timer.
    std::vector<std::string> settled_calls() {
        // The list is emptied as it is returned, so each call gives only what came in since the
        // last one, including anything recorded before the loop ran.
        loop.settle();
        return std::exchange(calls, {});
    }

    void press_key(QWindow* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        // Sent straight to the window and handled before the call returns, so the result can be
        // checked on the next line. The text is passed apart from the key because the letters are
        // matched by text: Ctrl+P must bring the character 0x10, not "p".
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }

    test::TempDir dir{"kvn-app-menu"};
    test::UiLoop loop;
    // In the thread's slot, as the program holds it.
    std::shared_ptr<App> built = test::build_test_app(dir / "config.toml");
    // Refers into the object held by the pointer above and so has to be declared after it.
    App& app = *built;
    std::vector<std::string> calls;
};

TEST_F(AppMenuWindowTest, TheWindowIsMadeOnceShowsTheRowsAndAChoiceRunsAfterItClosed) {
    ASSERT_TRUE(close_delay_running());
    open_from_button();
    ASSERT_TRUE(open());
    QQuickWindow* first = window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(app_menu().shown_window(), first);
    EXPECT_TRUE(show_state(app.menu.showing()).app_menu_open);
    EXPECT_EQ(first->title(), "Korvelin");
    // Seven rows of 32, two separators of 9 and 8 for the margins: 8 + 224 + 18 = 250.
    EXPECT_EQ(first->height(), 8 + 7 * 32 + 2 * 9);
    EXPECT_GE(first->width(), 200);
    EXPECT_LE(first->width(), 400);
    // No row is highlighted until a key or the pointer picks one; -1 stands for none.
    EXPECT_EQ(view().highlighted(), -1);
    EXPECT_FALSE(close_delay_running()) << "the menu stays while its app menu is open";

    app_menu().choose_row(0);  // the pin
    // The window and the current request go inside the call. The pin and the app_menu_open flag
    // change only once the loop has run, which the checks below keep apart.
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(open());
    EXPECT_EQ(app_menu().shown_window(), nullptr);
    EXPECT_TRUE(show_state(app.menu.showing()).app_menu_open) << "cleared by the dispatcher, not inside the choice";
    EXPECT_FALSE(app.menu.showing().pinned());
    // Pinning is done by the App itself and is not sent out as a request, so the list stays empty
    // although the pin changes.
    EXPECT_TRUE(settled_calls().empty());
    EXPECT_FALSE(show_state(app.menu.showing()).app_menu_open);
    EXPECT_TRUE(app.menu.showing().pinned());
    EXPECT_FALSE(close_delay_running()) << "pinned";
    // Unpinned with the pointer still outside, the menu goes back to closing by itself.
    app.menu.showing().toggle_pin();
    EXPECT_TRUE(close_delay_running());

    open_from_button();
    EXPECT_EQ(window(), first) << "kept hidden and shown again";
    EXPECT_FALSE(close_delay_running());
    app_menu().choose_row(99);  // past the rows: as if dismissed without a choice
    loop.settle();
    EXPECT_FALSE(menu_shown()) << "the menu without the focus went with it";

    // The menu looks inactive: the app menu window with it.
    show_state(app.menu.showing()).menu_shown = show_state(app.menu.showing()).focus_seen = true;
    app.menu.showing().update_active_look();
    EXPECT_TRUE(view().inactive());
    show_state(app.menu.showing()).has_focus = true;
    app.menu.showing().update_active_look();
    EXPECT_FALSE(view().inactive());
}

// Opened again with other labels and the same number of rows (here: in Dutch, whose labels are
// longer), the window measures the new rows: none is cut short.
TEST_F(AppMenuWindowTest, OpenedAgainWithLongerLabelsTheWindowFitsTheNewRows) {
    open_from_button();
    ASSERT_TRUE(open());
    // Closed as by Escape, which only hides the window. Opening it again therefore shows the same
    // window with new rows, the case this test is about.
    app_menu().choose_row(-1);
    (void)settled_calls();
    set_ui_language("nl");
    open_from_button();
    ASSERT_TRUE(open());
    // The new rows get their sizes only when the loop runs.
    loop.settle();
    std::vector<double> widths;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        // Rows are recognised by having this property, not by a name. The count of seven below
        // makes sure that the walk found the rows and nothing else.
        if (item->metaObject()->indexOfProperty("preferred_width") >= 0) widths.push_back(item->property("preferred_width").toDouble());
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    collect(window()->contentItem());
    // Set back before the assertion below, which would leave the test early and the language
    // changed for the tests that follow.
    set_ui_language("de");
    ASSERT_EQ(widths.size(), 7u);
    // A row needs its own width plus 8 for the margins, up to the window's limit: 300 asks for
    // 308, while 450 asks for no more than 400.
    for (double width : widths) EXPECT_LE(std::min(width + 8, 400.0), window()->width());
}

TEST_F(AppMenuWindowTest, AClickRightAfterAFocusDismissalDoesNotReopenEscapeDoes) {
    // One fixed time for the table, so 299 and 300 ms are exact and do not depend on how fast the
    // test runs.
    const auto t0 = Clock::now();
    struct Case {
        const char* what;
        // The row number a closing without a choice reports: -2 for a lost focus, -1 for Escape.
        std::int32_t closed_with;
        std::chrono::milliseconds click_after;
        bool opens;
        bool menu_stays;
    };
    const Case cases[] = {
        {"focus lost, 299 ms", -2, 299ms, false, false},
        {"focus lost, 300 ms", -2, 300ms, true, false},
        {"escape, at once", -1, 0ms, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A focus dismissal in the round before has hidden the menu, so it is put back for each
        // case.
        show_menu_unfocused();
        open_from_button(t0);
        ASSERT_TRUE(open());
        app_menu().choose_row(c.closed_with, t0);
        loop.settle();
        // A dismissal hands the lost focus on to the menu; Escape leaves the focus alone.
        EXPECT_EQ(menu_shown(), c.menu_stays);
        EXPECT_EQ(close_delay_running(), c.menu_stays) << "the menu closes by itself again";
        open_from_button(t0 + c.click_after);
        EXPECT_EQ(open(), c.opens);
        // The refused click uses up the pause: a second one at the very same time, still only 299
        // ms after the dismissal, opens the menu.
        if (!open()) {
            open_from_button(t0 + c.click_after);
            EXPECT_TRUE(open()) << "the dismissal counts for one click only";
        }
        // Leaves the app menu closed by Escape, so that no pause reaches into the next case.
        app_menu().choose_row(-1);
        loop.settle();
    }
}

// A window manager that leaves the focus with the app menu on a click on its button: the
// click closes it all the same, the next one opens it again.
TEST_F(AppMenuWindowTest, TheButtonClickedWhileItsAppMenuIsOpenClosesIt) {
    show_menu_unfocused();
    open_from_button();
    ASSERT_TRUE(open());
    // The same call that opens the menu closes it when it is already open. It does so before
    // returning, while the flag in the showing state follows when the loop runs.
    open_from_button();
    EXPECT_FALSE(open());
    EXPECT_FALSE(window()->isVisible());
    loop.settle();
    EXPECT_TRUE(menu_shown()) << "closed as by Escape, not as by a focus loss";
    EXPECT_FALSE(show_state(app.menu.showing()).app_menu_open);
    open_from_button();
    EXPECT_TRUE(open()) << "no pause after a click that closed it";
    app_menu().choose_row(-1);
    loop.settle();
}

TEST_F(AppMenuWindowTest, LosingTheFocusToAnotherWindowDismissesTheButtonMenu) {
    QQuickWindow other;
    other.resize(50, 50);
    other.show();
    open_from_button();
    // The window has to be active first; otherwise activating the other one would take no focus
    // from it and nothing would be dismissed.
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); }));
    other.requestActivate();
    ASSERT_TRUE(loop.run_until([&] { return !open(); }));
    loop.settle();
    EXPECT_FALSE(menu_shown()) << "the click elsewhere dismissed the menu too";
    // Uses the real clock, so this click counts as falling within the 300 ms after the dismissal.
    open_from_button();
    EXPECT_FALSE(open()) << "the click that took the focus does not reopen it";

    // Hidden after a choice, the window's lost focus dismisses nothing more.
    show_menu_unfocused();
    open_from_button();
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); }));
    // The choice hides the window while it still has the focus, so the loss of focus reaches a
    // window that is already closed. It must neither dismiss the menu nor start the pause, which
    // the last two checks show.
    app_menu().choose_row(-1);
    other.requestActivate();
    loop.run_until([&] { return other.isActive(); });
    loop.settle();
    EXPECT_TRUE(menu_shown());
    open_from_button();
    EXPECT_TRUE(open());
}

TEST_F(AppMenuWindowTest, LetterKeysWorkAloneOrWithCtrlAndOnlyInTheButtonMenu) {
    open_from_button();
    ASSERT_TRUE(open());
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); }));
    // One entry per row, in row order. The empty ones belong to resetting the position and to
    // quitting, which have no letter.
    EXPECT_EQ(view().letters(), (QStringList{"P", "O", ",", "", "B", "R", ""}));

    press_key(window(), Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_TRUE(open()) << "Q is no row's letter";
    press_key(window(), Qt::Key_P, Qt::NoModifier, "p");
    EXPECT_FALSE(open());
    loop.settle();
    EXPECT_TRUE(app.menu.showing().pinned());

    open_from_button();
    // The second run of the pin command takes the pin off again, this time with the control
    // character as text.
    press_key(window(), Qt::Key_P, Qt::ControlModifier, QString(QChar(0x10)));
    loop.settle();
    EXPECT_FALSE(app.menu.showing().pinned());

    app_menu().open_part_menu(-1, MenuPart::position_and_size, std::nullopt, 40, 40);
    ASSERT_TRUE(open());
    EXPECT_TRUE(view().letters().isEmpty());
    EXPECT_FALSE(view().key_pressed("P")) << "part menus have no letters";
    EXPECT_FALSE(close_delay_running());
    // New folder, new divider, reset size, reset position.
    for (int i = 0; i < 4; ++i) press_key(window(), Qt::Key_Down, Qt::NoModifier, {});
    EXPECT_EQ(view().highlighted(), 3);
    press_key(window(), Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(open());
    // The request goes out only after the window has closed and the loop has run; the close delay
    // starts again at the same point.
    EXPECT_EQ(settled_calls(), std::vector<std::string>{"request reset"});
    EXPECT_TRUE(close_delay_running());
}

// Every part menu ends with the row that opens the settings at that part's page; locked header
// and footer settings open no part menu at all.
TEST_F(AppMenuWindowTest, EveryPartMenuLeadsToItsSettings) {
    const Config& config = menu_config(app.menu.levels());
    for (const MenuPart part : {MenuPart::title, MenuPart::search, MenuPart::count_below, MenuPart::function_buttons,
                                MenuPart::position_and_size}) {
        app_menu().open_part_menu(0, part, std::nullopt, 10, 10);
        ASSERT_TRUE(open()) << int(part);
        // Built from the request the window holds and with the same answer about the tray host, so
        // the number of rows can be compared with the number of items.
        const auto items = app_menu_items(app_menu().current()->first, config, PartMenuFacts{[this] { return app_menu().tray_host_registered(); }});
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().kind, AppMenuItem::Kind::part_settings);
        const int rows = view().rows()->rowCount();
        EXPECT_EQ(rows, static_cast<int>(items.size())) << int(part);
        app_menu().choose_row(rows - 1);
        // The 7 is the numeric value of the part_settings kind, so adding a kind before it in the
        // enum changes this text. The id is empty and the level is 0.
        EXPECT_EQ(settled_calls(), std::vector<std::string>{"action 7  0"}) << int(part);
    }

    app.run.header_footer_changes_allowed = false;  // locked settings or a pinned header
    app_menu().open_part_menu(0, MenuPart::position_and_size, std::nullopt, 10, 10);
    EXPECT_FALSE(open());
}

// "Reset size" puts the size limits back to their defaults at once.
TEST_F(AppMenuWindowTest, ResetSizeRestoresTheDefaultLimits) {
    // The menu's config is only readable here, so a copy is changed and then set as the new
    // config.
    Config config = clone_config(menu_config(app.menu.levels()));
    SizeLimits limits = size_limits_of(config);
    limits.width_max = 300;
    limits.height_max = 90;
    set_size_limits(config, limits);
    test::set_menu_config(app, config);
    app_menu().open_part_menu(0, MenuPart::position_and_size, std::nullopt, 10, 10);
    ASSERT_TRUE(open());
    ASSERT_EQ(view().rows()->rowCount(), 5) << "new folder, new divider, reset size, reset position, settings";
    // Rows count from zero, so 2 is the third one, which resets the size.
    app_menu().choose_row(2);
    loop.settle();
    EXPECT_EQ(size_limits_of(menu_config(app.menu.levels())), size_limits_of(config_default_values()));
    // The reset is carried out inside the App and is sent out neither as a request nor as a part
    // action.
    EXPECT_TRUE(calls.empty());
}

// A scripted run asks the desktop nothing about a tray icon standing in.
TEST_F(AppMenuWindowTest, AScriptedRunAsksNothingAboutTheTrayHost) {
    app.run.test_mode = true;
    EXPECT_FALSE(app_menu().tray_host_registered());
}

TEST_F(AppMenuWindowTest, TheMenuWindowsHeaderButtonOpensItAndALetterKeyRunsItsCommand) {
    // This name hides the fixture's member: here it is the menu window, while app still means the
    // fixture's App. The window is built apart from that App, so its sizes, its levels and the
    // link to the app menu are set by hand below.
    auto built = build_menu_window();
    ASSERT_TRUE(built) << built.error();
    auto* menu = (*built)->window();
    MenuWindowModel& shown = (*built)->model();
    shown.set_window_width(300);
    shown.set_window_height(300);
    shown.set_max_level_height(300);
    shown.set_row_height(26);
    shown.set_measure_row_height(26);
    shown.set_icon_size(16);
    shown.set_font_size(12);
    shown.set_levels(&levels_model(app.menu.levels()));
    menu->resize(300, 300);
    menu->show();
    // Links the two windows both ways: the button's click opens the app menu, and hiding the menu
    // window closes it, as the end of this test checks.
    app_menu().connect_menu_window(**built);

    QQuickItem* button = nullptr;
    // The button appears only as the loop runs. Its width must be above zero too, since the click
    // position is worked out from its middle.
    ASSERT_TRUE(loop.run_until([&] {
        button = visual_child(menu->contentItem(), "more_button");
        return button && button->isVisible() && button->width() > 0;
    }));
    const QPointF at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &press);
    // A click needs the release as well. By then the left button is no longer held, so it is named
    // as the cause but not among the pressed buttons.
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &release);
    ASSERT_TRUE(open());
    EXPECT_TRUE(std::holds_alternative<ButtonMenuRequest>(app_menu().current()->first));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->transientParent(), nullptr) << "no menu window of the App's own here";
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); })) << "asked to take the focus once placed";

    press_key(window(), Qt::Key_B, Qt::ControlModifier, QString(QChar(0x02)));  // feedback
    EXPECT_FALSE(open());
    // A key that still reaches the window after a choice must do nothing. Had this one toggled the
    // pin, the Ctrl+P further down would take it off again and the check for pinned would fail.
    press_key(window(), Qt::Key_P, Qt::NoModifier, "p");
    EXPECT_EQ(settled_calls(), std::vector<std::string>{"request feedback"});
    open_from_button();
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); }));
    press_key(window(), Qt::Key_P, Qt::ControlModifier, QString(QChar(0x10)));
    EXPECT_TRUE(settled_calls().empty());
    EXPECT_TRUE(app.menu.showing().pinned());

    open_from_button();
    ASSERT_TRUE(open());
    // Unlike a choice, this clears the open flag at once: the checks below run without settling
    // the loop.
    menu->hide();
    EXPECT_FALSE(open()) << "closing the menu closes its app menu";
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(show_state(app.menu.showing()).app_menu_open);
}

}  // namespace
}  // namespace kvn
