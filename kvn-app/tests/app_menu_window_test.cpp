#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>

#include "app_menu/app_menu_callbacks.h"
#include "app_menu/app_menu_window.h"
#include "app/app_state.h"
#include "level_ui/level_models.h"
#include "menu_fade/menu_fade.h"
#include "menu_window/menu_window.h"
#include "menu_test_support.h"
#include "test_support.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"
#include "ui_loop_support.h"
#include "window/window_root.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Items a repeater made have no object parent: they are found through the visual tree.
QQuickItem* visual_child(QQuickItem* item, const char* name) {
    if (!item) return nullptr;
    if (item->objectName() == QLatin1String(name)) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = visual_child(child, name)) return found;
    }
    return nullptr;
}

class AppMenuWindowTest : public testing::Test {
protected:
    AppMenuWindowTest() {
        test::ui_test_application();
        Config config = config_default_values();
        config.language = "de";
        test::set_menu_config(app, config);
        test::open_test_level(app, dir.path(), test::menu_listing(dir.path(), {"a", "b/"}));
        app.hooks.menu_shown = [this] { return menu_shown; };
        AppMenuHooks& hooks = app_menu_state(app).hooks;
        hooks.toggle_pin = [this] { calls.push_back("pin"); };
        hooks.stop_menu_timers = [this] { calls.push_back("timers stopped"); };
        hooks.restore_pointer_state = [this] { calls.push_back("pointer"); };
        hooks.menu_has_focus = [] { return false; };
        hooks.on_focus_lost = [this] { calls.push_back("focus lost"); };
        hooks.run_app_menu_action = [this](const AppMenuItem& item, std::size_t level) {
            calls.push_back("action " + std::to_string(int(item.kind)) + " " + item.id + " " + std::to_string(level));
        };
    }

    ~AppMenuWindowTest() override { drop_app_state(); }

    QQuickWindow* window() { return app_menu_state(app).window; }
    bool open() { return current_app_menu(app).has_value(); }
    void open_from_button(Clock::time_point now = Clock::now()) { open_app_menu_from_button(app, 300, 10, 26, 26, now); }

    // The dispatcher runs from a zero-delay timer.
    std::vector<std::string> settled_calls() {
        loop.settle();
        return std::exchange(calls, {});
    }

    void press_key(QWindow* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }

    test::TempDir dir{"kvn-app-menu"};
    test::UiLoop loop;
    // In the thread's slot, as the program holds it.
    std::shared_ptr<App> built = test::build_hooked_app(dir / "config.toml", {});
    App& app = *built;
    bool menu_shown = true;
    std::vector<std::string> calls;
};

TEST_F(AppMenuWindowTest, TheWindowIsMadeOnceShowsTheRowsAndAChoiceRunsAfterItClosed) {
    open_from_button();
    ASSERT_TRUE(open());
    QQuickWindow* first = window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(app.menu.look.app_menu_open);
    EXPECT_EQ(first->title(), "Korvelin");
    EXPECT_EQ(first->height(), 8 + 7 * 32 + 2 * 9);
    EXPECT_GE(first->width(), 200);
    EXPECT_LE(first->width(), 400);
    EXPECT_EQ(first->property("highlighted").toInt(), -1);
    EXPECT_EQ(settled_calls(), std::vector<std::string>{"timers stopped"});

    choose_app_menu_row(app, 0);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(open());
    EXPECT_TRUE(app.menu.look.app_menu_open) << "cleared by the dispatcher, not inside the choice";
    EXPECT_EQ(settled_calls(), (std::vector<std::string>{"pointer", "pin"}));
    EXPECT_FALSE(app.menu.look.app_menu_open);

    open_from_button();
    EXPECT_EQ(window(), first) << "kept hidden and shown again";
    choose_app_menu_row(app, 99);  // past the rows: as if closed without a choice
    EXPECT_EQ(settled_calls(), (std::vector<std::string>{"timers stopped", "pointer", "focus lost"}));

    // The menu looks inactive: the app menu window with it.
    app.menu.look.menu_shown = app.menu.look.focus_seen = true;
    update_active_look(app.menu);
    EXPECT_TRUE(first->property("inactive").toBool());
    app.menu.look.has_focus = true;
    update_active_look(app.menu);
    EXPECT_FALSE(first->property("inactive").toBool());
}

