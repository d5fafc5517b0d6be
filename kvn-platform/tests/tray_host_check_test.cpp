#include "dbus/tray_host_check.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbus_test_support.h"
#include "base/qt_main_thread.h"
#include "platform_test_support.h"

namespace kvn {
namespace {

using test::MockService;
using test::PrivateBus;
using test::ScopedEnv;
using test::run_loop_until;
using namespace std::chrono_literals;

class TrayHostCheckTest : public test::QtAppTest {
protected:
    TrayHostCheckTest() { install_qt_main_thread_poster(QCoreApplication::instance()); }
    ~TrayHostCheckTest() override { uninstall_qt_main_thread_poster(); }

    TrayHostCheck::Options options() const { return {.bus_address = bus_.address()}; }

    PrivateBus bus_;
    std::optional<MockService> watcher_;
};

TEST_F(TrayHostCheckTest, OnlyAWatcherThatSaysYesMeansAHost) {
    struct Case {
        const char* mode;  // nullptr: no watcher on the bus
        bool registered;
    };
    const Case cases[] = {{"host", true}, {"nohost", false}, {"string", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "no watcher");
        if (c.mode) watcher_.emplace(bus_, "watcher", c.mode);
        EXPECT_EQ(query_tray_host(bus_.address(), 500), c.registered);
        watcher_.reset();
    }
    EXPECT_FALSE(query_tray_host("unix:path=/nonexistent/bus", 500));
}

// A watcher that owns its name but never answers is told apart from one without a host: the
// toolkit would ask the first one again, without a time limit of its own.
TEST_F(TrayHostCheckTest, AWatcherThatDoesNotAnswerIsToldApart) {
    struct Case {
        const char* mode;  // nullptr: no watcher on the bus
        TrayWatcherAnswer answer;
    };
    const Case cases[] = {{"host", TrayWatcherAnswer::host},
                          {"nohost", TrayWatcherAnswer::no_host},
                          {"string", TrayWatcherAnswer::no_host},
                          {"hang", TrayWatcherAnswer::silent},
                          {nullptr, TrayWatcherAnswer::no_host}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "no watcher");
        if (c.mode) watcher_.emplace(bus_, "watcher", c.mode);
        EXPECT_EQ(ask_tray_watcher(bus_.address(), 300), c.answer);
        watcher_.reset();
    }
}

// The X11 system tray of a light panel counts as a host where the watcher answers without one,
// and only when asked for (the toolkit docks there only on X11).
TEST_F(TrayHostCheckTest, TheX11TrayCountsWhereTheWatcherHasNone) {
    auto display = test::open_x11_test_display();
    if (!display) GTEST_SKIP() << "no X display (scripts/test starts Xvfb)";
    xcb_connection_t* c = display->connection;
    const std::string name = x11_system_tray_selection();
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
        &std::free);
    ASSERT_TRUE(atom);
    EXPECT_FALSE(x11_system_tray_owned());

    // The panel's tray: a window of its own owns the selection while the test runs.
    const xcb_window_t tray = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, tray, display->link.root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, tray, atom->atom, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    EXPECT_TRUE(x11_system_tray_owned());

    struct Case {
        const char* mode;  // nullptr: no watcher on the bus
        bool x11_system_tray;
        bool registered;
    };
    const Case cases[] = {{nullptr, true, true},  {"nohost", true, true}, {"hang", true, false},
                          {nullptr, false, false}, {"host", false, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.mode ? k.mode : "no watcher") + (k.x11_system_tray ? ", X11 tray" : ""));
        if (k.mode) watcher_.emplace(bus_, "watcher", k.mode);
        TrayHostCheck check({.bus_address = bus_.address(), .call_timeout_ms = 300, .x11_system_tray = k.x11_system_tray});
        check.registered();
        ASSERT_TRUE(run_loop_until([&] { return check.registered().has_value(); }));
        EXPECT_EQ(check.registered(), k.registered);
        watcher_.reset();
    }
    xcb_destroy_window(c, tray);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    EXPECT_FALSE(x11_system_tray_owned());
}

TEST_F(TrayHostCheckTest, TheSessionBusIsFoundWithoutStartingOne) {
    test::TempDir runtime("kvn-runtime");
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnv display("DISPLAY", std::nullopt);
    ScopedEnv runtime_dir("XDG_RUNTIME_DIR", runtime.path().string());
    EXPECT_EQ(session_bus_address(), std::nullopt);
    EXPECT_FALSE(query_tray_host("", 500));

    // The bus socket in the runtime folder, where the session bus of a systemd login lives.
    ScopedEnv bus_folder("XDG_RUNTIME_DIR", bus_.folder().string());
    EXPECT_EQ(session_bus_address(), "unix:path=" + (bus_.folder() / "bus").string());
    watcher_.emplace(bus_, "watcher", "host");
    EXPECT_TRUE(query_tray_host("", 500));

    ScopedEnv named("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    EXPECT_EQ(session_bus_address(), "unix:path=/nonexistent/bus");
    EXPECT_FALSE(query_tray_host("", 500));
}

TEST_F(TrayHostCheckTest, AWatcherThatAppearsLaterIsReportedToTheMainThread) {
    TrayHostCheck check(options());
    std::vector<bool> changes;
    const QThread* main_thread = QThread::currentThread();
    bool on_main_thread = true;
    check.on_change([&](bool registered) {
        changes.push_back(registered);
        on_main_thread = on_main_thread && QThread::currentThread() == main_thread;
    });
    check.registered();
    ASSERT_TRUE(run_loop_until([&] { return changes.size() == 1; }));
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_EQ(check.registered(), false);  // the same answer again is no change

    watcher_.emplace(bus_, "watcher", "host");
    check.registered();
    ASSERT_TRUE(run_loop_until([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_EQ(check.registered(), true);

    watcher_.reset();
    check.registered();
    ASSERT_TRUE(run_loop_until([&] { return changes.size() == 3; }));
    EXPECT_EQ(changes, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(on_main_thread);
}

// The caller's thread stands in for the UI thread: it asks again and again while the watcher
// never answers, and its event loop keeps ticking every few milliseconds.
TEST_F(TrayHostCheckTest, AHangingWatcherNeverStallsTheCaller) {
    watcher_.emplace(bus_, "watcher", "host");
    TrayHostCheck check(options());
    std::vector<bool> changes;
    check.on_change([&](bool registered) { changes.push_back(registered); });
    check.registered();
    ASSERT_TRUE(run_loop_until([&] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<bool>{true});

    watcher_.emplace(bus_, "watcher", "hang");
    test::LoopStallMeter meter;
    auto start = std::chrono::steady_clock::now();
    int asked = 0;
    ASSERT_TRUE(run_loop_until([&] {
        // Always an answer at once: the last one, until the check gives up on the watcher.
        EXPECT_NE(check.registered(), std::nullopt);
        ++asked;
        return changes.size() == 2;
    }));
    EXPECT_LT(meter.longest(), 100ms) << meter.ticks() << " ticks";
    EXPECT_GT(std::chrono::steady_clock::now() - start, 400ms);  // given up only at the reply limit
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_GT(asked, 10);
    // Many questions, few checks: they wait for the one in flight instead of piling up.
    EXPECT_LT(watcher_->calls().size(), 5u);
}

}  // namespace
}  // namespace kvn
