#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QQuickWindow>
#include <QUrl>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "menu_window/window_events.h"
#include "menu_window/window_filter.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "app/window_steps.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// What reaches the toolkit after the menu's dispatch: installed first, so it runs after it.
class PassedOn : public QObject {
public:
    std::vector<QPoint> wheel_pixels;
    std::vector<QPoint> wheel_angles;
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            const auto& wheel = static_cast<const QWheelEvent&>(*event);
            wheel_pixels.push_back(wheel.pixelDelta());
            wheel_angles.push_back(wheel.angleDelta());
        }
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        // Hand-made touch points are not the toolkit's to track.
        return event->isPointerEvent() && static_cast<QPointerEvent*>(event)->pointingDevice()->type() ==
                                              QInputDevice::DeviceType::TouchScreen;
    }
};

// A plain window standing in for the menu window, with the dispatch installed and an App whose
// menu hooks note what they are asked.
class MenuWindowEventsTest : public testing::Test {
protected:
    test::TempDir dir{"kvn-window-events"};
    test::UiLoop loop;
    std::unique_ptr<QQuickWindow> window;
    PassedOn passed_on;
    std::shared_ptr<App> app;
    bool shown = true;
    std::vector<std::string> calls;

    void SetUp() override {
        test::ui_test_application();
        WindowHooks hooks;
        hooks.menu_shown = [this] { return shown; };
        hooks.close_menu = [this] { calls.push_back("close"); };
        hooks.open_main_menu = [this](std::chrono::steady_clock::time_point) { calls.push_back("open"); };
        hooks.relayout_levels = [this] { calls.push_back("relayout"); };
        app = test::build_hooked_app(dir / "config.toml", std::move(hooks));
        auto& menu = app->menu_input.hooks;
        menu.row_height = [] { return 26.0; };
        menu.set_window_shape = [this] { calls.push_back("shape"); };
        menu.touch_drag_state = [this](bool on) { calls.push_back(on ? "drag on" : "drag off"); };
        menu.clear_pointer_press = [this] { calls.push_back("press cleared"); };
        menu.on_focus_lost = [this](bool focused) { calls.push_back(focused ? "focus" : "no focus"); };

        window = std::make_unique<QQuickWindow>();
        window->resize(200, 300);
        window->installEventFilter(&passed_on);
        install_menu_window_events(*window);
    }

    void TearDown() override {
        window.reset();
        drop_app_state();
    }

    void send(QEvent& event) { QCoreApplication::sendEvent(window.get(), &event); }

    void move_pointer(QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        send(event);
    }

    std::int64_t counter(const char* name) const { return window->property(name).toLongLong(); }

    bool called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
};

TEST_F(MenuWindowEventsTest, TheFirstFrameAppliesTheConfigurationOnce) {
    EXPECT_FALSE(app->pending_config_applied);
    window->show();
    ASSERT_TRUE(loop.run_until([&] { return app->pending_config_applied; }));
    loop.settle();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "relayout"), 1);
    EXPECT_TRUE(called("shape"));

    // Later frames only redraw.
    window->hide();
    window->show();
    window->requestUpdate();
    loop.settle();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "relayout"), 1);
}

