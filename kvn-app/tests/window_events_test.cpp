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
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_state.h"
#include "menu_window/menu_window_model.h"
#include "menu_window/window_events.h"
#include "menu_window/window_filter.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "menu_show/menu_show.h"
#include "showing_probe.h"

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

// A plain window standing in for the menu window, with the dispatch installed.
class WindowEventsBase : public testing::Test {
protected:
    test::UiLoop loop;
    MenuWindowModel model;
    std::unique_ptr<QQuickWindow> window;
    PassedOn passed_on;

    void make_window(MenuWindowEvents& menu) {
        test::ui_test_application();
        window = std::make_unique<QQuickWindow>();
        window->resize(200, 300);
        window->installEventFilter(&passed_on);
        install_menu_window_events(*window, model, menu);
    }

    void send(QEvent& event) { QCoreApplication::sendEvent(window.get(), &event); }

    void move_pointer(QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        send(event);
    }

    int counter(WindowCounter which) const { return model.counter(which); }
};

// The dispatch reaching the menus of the real App.
class MenuWindowEventsTest : public WindowEventsBase {
protected:
    test::TempDir dir{"kvn-window-events"};
    std::shared_ptr<App> app;

    void SetUp() override {
        test::ui_test_application();
        app = test::build_test_app(dir / "config.toml");
        make_window(app->menu.window_events());
    }

    // Puts a configuration of the given size in force without applying it.
    void put_in_force(std::uint32_t size_percent) {
        Config config = default_config();
        config.size_percent = size_percent;
        app->run.effective_config = std::make_shared<const Config>(std::move(config));
    }

    void TearDown() override {
        window.reset();
        drop_app_state();
    }
};

// What the dispatch asks of the menu and tells it, noted in order. Drag and drop, touch
// dragging, the mouse trigger and the placement's part need a menu window of the desktop's or
// parts not in this program yet; against this stand-in the dispatch's own part shows.
class NotedMenu : public QObject, public MenuWindowInput, public MenuWindowPlace {
public:
    std::vector<std::string> calls;
    MenuInputState state;
    bool shown = true;
    std::optional<QPointF> keyboard_row;
    std::optional<double> refused_x;  // drops from this x on land in an archive
    Qt::MouseButton trigger = Qt::NoButton;
    std::optional<QPoint> given;
    std::vector<QPoint> followed;
    std::vector<QPointF> dragged;
    // Kept by the test, so that it outlives the menu.
    std::shared_ptr<std::vector<std::pair<QPointF, DroppedContent>>> drops =
        std::make_shared<std::vector<std::pair<QPointF, DroppedContent>>>();
    MenuWindowEvents events{*this, *this};

    NotedMenu() {
        const auto note = [this](const char* what) { return [this, what] { calls.emplace_back(what); }; };
        connect(&events, &MenuWindowEvents::close_requested, this, note("close"));
        connect(&events, &MenuWindowEvents::main_menu_requested, this, note("open"));
        connect(&events, &MenuWindowEvents::user_moved, this, [this](QPoint at) { followed.push_back(at); });
        connect(&events, &MenuWindowEvents::move_timer_requested, this, note("move timer"));
        connect(&events, &MenuWindowEvents::scale_changed, this, note("rescale"));
        connect(&events, &MenuWindowEvents::dropped, this,
                [kept = drops](QPointF at, const DroppedContent& content) { kept->emplace_back(at, content); });
        connect(&events, &MenuWindowEvents::drag_out_pointer_moved, this,
                [this](QPointF at) { dragged.push_back(at); });
        connect(&events, &MenuWindowEvents::touch_drag_changed, this,
                [this](bool on) { calls.emplace_back(on ? "drag on" : "drag off"); });
        connect(&events, &MenuWindowEvents::pointer_press_ended, this, note("press cleared"));
        connect(&events, &MenuWindowEvents::focus_changed, this,
                [this](bool focused) { calls.emplace_back(focused ? "focus" : "no focus"); });
        connect(&events, &MenuWindowEvents::window_shape_requested, this, note("shape"));
        connect(&events, &MenuWindowEvents::frame_drawn, this, note("frame"));
    }

    MenuInputState& input_state() override { return state; }
    bool menu_shown() const override { return shown; }
    bool mouse_trigger_button(Qt::MouseButton button) const override { return button == trigger; }
    std::optional<QPointF> keyboard_row_position() const override { return keyboard_row; }
    double row_height() const override { return 26.0; }
    bool drop_refused_at(QPointF point) const override { return refused_x && point.x() >= *refused_x; }
    std::optional<QPoint> given_window_position() const override { return given; }
};

class WindowDispatchTest : public WindowEventsBase {
protected:
    std::unique_ptr<NotedMenu> menu = std::make_unique<NotedMenu>();

