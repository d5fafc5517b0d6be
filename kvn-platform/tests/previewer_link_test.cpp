/*
 * Drives a PreviewerLink from the test's own event loop against a mock previewer on a private bus,
 * and checks state, shared counters, recorded calls and thread names. Showing, following and
 * closing return at once to the caller, while the calls to the previewer and the arrow hook run on
 * other threads, so results are awaited with run_loop_until or wait_for_calls. PreviewerShared
 * ties the sides together: its shown and closed sequence numbers say whether a preview is open.
 * The usual order is mock, link, listener_once, wait for a decision, then requests. Two further
 * tests put a hanging previewer and a frozen bus behind the link and measure how long the caller's
 * loop stalls.
 */
#include "dbus/previewer_link.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>

#include <pthread.h>

#include <cstdlib>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dbus_test_support.h"
#include "dbus/previewer_signals.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::MockService;
using test::PrivateBus;
using test::threads_named;
using test::run_loop_until;
using namespace std::chrono_literals;

constexpr const char* properties_interface = "org.freedesktop.DBus.Properties";
constexpr const char* v2_interface = "org.gnome.NautilusPreviewer2";

// Linux limits a thread name to 16 bytes with its terminator, which is what the buffer holds. It
// starts zeroed, so a failed lookup gives an empty name.
std::string current_thread_name() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

class PreviewerLinkTest : public test::QtAppTest {
protected:
    // This body runs before the members are destroyed, so a test that an ASSERT ended while the
    // bus was frozen still tears down its mock and bus on a running one.
    ~PreviewerLinkTest() override { bus_.thaw(); }

    // Points the link at the private bus. Tests that need shorter times or a window callback
    // change the returned copy before they build the link.
    PreviewerLinkOptions options() const {
        PreviewerLinkOptions options;
        options.bus_address = bus_.address();
        return options;
    }

    // The two final states. not_started and connecting don't count, so a wait on this lasts until
    // the link has its answer about the previewer.
    static bool decided(const PreviewerLink& link) {
        return link.state() == PreviewerLinkState::available || link.state() == PreviewerLinkState::unavailable;
    }

    static bool wait_until_decided(const PreviewerLink& link) {
        return run_loop_until([&] { return decided(link); });
    }

    // The body is JSON for the three arguments of PropertiesChanged: the interface, the changed
    // properties with their values, and the names of invalidated ones.
    void visibility_signal(const std::string& json) {
        mock_->send_signal(properties_interface, "PropertiesChanged", "sa{sv}as", json);
    }

    // Declared ahead of mock_, so that the mock is destroyed first, while its bus still exists.
    PrivateBus bus_;
    std::optional<MockService> mock_;
    std::shared_ptr<PreviewerShared> shared_ = std::make_shared<PreviewerShared>();
};

TEST_F(PreviewerLinkTest, WithoutAPreviewerTheBuiltInPreviewServesForTheWholeRun) {
    PreviewerLink link(shared_, options());
    EXPECT_EQ(link.state(), PreviewerLinkState::not_started);
    // There is no listener_once before this: the refused show itself sets the link going, and the
    // wait below depends on that.
    EXPECT_FALSE(link.show_file("file:///a", 0x1f));
    ASSERT_TRUE(wait_until_decided(link));
    EXPECT_EQ(link.state(), PreviewerLinkState::unavailable);
    // Polled because the thread may still be on its way out when the state is already decided.
    EXPECT_TRUE(run_loop_until([] { return threads_named("sushi") == 0; }));

    // A previewer that turns up later is not asked.
    mock_.emplace(bus_, "previewer", "v2");
    // Asking to listen again must not restart the search: unavailable is final for this link,
    // although a mock now owns the name.
    link.listener_once();
    EXPECT_FALSE(link.show_file("file:///a", 0x1f));
    EXPECT_EQ(link.state(), PreviewerLinkState::unavailable);
    EXPECT_EQ(shared_->previewer_shown_seq, 0u);
    EXPECT_EQ(threads_named("sushi") + threads_named("sushi-visible") + threads_named("sushi-arrows"), 0);
    EXPECT_TRUE(mock_->calls().empty());
}