TEST_F(MenuWindowEventsTest, SustainedMotionShowsHoverAgainUnlessThePointerRestsAtTheKeyRow) {
    // A burst of motion sets the flag at its eighth event at the earliest.
    int events = 0;
    while (!app->menu_input.pointer_moved && events < 100) {
        move_pointer(QPointF(150, 200 + events));
        ++events;
    }
    EXPECT_TRUE(app->menu_input.pointer_moved);
    EXPECT_GE(events, 8);
    EXPECT_EQ(counter(window_counter::hover), 1);

    // The wheel stops hover again.
    QWheelEvent pixels(QPointF(10, 10), QPointF(10, 10), QPoint(0, 5), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    send(pixels);
    EXPECT_FALSE(app->menu_input.pointer_moved);

    // The pointer sits on the row the keyboard selected: it still counts as resting.
    app->menu_input.hooks.keyboard_row_position = [] { return std::optional<QPointF>(QPointF(50, 40)); };
    for (int i = 0; i < 30; ++i) move_pointer(QPointF(50, 45));
    EXPECT_FALSE(app->menu_input.pointer_moved);
    EXPECT_EQ(app->menu_input.last_pointer, QPointF(50, 45));
    EXPECT_EQ(counter(window_counter::hover), 1);
}

TEST_F(MenuWindowEventsTest, AWheelNotchInLinesScrollsThreeRows) {
    move_pointer(QPointF(30, 60));
    QWheelEvent lines(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    send(lines);
    QWheelEvent pixels(QPointF(1, 1), QPointF(1, 1), QPoint(0, 7), QPoint(0, 7), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    send(pixels);
    // The notch reaches the toolkit only as the program's own scroll of 3 × 26 pixels.
    EXPECT_EQ(passed_on.wheel_pixels, (std::vector<QPoint>{QPoint(0, -78), QPoint(0, 7)}));
    EXPECT_EQ(counter(window_counter::wheel), 2);
}

TEST_F(MenuWindowEventsTest, TheMouseTriggerClosesTheMenuOnlyForItsOwnButton) {
    // `mouse_hotkey` names the middle button alone; the back button is not the trigger.
    app->menu_input.hooks.mouse_trigger_button = [](Qt::MouseButton button) { return button == Qt::MiddleButton; };
    const auto press = [&](Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), button, button,
                          Qt::NoModifier);
        send(event);
    };
    press(Qt::MiddleButton);
    EXPECT_EQ(passed_on.presses, 0);
    EXPECT_TRUE(called("close"));

    calls.clear();
    press(Qt::BackButton);
    // With a modifier in `mouse_hotkey` the trigger does not name the bare button either.
    app->menu_input.hooks.mouse_trigger_button = [](Qt::MouseButton) { return false; };
    press(Qt::MiddleButton);
    EXPECT_EQ(passed_on.presses, 2);
    EXPECT_FALSE(called("close"));
}

TEST_F(MenuWindowEventsTest, ALeftReleaseLeavesTouchInputAndEndsThePress) {
    app->menu_input.touch_input = true;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    send(release);
    EXPECT_FALSE(app->menu_input.touch_input);
    EXPECT_EQ(counter(window_counter::input_mode), 1);
    EXPECT_EQ(counter(window_counter::change), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"press cleared"}));
    // The drag state follows in the next pass, outside the event.
    loop.settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"press cleared", "drag on"}));

    QFocusEvent lost(QEvent::FocusOut);
    send(lost);
    loop.settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"press cleared", "drag on", "no focus", "drag off"}));
}

TEST_F(MenuWindowEventsTest, TouchFollowsTheFirstFingerOnly) {
    QPointingDevice screen(QStringLiteral("test touch screen"), 4711, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    std::vector<QPointF> dragged;
    app->menu_input.hooks.drag_out_pointer_moved = [&](QPointF at) { dragged.push_back(at); };
    const auto touch = [&](QEvent::Type type, std::initializer_list<QEventPoint> points) {
        QTouchEvent event(type, &screen, Qt::NoModifier, QList<QEventPoint>(points));
        send(event);
    };
    using State = QEventPoint::State;
    app->menu_input.pointer_moved = true;
    touch(QEvent::TouchBegin, {QEventPoint(1, State::Pressed, QPointF(10, 10), QPointF(10, 10))});
    EXPECT_FALSE(app->menu_input.pointer_moved);
    touch(QEvent::TouchUpdate, {QEventPoint(1, State::Stationary, QPointF(10, 10), QPointF(10, 10)),
                                QEventPoint(2, State::Pressed, QPointF(50, 50), QPointF(50, 50))});
    touch(QEvent::TouchUpdate, {QEventPoint(1, State::Updated, QPointF(12, 14), QPointF(12, 14)),
                                QEventPoint(2, State::Updated, QPointF(55, 55), QPointF(55, 55))});
    EXPECT_EQ(dragged, (std::vector<QPointF>{QPointF(12, 14)}));

    // The other finger ends: only the input mode changes.
    app->menu_input.touch_input = true;
    touch(QEvent::TouchUpdate, {QEventPoint(1, State::Stationary, QPointF(12, 14), QPointF(12, 14)),
                                QEventPoint(2, State::Released, QPointF(55, 55), QPointF(55, 55))});
    EXPECT_FALSE(app->menu_input.touch_input);
    EXPECT_EQ(counter(window_counter::input_mode), 1);
    touch(QEvent::TouchEnd, {QEventPoint(1, State::Released, QPointF(12, 14), QPointF(12, 14))});
    EXPECT_EQ(counter(window_counter::input_mode), 2);
    loop.settle();
    // The first touch of the process and the followed finger's normal end.
    EXPECT_EQ(calls, (std::vector<std::string>{"drag on", "drag on"}));

    // A cancel without points ends the followed finger, not normally.
    touch(QEvent::TouchBegin, {QEventPoint(3, State::Pressed, QPointF(10, 10), QPointF(10, 10))});
    touch(QEvent::TouchCancel, {});
    loop.settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"drag on", "drag on", "drag off"}));
}