    void SetUp() override { make_window(menu->events); }
    void TearDown() override { window.reset(); }

    bool called(const std::string& what) const {
        return std::find(menu->calls.begin(), menu->calls.end(), what) != menu->calls.end();
    }
};

TEST_F(MenuWindowEventsTest, TheFirstFrameAppliesTheConfigurationOnce) {
    put_in_force(150);
    const float row_height = app->menu.levels().metrics().row_height;
    EXPECT_FALSE(app->pending_config_applied);
    window->show();
    ASSERT_TRUE(loop.run_until([&] { return app->pending_config_applied; }));
    loop.settle();
    const float applied = app->menu.levels().metrics().row_height;
    EXPECT_GT(applied, row_height);

    // Later frames only redraw.
    put_in_force(80);
    window->hide();
    window->show();
    window->requestUpdate();
    loop.settle();
    EXPECT_EQ(app->menu.levels().metrics().row_height, applied);
}

TEST_F(WindowDispatchTest, ExposureAndFramesLetOnlyTheVisibleLevelsTakeInput) {
    window->show();
    // The expose's frame counts as drawn; the counter follows the update requests' frames.
    ASSERT_TRUE(loop.run_until([&] { return called("frame") && counter(WindowCounter::frame) >= 1; }));
    EXPECT_TRUE(called("shape"));
}

TEST_F(WindowDispatchTest, SustainedMotionShowsHoverAgainUnlessThePointerRestsAtTheKeyRow) {
    // A burst of motion sets the flag at its eighth event at the earliest.
    int events = 0;
    while (!menu->state.pointer_moved && events < 100) {
        move_pointer(QPointF(150, 200 + events));
        ++events;
    }
    EXPECT_TRUE(menu->state.pointer_moved);
    EXPECT_GE(events, 8);
    EXPECT_EQ(counter(WindowCounter::hover), 1);

    // The wheel stops hover again.
    QWheelEvent pixels(QPointF(10, 10), QPointF(10, 10), QPoint(0, 5), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    send(pixels);
    EXPECT_FALSE(menu->state.pointer_moved);

    // The pointer sits on the row the keyboard selected: it still counts as resting.
    menu->keyboard_row = QPointF(50, 40);
    for (int i = 0; i < 30; ++i) move_pointer(QPointF(50, 45));
    EXPECT_FALSE(menu->state.pointer_moved);
    EXPECT_EQ(menu->state.last_pointer, QPointF(50, 45));
    EXPECT_EQ(counter(WindowCounter::hover), 1);
}

TEST_F(MenuWindowEventsTest, AWheelNotchInLinesScrollsThreeRows) {
    app->menu.levels().metrics().row_height = 26;
    move_pointer(QPointF(30, 60));
    QWheelEvent lines(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    send(lines);
    QWheelEvent pixels(QPointF(1, 1), QPointF(1, 1), QPoint(0, 7), QPoint(0, 7), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    send(pixels);
    // The notch reaches the toolkit only as the program's own scroll of 3 × 26 pixels.
    EXPECT_EQ(passed_on.wheel_pixels, (std::vector<QPoint>{QPoint(0, -78), QPoint(0, 7)}));
    EXPECT_EQ(counter(WindowCounter::wheel), 2);
    EXPECT_FALSE(app->menu.input_state().pointer_moved);
}

TEST_F(WindowDispatchTest, TheMouseTriggerClosesTheMenuOnlyForItsOwnButton) {
    // `mouse_hotkey` names the middle button alone; the back button is not the trigger.
    menu->trigger = Qt::MiddleButton;
    const auto press = [&](Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), button, button,
                          Qt::NoModifier);
        send(event);
    };
    press(Qt::MiddleButton);
    EXPECT_EQ(passed_on.presses, 0);
    EXPECT_TRUE(called("close"));

    menu->calls.clear();
    press(Qt::BackButton);
    // With a modifier in `mouse_hotkey` the trigger does not name the bare button either.
    menu->trigger = Qt::NoButton;
    press(Qt::MiddleButton);
    EXPECT_EQ(passed_on.presses, 2);
    EXPECT_FALSE(called("close"));
}

TEST_F(WindowDispatchTest, ALeftReleaseLeavesTouchInputAndEndsThePress) {
    menu->state.touch_input = true;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    send(release);
    EXPECT_FALSE(menu->state.touch_input);
    EXPECT_EQ(counter(WindowCounter::input_mode), 1);
    EXPECT_EQ(counter(WindowCounter::change), 1);
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"press cleared"}));
    // The drag state follows in the next pass, outside the event.
    loop.settle();
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"press cleared", "drag on"}));

    QFocusEvent lost(QEvent::FocusOut);
    send(lost);
    loop.settle();
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"press cleared", "drag on", "no focus", "drag off"}));
}