// The process's own link, on the session bus that the tests run under (it has no previewer).
TEST_F(PreviewerLinkTest, TheProcessLinkAsksTheSessionBus) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus: run under dbus-run-session";
    int first = 0;
    set_previewer_arrow_hook([&](PreviewerArrow) { ++first; });
    // The first hook stays for the life of the process. This one fails the test if an arrow ever
    // reaches it.
    set_previewer_arrow_hook([](PreviewerArrow) { FAIL() << "a second hook replaced the first"; });
    previewer_listener_once();
    EXPECT_TRUE(wait_until_decided(previewer_link()));
    EXPECT_FALSE(desktop_preview_active());
    // Fakes an open preview, as arrows are dropped while the shown number is zero or equals the
    // closed one. It is put back to 0 at the end because this state is shared by the whole
    // process.
    previewer_shared().previewer_shown_seq = 1;
    previewer_shared().forward_arrow(PreviewerArrow::Up);
    EXPECT_EQ(first, 1);
    previewer_shared().previewer_shown_seq = 0;
}

TEST_F(PreviewerLinkTest, APreviewerTheBusCanStartCountsAsThere) {
    // The bus starts this previewer itself, so there is no mock object to ask. Its calls are read
    // from the file that its command line names.
    fs::path calls = bus_.folder() / "started.calls";
    bus_.add_activatable("org.gnome.NautilusPreviewer", MockService::command(calls, "previewer", "v2"));
    PreviewerLink link(shared_, options());
    link.listener_once();
    ASSERT_TRUE(wait_until_decided(link));
    EXPECT_EQ(link.state(), PreviewerLinkState::available);
    // A new thread takes its name a moment after it starts.
    EXPECT_TRUE(run_loop_until([] {
        return threads_named("sushi") == 1 && threads_named("sushi-visible") == 1 && threads_named("sushi-arrows") == 1;
    }));

    // Window 0 means no parent: the handle is empty, which leaves two spaces in the recorded call.
    EXPECT_TRUE(link.show_file("file:///a", 0));
    ASSERT_TRUE(run_loop_until([&] { return !test::read_calls(calls).empty(); }));
    EXPECT_EQ(test::read_calls(calls), std::vector<std::string>{"v2 ShowFile file:///a  false"});
}