TEST_F(MenuWindowEventsTest, AModifierOnlyHotKeyInTheWindowTogglesTheMenu) {
    ModifierChord chord;
    chord.required = 1;  // Control
    app->menu_input.key_chord = chord;
    const auto key = [&](QEvent::Type type, int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, code, modifiers);
        send(event);
    };
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(app->menu_input.bare_modifier_key);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(calls, (std::vector<std::string>{"close"}));

    // Another key in between spoils the chord.
    shown = false;
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    key(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(app->menu_input.bare_modifier_key);
    key(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "open"}));
}

TEST_F(MenuWindowEventsTest, OnlyAUserMoveOfTheShownMenuIsFollowed) {
    window->show();
    std::vector<QPoint> followed;
    int timers = 0;
    auto& menu = app->menu_input.hooks;
    menu.last_given_position = [] { return std::optional<QPoint>(QPoint(100, 100)); };
    menu.follow_user_move = [&](QPoint at) { followed.push_back(at); };
    menu.start_move_timer = [&] { ++timers; };
    const auto moved_to = [&](QPoint at) {
        QMoveEvent event(at, QPoint(0, 0));
        send(event);
    };
    moved_to(QPoint(100, 100));  // the echo of the program's own move
    moved_to(QPoint(140, 90));
    shown = false;
    moved_to(QPoint(10, 10));
    EXPECT_EQ(followed, (std::vector<QPoint>{QPoint(140, 90)}));
    EXPECT_EQ(timers, 1);
}

TEST_F(MenuWindowEventsTest, ADropRunsAfterTheEventAndNotAfterTheAppIsGone) {
    std::vector<DroppedContent> drops;
    app->menu_input.hooks.handle_drop = [&](QPointF at, const DroppedContent& content) {
        EXPECT_EQ(at, QPointF(20, 30));
        drops.push_back(content);
    };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"))});
    QDragEnterEvent enter(QPoint(20, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(enter);
    EXPECT_TRUE(enter.isAccepted());  // else Qt never delivers the drop

    QDropEvent drop(QPointF(20, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(drop);
    EXPECT_TRUE(drops.empty());
    loop.settle();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].paths, (std::vector<fs::path>{"/tmp/a b.txt"}));

    // Torn down before the queued step runs: the dropped data is let go unused.
    send(drop);
    drop_app_state();
    loop.settle();
    EXPECT_EQ(drops.size(), 1u);
}

TEST(DroppedContent, FilesOrElseOneWebAddress) {
    const auto with_urls = [](QList<QUrl> urls) {
        QMimeData data;
        data.setUrls(urls);
        return dropped_content(data);
    };
    const auto with_text = [](const char* text) {
        QMimeData data;
        data.setText(QString::fromUtf8(text));
        return dropped_content(data);
    };
    // Local files win over a web address among them; names keep their bytes.
    const auto files = with_urls({QUrl::fromLocalFile("/m/a b#c"), QUrl("https://example.org/"), QUrl::fromLocalFile("/m/ä")});
    ASSERT_TRUE(files);
    EXPECT_EQ(files->paths, (std::vector<fs::path>{"/m/a b#c", "/m/ä"}));
    EXPECT_FALSE(files->web_link);

    EXPECT_EQ(with_urls({QUrl("https://example.org/a")})->web_link, "https://example.org/a");
    EXPECT_EQ(with_text("  https://example.org/x  \nTitel")->web_link, "https://example.org/x");
    EXPECT_EQ(with_text("https://example.org/x\nTitel")->title, "Titel");
    EXPECT_EQ(with_text("/home/nutzer/Notizen")->paths, (std::vector<fs::path>{"/home/nutzer/Notizen"}));
    for (const char* text : {"hello", "javascript:alert(1)", "https://", ""}) {
        EXPECT_FALSE(with_text(text)) << text;
    }
    EXPECT_FALSE(with_urls({QUrl("ftp://example.org/f")}));

    // A browser's link with its page title, as UTF-16.
    QMimeData link;
    const QString moz = QStringLiteral("https://example.org/seite\nDie Seite");
    link.setData(QStringLiteral("text/x-moz-url"),
                 QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
    const auto dropped = dropped_content(link);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->web_link, "https://example.org/seite");
    EXPECT_EQ(dropped->title, "Die Seite");
}

}  // namespace
}  // namespace kvn