TEST_F(MenuWindowEventsTest, AFocusLossOfTheWindowReachesTheMenuOnScreen) {
    show_state(app->menu.showing()).menu_shown = true;
    show_state(app->menu.showing()).focus_seen = true;
    show_state(app->menu.showing()).has_focus = true;
    QFocusEvent lost(QEvent::FocusOut);
    send(lost);
    EXPECT_FALSE(app->menu.showing().has_focus());
    EXPECT_FALSE(app->menu.showing().menu_shown()) << "losing the focus closes the menu";
}

TEST_F(WindowDispatchTest, TouchFollowsTheFirstFingerOnly) {
    QPointingDevice screen(QStringLiteral("test touch screen"), 4711, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    const auto touch = [&](QEvent::Type type, std::initializer_list<QEventPoint> points) {
        QTouchEvent event(type, &screen, Qt::NoModifier, QList<QEventPoint>(points));
        send(event);
    };
    using State = QEventPoint::State;
    menu->state.pointer_moved = true;
    touch(QEvent::TouchBegin, {QEventPoint(1, State::Pressed, QPointF(10, 10), QPointF(10, 10))});
    EXPECT_FALSE(menu->state.pointer_moved);
    touch(QEvent::TouchUpdate, {QEventPoint(1, State::Stationary, QPointF(10, 10), QPointF(10, 10)),
                                QEventPoint(2, State::Pressed, QPointF(50, 50), QPointF(50, 50))});
    touch(QEvent::TouchUpdate, {QEventPoint(1, State::Updated, QPointF(12, 14), QPointF(12, 14)),
                                QEventPoint(2, State::Updated, QPointF(55, 55), QPointF(55, 55))});
    EXPECT_EQ(menu->dragged, (std::vector<QPointF>{QPointF(12, 14)}));

    // The other finger ends: only the input mode changes.
    menu->state.touch_input = true;
    touch(QEvent::TouchUpdate, {QEventPoint(1, State::Stationary, QPointF(12, 14), QPointF(12, 14)),
                                QEventPoint(2, State::Released, QPointF(55, 55), QPointF(55, 55))});
    EXPECT_FALSE(menu->state.touch_input);
    EXPECT_EQ(counter(WindowCounter::input_mode), 1);
    touch(QEvent::TouchEnd, {QEventPoint(1, State::Released, QPointF(12, 14), QPointF(12, 14))});
    EXPECT_EQ(counter(WindowCounter::input_mode), 2);
    loop.settle();
    // The first touch of the process and the followed finger's normal end.
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"drag on", "drag on"}));

    // A cancel without points ends the followed finger, not normally.
    touch(QEvent::TouchBegin, {QEventPoint(3, State::Pressed, QPointF(10, 10), QPointF(10, 10))});
    touch(QEvent::TouchCancel, {});
    loop.settle();
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"drag on", "drag on", "drag off"}));
}

TEST_F(WindowDispatchTest, AModifierOnlyHotKeyInTheWindowTogglesTheMenu) {
    ModifierChord chord;
    chord.required = 1;  // Control
    menu->state.key_chord = chord;
    const auto key = [&](QEvent::Type type, int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, code, modifiers);
        send(event);
    };
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(menu->state.bare_modifier_key);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"close"}));

    // Another key in between spoils the chord.
    menu->shown = false;
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    key(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(menu->state.bare_modifier_key);
    key(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"close", "open"}));
}