// Opened again with other labels and the same number of rows (here: in Dutch, whose labels are
// longer), the window measures the new rows: none is cut short.
TEST_F(AppMenuWindowTest, OpenedAgainWithLongerLabelsTheWindowFitsTheNewRows) {
    open_from_button();
    ASSERT_TRUE(open());
    choose_app_menu_row(app, -1);
    (void)settled_calls();
    set_ui_language("nl");
    open_from_button();
    ASSERT_TRUE(open());
    loop.settle();
    std::vector<double> widths;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->metaObject()->indexOfProperty("preferred_width") >= 0) widths.push_back(item->property("preferred_width").toDouble());
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    collect(window()->contentItem());
    set_ui_language("de");
    ASSERT_EQ(widths.size(), 7u);
    for (double width : widths) EXPECT_LE(std::min(width + 8, 400.0), window()->width());
}

TEST_F(AppMenuWindowTest, AClickRightAfterAFocusDismissalDoesNotReopenEscapeDoes) {
    const auto t0 = Clock::now();
    struct Case {
        const char* what;
        std::int32_t closed_with;
        std::chrono::milliseconds click_after;
        bool opens;
        std::vector<std::string> dispatcher;
    };
    const Case cases[] = {
        {"focus lost, 299 ms", -2, 299ms, false, {"pointer", "focus lost"}},
        {"focus lost, 300 ms", -2, 300ms, true, {"pointer", "focus lost"}},
        {"escape, at once", -1, 0ms, true, {"pointer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_from_button(t0);
        ASSERT_TRUE(open());
        (void)settled_calls();
        choose_app_menu_row(app, c.closed_with, t0);
        EXPECT_EQ(settled_calls(), c.dispatcher) << "no focus check after Escape";
        open_from_button(t0 + c.click_after);
        EXPECT_EQ(open(), c.opens);
        if (!open()) {
            open_from_button(t0 + c.click_after);
            EXPECT_TRUE(open()) << "the dismissal counts for one click only";
        }
        choose_app_menu_row(app, -1);
        (void)settled_calls();
    }
}

TEST_F(AppMenuWindowTest, LosingTheFocusToAnotherWindowDismissesTheButtonMenu) {
    QQuickWindow other;
    other.resize(50, 50);
    other.show();
    open_from_button();
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); }));
    (void)settled_calls();
    other.requestActivate();
    ASSERT_TRUE(loop.run_until([&] { return !open(); }));
    EXPECT_EQ(settled_calls(), (std::vector<std::string>{"pointer", "focus lost"}));
    open_from_button();
    EXPECT_FALSE(open()) << "the click that took the focus does not reopen it";

    // Hidden after a choice, the window's lost focus dismisses nothing more.
    open_from_button();
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); }));
    (void)settled_calls();
    choose_app_menu_row(app, -1);
    other.requestActivate();
    loop.run_until([&] { return other.isActive(); });
    EXPECT_EQ(settled_calls(), std::vector<std::string>{"pointer"});
    open_from_button();
    EXPECT_TRUE(open());
}