// Follows one session from end to end: show, visibility report, arrows, follow, close, and a
// second show that lowers the menu window.
TEST_F(PreviewerLinkTest, ShowFollowArrowsAndClose) {
    // The announcing mock reports its preview visible, which the wait for Shown below relies on.
    mock_.emplace(bus_, "previewer", "v2", /*announce=*/true);
    // The hook runs on the arrow thread while this thread polls the same vectors, so both sides
    // take the lock.
    std::mutex mutex;
    std::vector<PreviewerArrow> arrows;
    std::vector<std::string> hook_threads;
    shared_->set_previewer_arrow_hook([&](PreviewerArrow arrow) {
        std::lock_guard lock(mutex);
        arrows.push_back(arrow);
        hook_threads.push_back(current_thread_name());
    });
    std::mutex stacking_mutex;
    std::vector<std::pair<std::uint32_t, bool>> stacking;
    PreviewerLinkOptions link_options = options();
    // Replaces the real window call with a record of what was asked. Returning true says that the
    // window had been kept above.
    link_options.worker.set_window_above = [&](std::uint32_t window, bool above) {
        std::lock_guard lock(stacking_mutex);
        stacking.emplace_back(window, above);
        return true;
    };
    PreviewerLink link(shared_, link_options);
    link.listener_once();
    ASSERT_TRUE(wait_until_decided(link));
    ASSERT_EQ(link.state(), PreviewerLinkState::available);

    {
        // Without WAYLAND_DISPLAY the menu keeps its place, so window 0x1f must not turn up in the
        // stacking list.
        test::ScopedEnv x11("WAYLAND_DISPLAY", std::nullopt);
        ASSERT_TRUE(link.show_file("file:///a", 0x1f));
    }
    // The number is set by the time show_file returns, before the previewer has answered.
    EXPECT_EQ(shared_->previewer_shown_seq, 1u);
    EXPECT_TRUE(shared_->desktop_preview_active());
    ASSERT_TRUE(run_loop_until([&] { return shared_->previewer_visibility == PreviewerVisibility::Shown; }));

    // The focus-chain directions 0 and 1 and anything above 5 are no arrows.
    for (const char* body : {"[4]", "[0]", "[1]", "[6]"}) mock_->send_signal(v2_interface, "SelectionEvent", "u", body);
    // Some senders wrap the direction in a struct. It must read the same as a bare number, here 3
    // for Down.
    mock_->send_signal(v2_interface, "SelectionEvent", "(u)", R"([{"struct": [3]}])");
    mock_->send_signal(v2_interface, "SelectionEvent", "u", "[5]");
    // The values that are no arrows went out before 3 and 5, so a wrongly forwarded one would
    // already stand in the list and break the comparison below.
    ASSERT_TRUE(run_loop_until([&] {
        std::lock_guard lock(mutex);
        return arrows.size() >= 3;
    }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(arrows, (std::vector{PreviewerArrow::Left, PreviewerArrow::Down, PreviewerArrow::Right}));
        EXPECT_EQ(hook_threads, std::vector<std::string>(3, "sushi-arrows"));
    }

    EXPECT_TRUE(link.follow_selection("file:///b"));
    // Takes effect in the shared state at once: the closed number catches up with the shown one (1
    // and 1), so the preview no longer counts as open.
    link.close();
    EXPECT_FALSE(shared_->desktop_preview_active());
    EXPECT_EQ(shared_->previewer_closed_seq, 1u);
    EXPECT_FALSE(link.follow_selection("file:///c"));  // nothing open to follow
    {
        // Under XWayland the menu gives up its place above for the preview.
        test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
        ASSERT_TRUE(link.show_file("file:///d", 0x2a));
    }
    EXPECT_EQ(shared_->previewer_shown_seq, 2u);
    ASSERT_TRUE(mock_->wait_for_calls(4));
    EXPECT_EQ(mock_->calls(), (std::vector<std::string>{
                                  "v2 ShowFile file:///a x11:1f false",
                                  "v2 ShowFile file:///b x11:1f false",
                                  "v2 Close",
                                  "v2 ShowFile file:///d x11:2a false",
                              }));
    std::lock_guard lock(stacking_mutex);
    EXPECT_EQ(stacking, (std::vector<std::pair<std::uint32_t, bool>>{{0x2a, false}}));
}

TEST_F(PreviewerLinkTest, APreviewTheUserHidLongerThanTheGraceIsClosed) {
    mock_.emplace(bus_, "previewer", "v2", /*announce=*/true);
    PreviewerLinkOptions link_options = options();
    // A short grace and a quick poll keep the test brief. The worker has to notice the end by its
    // own clock, as no further message arrives.
    link_options.worker.hidden_grace = 300ms;
    link_options.worker.shown_poll = 20ms;
    PreviewerLink link(shared_, link_options);
    link.listener_once();
    ASSERT_TRUE(wait_until_decided(link));
    ASSERT_TRUE(link.show_file("file:///a", 0x1f));
    ASSERT_TRUE(run_loop_until([&] { return shared_->previewer_visibility == PreviewerVisibility::Shown; }));

    visibility_signal(R"(["org.gnome.NautilusPreviewer2", {"Visible": false}, []])");
    ASSERT_TRUE(run_loop_until([&] { return !shared_->desktop_preview_active(); }));
    // The closed number takes the value of the hidden show, 1. The call list below shows that the
    // previewer got no Close for it.
    EXPECT_EQ(shared_->previewer_closed_seq, 1u);
    EXPECT_EQ(shared_->previewer_visibility, PreviewerVisibility::Hidden);
    EXPECT_EQ(mock_->calls(), std::vector<std::string>{"v2 ShowFile file:///a x11:1f false"});
}

// The decoding of the signal bodies, on messages as the bus delivers them.
TEST_F(PreviewerLinkTest, SignalBodies) {
    mock_.emplace(bus_, "previewer", "v2");
    std::vector<QDBusMessage> received;
    // The messages arrive through this thread's event loop, so the vector needs no lock.
    DBusSignalForwarder forwarder([&](const QDBusMessage& message) { received.push_back(message); });
    QDBusConnection bus = bus_.connection();
    for (const char* interface : {properties_interface, v2_interface}) {
        ASSERT_TRUE(bus.connect(QStringLiteral("org.gnome.NautilusPreviewer"), QStringLiteral("/org/gnome/NautilusPreviewer"),
                                QString::fromLatin1(interface),
                                QString::fromLatin1(interface == v2_interface ? "SelectionEvent" : "PropertiesChanged"),
                                &forwarder, SLOT(deliver(QDBusMessage))));
    }

    // One message to send and what it should read as. An empty optional means that the message
    // says nothing about visibility.
    struct Visibility {
        const char* signature;
        const char* body;
        std::optional<PreviewerVisibility> read;
    };
    // A reading needs the exact signature, the second interface's name and a real boolean under
    // Visible. The string "false", the number 0 and a mere invalidation are not taken for hidden.
    const Visibility visibility[] = {
        {"sa{sv}as", R"(["org.gnome.NautilusPreviewer2", {"Visible": true}, []])", PreviewerVisibility::Shown},
        {"sa{sv}as", R"(["org.gnome.NautilusPreviewer2", {"Other": 1, "Visible": false}, []])", PreviewerVisibility::Hidden},
        {"sa{sv}as", R"(["org.gnome.NautilusPreviewer", {"Visible": false}, []])", std::nullopt},
        {"sa{sv}as", R"(["org.gnome.NautilusPreviewer2", {"Visible": "false"}, []])", std::nullopt},
        {"sa{sv}as", R"(["org.gnome.NautilusPreviewer2", {"Visible": 0}, []])", std::nullopt},
        {"sa{sv}as", R"(["org.gnome.NautilusPreviewer2", {}, ["Visible"]])", std::nullopt},
        {"sa{sv}", R"(["org.gnome.NautilusPreviewer2", {"Visible": false}])", std::nullopt},
        {"sa{ss}as", R"(["org.gnome.NautilusPreviewer2", {"Visible": "x"}, []])", std::nullopt},
    };
    struct Arrow {
        const char* signature;
        const char* body;
        std::optional<PreviewerArrow> read;
    };
    // Directions 2 to 5 are the arrows, bare or in a struct of one. Signed numbers and pairs are
    // refused, and 4294967295, the largest unsigned value, must not wrap into the range.
    const Arrow arrows[] = {
        {"u", "[2]", PreviewerArrow::Up},      {"u", "[3]", PreviewerArrow::Down},
        {"u", "[4]", PreviewerArrow::Left},    {"u", "[5]", PreviewerArrow::Right},
        {"u", "[0]", std::nullopt},            {"u", "[1]", std::nullopt},
        {"u", "[6]", std::nullopt},            {"u", "[4294967295]", std::nullopt},
        {"(u)", R"([{"struct": [2]}])", PreviewerArrow::Up},
        {"i", "[4]", std::nullopt},            {"uu", "[4, 4]", std::nullopt},
        {"(uu)", R"([{"struct": [4, 4]}])", std::nullopt},
        {"", "[]", std::nullopt},
    };
    for (const auto& c : visibility) mock_->send_signal(properties_interface, "PropertiesChanged", c.signature, c.body);
    for (const auto& c : arrows) mock_->send_signal(v2_interface, "SelectionEvent", c.signature, c.body);
    const std::size_t total = std::size(visibility) + std::size(arrows);
    ASSERT_TRUE(run_loop_until([&] { return received.size() >= total; })) << received.size();

    // The bodies are matched with their rows by arrival order: the 8 visibility rows take places 0
    // to 7, the 13 arrow rows 8 to 20.
    std::size_t at = 0;
    for (const auto& c : visibility) {
        EXPECT_EQ(read_previewer_visibility(received[at]), c.read) << c.signature << " " << c.body;
        // Each reader must also turn down the other signal, so a mixed-up connection can't produce
        // a false reading.
        EXPECT_EQ(read_previewer_arrow(received[at]), std::nullopt) << c.body;
        ++at;
    }
    for (const auto& c : arrows) {
        EXPECT_EQ(read_previewer_arrow(received[at]), c.read) << c.signature << " " << c.body;
        EXPECT_EQ(read_previewer_visibility(received[at]), std::nullopt) << c.body;
        ++at;
    }
}

// The caller's thread stands in for the UI thread: its event loop keeps ticking every few
// milliseconds while the previewer never answers.
TEST_F(PreviewerLinkTest, AHangingPreviewerNeverStallsTheCaller) {
    mock_.emplace(bus_, "previewer", "hang");
    PreviewerLinkOptions link_options = options();
    link_options.worker.call_timeout_ms = 5000;  // so the link ends soon after the test
    PreviewerLink link(shared_, link_options);
    test::LoopStallMeter meter;
    // The predicate runs once per pass of the loop and takes one step each time, so the loop gets
    // to run between the requests and the meter sees a stall in any of them.
    int step = 0;
    int ticks_after = 0;
    ASSERT_TRUE(run_loop_until([&] {
        switch (step++) {
        case 0: link.listener_once(); return false;
        case 1:
            // Undoes the increment in the switch, so step 1 repeats until the previewer is found.
            if (link.state() != PreviewerLinkState::available) --step;
            return false;
        case 2: EXPECT_TRUE(link.show_file("file:///a", 0x1f)); return false;
        case 3: EXPECT_TRUE(link.follow_selection("file:///b")); return false;
        case 4: link.close(); return false;
        case 5: EXPECT_TRUE(link.show_file("file:///c", 0x1f)); return false;
        default:
            // Keep the loop running a while with the worker stuck in its first call.
            return !mock_->calls().empty() && ++ticks_after > 100;
        }
    }));
    EXPECT_LT(meter.longest(), 100ms) << meter.ticks() << " ticks";
    // The follow, the close and the second show wait in the queue behind the unanswered call. The
    // shared numbers have moved on without them: shown is 2 and closed 1, so a preview counts as
    // open.
    EXPECT_EQ(mock_->calls(), std::vector<std::string>{"v2 ShowFile file:///a x11:1f false"});
    EXPECT_TRUE(shared_->desktop_preview_active());
    EXPECT_EQ(shared_->previewer_shown_seq, 2u);
    mock_->stop();  // the stuck call fails, and the queued ones after it
}

// A bus that answers nothing while the link is set up: the built-in preview serves meanwhile.
TEST_F(PreviewerLinkTest, AFrozenBusNeverStallsTheCaller) {
    mock_.emplace(bus_, "previewer", "v2");
    // Frozen only after the mock has its name, so the previewer is there to be found after the
    // thaw.
    bus_.freeze();
    PreviewerLink link(shared_, options());
    test::LoopStallMeter meter;
    int ticks = 0;
    bool shown = false;
    ASSERT_TRUE(run_loop_until([&] {
        if (ticks == 0) link.listener_once();
        // Once true, this stays true, so a single accepted show in any of the passes fails the
        // check below.
        shown = shown || link.show_file("file:///a", 0x1f);
        return ++ticks > 100;
    }));
    EXPECT_LT(meter.longest(), 100ms) << meter.ticks() << " ticks";
    EXPECT_FALSE(shown);
    EXPECT_EQ(link.state(), PreviewerLinkState::connecting);
    // The same link carries on from connecting, without a second listener_once.
    bus_.thaw();
    ASSERT_TRUE(wait_until_decided(link));
    EXPECT_EQ(link.state(), PreviewerLinkState::available);
    EXPECT_TRUE(link.show_file("file:///a", 0x1f));
    ASSERT_TRUE(mock_->wait_for_calls(1));
}

}  // namespace
}  // namespace kvn