TEST_F(MenuWindowEventsTest, AModifierOnlyHotKeyInTheWindowClosesTheMenuOnScreen) {
    ModifierChord chord;
    chord.required = 1;  // Control
    app->menu.input_state().key_chord = chord;
    show_state(app->menu.showing()).menu_shown = true;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    send(press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    send(release);
    EXPECT_FALSE(app->menu.showing().menu_shown());
    EXPECT_TRUE(app->menu.showing().closed_at());
}

TEST_F(WindowDispatchTest, OnlyAUserMoveOfTheMenuOnScreenIsFollowed) {
    window->show();
    menu->given = QPoint(100, 100);
    const auto moved_to = [&](QPoint at) {
        QMoveEvent event(at, QPoint(0, 0));
        send(event);
    };
    moved_to(QPoint(100, 100));  // the echo of the program's own move
    moved_to(QPoint(140, 90));
    menu->shown = false;
    moved_to(QPoint(10, 10));
    EXPECT_EQ(menu->followed, (std::vector<QPoint>{QPoint(140, 90)}));
    EXPECT_EQ(std::count(menu->calls.begin(), menu->calls.end(), "move timer"), 1);
}

TEST_F(WindowDispatchTest, ADropRunsAfterTheEventAndNotAfterTheMenuIsGone) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"))});
    QDragEnterEvent enter(QPoint(20, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(enter);
    EXPECT_TRUE(enter.isAccepted());  // else Qt never delivers the drop

    QDropEvent drop(QPointF(20, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    const auto drops = menu->drops;
    send(drop);
    EXPECT_TRUE(drops->empty());
    loop.settle();
    ASSERT_EQ(drops->size(), 1u);
    EXPECT_EQ(drops->at(0).first, QPointF(20, 30));
    EXPECT_EQ(drops->at(0).second.paths, (std::vector<fs::path>{"/tmp/a b.txt"}));

    // The menu goes before the queued step runs: the dropped data is let go unused, and the
    // window's events reach nothing any more.
    send(drop);
    menu.reset();
    loop.settle();
    send(drop);
    loop.settle();
    EXPECT_EQ(drops->size(), 1u);
}

TEST_F(WindowDispatchTest, ADropWhereNothingIsStoredIsRefused) {
    menu->refused_x = 150.0;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    QDragEnterEvent enter(QPoint(20, 30), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent over(QPoint(160, 30), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(over);
    EXPECT_FALSE(over.isAccepted());  // the program dragging from keeps its file

    QDropEvent drop(QPointF(160, 30), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    send(drop);
    loop.settle();
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_TRUE(menu->drops->empty());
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

    // Browsers offer the address as a URI list as well: the title still comes. Files keep the
    // whole list, whatever the single link beside it says.
    link.setUrls({QUrl("https://example.org/seite")});
    const auto both = dropped_content(link);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->web_link, "https://example.org/seite");
    EXPECT_EQ(both->title, "Die Seite");
    link.setUrls({QUrl::fromLocalFile("/m/a"), QUrl::fromLocalFile("/m/b")});
    const auto listed = dropped_content(link);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->paths, (std::vector<fs::path>{"/m/a", "/m/b"}));
    EXPECT_FALSE(listed->web_link);

    // Offers without a URI list or plain "text/plain": a link with its title, and text with a
    // charset naming a file or an address.
    const auto offered = [](const char* type, const char* bytes) {
        QMimeData data;
        data.setData(QString::fromLatin1(type), QByteArray(bytes));
        return dropped_content(data);
    };
    const auto netscape = offered("_NETSCAPE_URL", "https://example.org/n\nNetscape");
    ASSERT_TRUE(netscape);
    EXPECT_EQ(netscape->web_link, "https://example.org/n");
    EXPECT_EQ(netscape->title, "Netscape");
    // Beside a URI list of the same address the title still comes; a different address or no
    // title leaves the list's link.
    using Case = std::tuple<const char*, const char*, std::optional<std::string>>;
    for (const auto& [list_link, bytes, title] : std::vector<Case>{
             {"https://example.org/n", "https://example.org/n\nNetscape", "Netscape"},
             {"https://example.org/n", "https://example.org/n", std::nullopt},
             {"https://example.org/l", "https://example.org/n\nNetscape", std::nullopt},
         }) {
        QMimeData data;
        data.setUrls({QUrl(QString::fromLatin1(list_link))});
        data.setData(QStringLiteral("_NETSCAPE_URL"), QByteArray(bytes));
        const auto beside = dropped_content(data);
        ASSERT_TRUE(beside) << bytes;
        EXPECT_EQ(beside->web_link, list_link) << bytes;
        EXPECT_EQ(beside->title, title) << bytes;
    }
    // Qt encodes the list's address (Punycode, "%XX"); the browser gave it as written.
    {
        QMimeData data;
        data.setUrls({QUrl(QStringLiteral("https://B\u00FCcher.example/\u00FC"))});
        data.setData(QStringLiteral("_NETSCAPE_URL"), QByteArray("https://B\xC3\xBC" "cher.example/\xC3\xBC\nB\xC3\xBC" "cher"));
        const auto beside = dropped_content(data);
        ASSERT_TRUE(beside);
        EXPECT_EQ(beside->title, "B\xC3\xBC" "cher");
    }
    EXPECT_EQ(offered("text/plain;charset=utf-8", "file:///m/%C3%A4%20b")->paths, (std::vector<fs::path>{"/m/ä b"}));
    EXPECT_EQ(offered("text/plain;charset=utf-8", "https://example.org/t")->web_link, "https://example.org/t");
    EXPECT_FALSE(offered("text/plain;charset=utf-8", "kein Link"));
    EXPECT_FALSE(offered("_NETSCAPE_URL", "javascript:alert(1)"));
}

}  // namespace
}  // namespace kvn