TEST_F(AppMenuWindowTest, LetterKeysNeedCtrlOrShiftAndOnlyInTheButtonMenu) {
    open_from_button();
    ASSERT_TRUE(open());
    (void)settled_calls();
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); }));

    press_key(window(), Qt::Key_P, Qt::NoModifier, "p");
    EXPECT_TRUE(open()) << "a plain P does nothing";
    press_key(window(), Qt::Key_P, Qt::ShiftModifier, "P");
    EXPECT_FALSE(open());
    EXPECT_EQ(settled_calls(), (std::vector<std::string>{"pointer", "pin"}));

    open_from_button();
    (void)settled_calls();
    press_key(window(), Qt::Key_P, Qt::ControlModifier, QString(QChar(0x10)));
    EXPECT_EQ(settled_calls(), (std::vector<std::string>{"pointer", "pin"}));

    open_part_menu(app, -1, MenuPart::search, std::nullopt, 40, 40);
    ASSERT_TRUE(open());
    EXPECT_FALSE(on_app_menu_letter_key(app, "P")) << "part menus have no letters";
    press_key(window(), Qt::Key_Down, Qt::NoModifier, {});
    press_key(window(), Qt::Key_Down, Qt::NoModifier, {});
    EXPECT_EQ(window()->property("highlighted").toInt(), 1);
    press_key(window(), Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(open());
    EXPECT_EQ(settled_calls(), (std::vector<std::string>{"timers stopped", "pointer", "action 1  0"}));
}

TEST_F(AppMenuWindowTest, ARowsContextOffersItsButtonForTheHeaderInTheSameWindow) {
    open_from_button();
    (void)settled_calls();
    on_app_menu_row_context(app, 3, 320, 90);  // reset position
    loop.settle();
    const auto current = current_app_menu(app);
    ASSERT_TRUE(current);
    ASSERT_TRUE(std::holds_alternative<HeaderButtonMenuRequest>(current->first));
    EXPECT_EQ(std::get<HeaderButtonMenuRequest>(current->first).command_id, "reset_position");
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->height(), 8 + 32);
    choose_app_menu_row(app, 0);
    EXPECT_EQ(settled_calls(), (std::vector<std::string>{"pointer", "action 8 reset_position 0"}));

    app.run.header_footer_changes_allowed = false;  // locked settings or a pinned header
    open_part_menu(app, 0, MenuPart::title, std::nullopt, 10, 10);
    EXPECT_FALSE(open());
    open_from_button();
    on_app_menu_row_context(app, 3, 320, 90);
    loop.settle();
    EXPECT_TRUE(std::holds_alternative<ButtonMenuRequest>(current_app_menu(app)->first));
}

TEST_F(AppMenuWindowTest, TheMenuWindowsHeaderButtonOpensItAndALetterKeyRunsItsCommand) {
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
    shown.set_levels(&levels_model(app.menu));
    menu->resize(300, 300);
    menu->show();
    connect_app_menu(app);
    app_menu_state(app).hooks.toggle_pin = [this] { calls.push_back("pin"); };
    connect_app_menu_callbacks(app, **built);

    QQuickItem* button = nullptr;
    ASSERT_TRUE(loop.run_until([&] {
        button = visual_child(menu->contentItem(), "more_button");
        return button && button->isVisible() && button->width() > 0;
    }));
    const QPointF at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &release);
    ASSERT_TRUE(open());
    EXPECT_TRUE(std::holds_alternative<ButtonMenuRequest>(current_app_menu(app)->first));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->transientParent(), nullptr) << "no menu window of the App's own here";
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); })) << "asked to take the focus once placed";

    press_key(window(), Qt::Key_B, Qt::ControlModifier, QString(QChar(0x02)));  // feedback
    EXPECT_FALSE(open());
    press_key(window(), Qt::Key_P, Qt::NoModifier, "p");
    loop.settle();
    open_from_button();
    ASSERT_TRUE(loop.run_until([&] { return window()->isActive(); }));
    press_key(window(), Qt::Key_P, Qt::ControlModifier, QString(QChar(0x10)));
    EXPECT_EQ(settled_calls(),
              (std::vector<std::string>{"timers stopped", "pointer", "timers stopped", "pointer", "pin"}));

    open_from_button();
    ASSERT_TRUE(open());
    menu->hide();
    EXPECT_FALSE(open()) << "closing the menu closes its app menu";
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(app.menu.look.app_menu_open);
}

}  // namespace
}  // namespace kvn
