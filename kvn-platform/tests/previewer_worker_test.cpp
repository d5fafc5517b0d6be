/*
 * Runs previewer_worker on a thread of its own, feeds it shows, follows and closes through a
 * channel, and checks the calls a mock previewer records. The worker reports back through
 * PreviewerShared, where it raises the closed number and calls the refusal hook, and through the
 * callback that lowers or raises the menu window. Dropping the sender lets the worker finish its
 * queue and end, so stop() is also the point after which its results are complete. Two tests
 * before the fixture check the window handle parser and the shared state without a bus.
 */
#include "dbus/previewer_worker.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "dbus_test_support.h"

namespace kvn {
namespace {

using test::MockService;
using test::PrivateBus;
using test::run_loop_until;
using namespace std::chrono_literals;

// The id is a signed 32-bit number in hex, and 0 stands for no usable id. So 1f gives 16 + 15 = 31
// and -80000000 just fits, while 80000000 is one too large. The limit is on the value, not the
// digits: leading zeros are accepted.
TEST(PreviewerWindowId, ReadsSignedHexAfterTheX11Prefix) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"x11:1f", 31},          {"x11:+1F", 31},       {"x11:-10", -16},       {"x11:7fffffff", 2147483647},
        {"x11:-80000000", -2147483647 - 1},             {"x11:80000000", 0},    {"x11:-80000001", 0},
        {"x11:123456789", 0},    {"x11:", 0},           {"x11:+", 0},           {"x11:-", 0},
        {"x11:+-1", 0},          {"x11:1g", 0},         {"x11: 1", 0},          {"X11:1f", 0},
        {"wayland:abc", 0},      {"", 0},               {"x11:0000000000001f", 31},
    };
    for (const auto& [handle, id] : cases) EXPECT_EQ(x11_window_id_from_handle(handle), id) << handle;
}

// An arrow gets through when a hook is set and a preview is open. The second registration is
// refused and leaves the first in place.
TEST(PreviewerShared, ArrowsReachTheFirstHookOnlyWhileAPreviewIsOpen) {
    PreviewerShared shared;
    std::vector<PreviewerArrow> first, second;
    shared.forward_arrow(PreviewerArrow::Up);  // no hook yet: dropped, not kept for later
    EXPECT_TRUE(shared.set_previewer_arrow_hook([&](PreviewerArrow arrow) { first.push_back(arrow); }));
    EXPECT_FALSE(shared.set_previewer_arrow_hook([&](PreviewerArrow arrow) { second.push_back(arrow); }));

    struct Case {
        std::uint64_t shown, closed;
        bool active;
    };
    // Open means that the shown number is not 0 and differs from the closed one. It is no
    // greater-than test: shown 2 with closed 3 is open, while shown 0 with closed 5 is not.
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}, {3, 2, true}, {2, 3, true}, {0, 5, false}};
    for (const auto& c : cases) {
        shared.previewer_shown_seq = c.shown;
        shared.previewer_closed_seq = c.closed;
        // Emptied for each row, so that the row must yield exactly one arrow or none.
        first.clear();
        EXPECT_EQ(shared.desktop_preview_active(), c.active) << c.shown << "/" << c.closed;
        shared.forward_arrow(PreviewerArrow::Left);
        EXPECT_EQ(first, c.active ? std::vector{PreviewerArrow::Left} : std::vector<PreviewerArrow>{});
    }
    EXPECT_TRUE(second.empty());
}

// The worker on a private bus, fed with commands as the UI thread would send them.
class PreviewerWorkerTest : public test::QtAppTest {
protected:
    // The worker is joined before its connection is dropped and before the members go. Destroying
    // a thread that is still joinable would end the whole process.
    ~PreviewerWorkerTest() override {
        stop();
        if (!connection_name_.isEmpty()) QDBusConnection::disconnectFromBus(connection_name_);
    }

    // May be called again within a test: the earlier worker is stopped and its connection dropped
    // before a new mock takes over the name.
    void start(const std::string& mode, PreviewerWorkerOptions options = {}) {
        stop();
        if (!connection_name_.isEmpty()) QDBusConnection::disconnectFromBus(connection_name_);
        mock_.emplace(bus_, "previewer", mode);
        // Qt keeps connections by name, so each start needs a new one to get a fresh connection.
        static int count = 0;
        connection_name_ = QStringLiteral("worker-test-%1").arg(++count);
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), connection_name_);
        ASSERT_TRUE(connection.isConnected());
        auto [sender, receiver] = make_channel<PreviewerCommand>();
        sender_ = std::move(sender);
        // The thread owns the receiving end and its own copies of the rest. The lambda is mutable
        // because the receiver has to be moved out of it.
        worker_ = std::thread([receiver = std::move(receiver), connection, shared = shared_, options]() mutable {
            previewer_worker(std::move(receiver), connection, shared, options);
        });
    }

    void send(PreviewerCommand command) { ASSERT_TRUE(sender_.send(std::move(command))); }

    // Drops the sender and waits until the worker has handled everything queued.
    void stop() {
        sender_.reset();
        if (worker_.joinable()) worker_.join();
    }

    // The parent tells the two kinds of command apart: a missing one is a follow, while any
    // string, even an empty one, is a show that sets the parent for later follows.
    static PreviewerShow show(std::string uri, std::optional<std::string> parent, std::uint64_t seq) {
        return PreviewerShow{.uri = std::move(uri), .parent_handle = std::move(parent), .seq = seq};
    }

    PrivateBus bus_;
    std::optional<MockService> mock_;
    std::shared_ptr<PreviewerShared> shared_ = std::make_shared<PreviewerShared>();
    QString connection_name_;
    Sender<PreviewerCommand> sender_;
    std::thread worker_;
};

TEST_F(PreviewerWorkerTest, FollowsKeepTheParentThatTheLastShowGave) {
    start("v2");
    send(show("file:///z", std::nullopt, 0));  // a follow before any show
    send(show("file:///a", "x11:1f", 1));
    send(show("file:///b", std::nullopt, 1));
    send(show("file:///c", "", 2));  // a menu window without an id
    send(show("file:///d", std::nullopt, 2));
    send(PreviewerClose{});
    send(PreviewerClose{});  // nothing shown: still asked
    ASSERT_TRUE(mock_->wait_for_calls(7));
    EXPECT_EQ(mock_->calls(), (std::vector<std::string>{
                                  "v2 ShowFile file:///z  false",
                                  "v2 ShowFile file:///a x11:1f false",
                                  "v2 ShowFile file:///b x11:1f false",
                                  "v2 ShowFile file:///c  false",
                                  "v2 ShowFile file:///d  false",
                                  "v2 Close",
                                  "v2 Close",
                              }));
    stop();
    // Closing on request leaves the closed number alone here. The worker raises it for previews
    // that failed or stayed hidden.
    EXPECT_EQ(shared_->previewer_closed_seq, 0u);
}

TEST_F(PreviewerWorkerTest, InterfaceFallbackAndFailures) {
    struct Case {
        const char* mode;
        std::vector<std::string> calls;
        int failures;  // logged, each closing the preview
    };
    const Case cases[] = {
        {"v1",
         {"v2 ShowFile file:///a x11:1f false", "v1 ShowFile file:///a 31 false", "v1 ShowFile file:///b -16 false",
          "v1 Close"},
         0},
        {"v1-broken",
         {"v2 ShowFile file:///a x11:1f false", "v1 ShowFile file:///a 31 false", "v1 ShowFile file:///b -16 false",
          "v1 Close"},
         2},
        {"refuse",
         {"v2 ShowFile file:///a x11:1f false", "v2 ShowFile file:///b x11:-10 false", "v2 Close"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        std::mutex mutex;
        std::vector<std::uint64_t> refused;
        shared_->set_refusal_hook([&](std::uint64_t seq) {
            std::lock_guard lock(mutex);
            refused.push_back(seq);
        });
        std::string log = test::logged([&] {
            start(c.mode);
            send(show("file:///a", "x11:1f", 1));
            send(show("file:///b", "x11:-10", 2));
            send(PreviewerClose{});
            ASSERT_TRUE(mock_->wait_for_calls(c.calls.size()));
            // Joins the worker inside the capture, so the log and the refused list are complete
            // before they are checked.
            stop();
        });
        EXPECT_EQ(mock_->calls(), c.calls);
        int logged = 0;
        // Counts the messages: each hit is stepped over by one character, and the search ends when
        // nothing more is found.
        for (std::size_t at = 0; (at = log.find("Vorschau über GNOME Sushi: ", at)) != std::string::npos; ++at) ++logged;
        EXPECT_EQ(logged, c.failures) << log;
        // The second failed show leaves its own number, 2. The Close that follows adds neither a
        // log entry nor a refusal.
        EXPECT_EQ(shared_->previewer_closed_seq, c.failures ? 2u : 0u);
        // The preview logic hears of each refused show, so it can show the file itself.
        const std::vector<std::uint64_t> told = c.failures ? std::vector<std::uint64_t>{1, 2} : std::vector<std::uint64_t>{};
        EXPECT_EQ(refused, told);
        if (std::string(c.mode) == "refuse") {
            EXPECT_NE(log.find("Vorschau über GNOME Sushi: org.freedesktop.DBus.Error.ServiceUnknown: "),
                      std::string::npos);
        }
        mock_.reset();
        // The hook refers to locals of this pass, so the next mode starts with a new shared state
        // without it.
        shared_ = std::make_shared<PreviewerShared>();
    }
}

// One window is held lowered at a time, and only one whose lowering succeeded is given back.
TEST_F(PreviewerWorkerTest, LowersTheFirstMenuWindowAndRestoresItWhenThePreviewEnds) {
    for (const char* mode : {"v2", "refuse"}) {
        SCOPED_TRACE(mode);
        std::mutex mutex;
        std::vector<std::pair<std::uint32_t, bool>> stacking;
        PreviewerWorkerOptions options;
        options.set_window_above = [&](std::uint32_t window, bool above) {
            std::lock_guard lock(mutex);
            stacking.emplace_back(window, above);
            return window != 12;  // window 12 was never kept above
        };
        auto lowered = [](std::uint32_t window, std::uint64_t seq) {
            return PreviewerShow{.uri = "file:///a", .parent_handle = "", .lower_menu = true, .menu_window = window, .seq = seq};
        };
        (void)test::logged([&] {
            start(mode, options);
            // In v2 mode window 12 reports false and is not held, 10 is lowered and held, and 11
            // is left alone because 10 still is. The close then raises 10. In refuse mode 10 is
            // already back when 11 comes, so 11 is lowered and raised too.
            send(lowered(12, 1));
            send(lowered(10, 2));
            send(lowered(11, 3));
            send(PreviewerClose{});
            stop();
        });
        std::vector<std::pair<std::uint32_t, bool>> expected =
            std::string(mode) == "v2"
                ? std::vector<std::pair<std::uint32_t, bool>>{{12, false}, {10, false}, {10, true}}
                // every failed show gives the window back at once
                : std::vector<std::pair<std::uint32_t, bool>>{
                      {12, false}, {10, false}, {10, true}, {11, false}, {11, true}};
        EXPECT_EQ(stacking, expected);
        mock_.reset();
    }
}

TEST_F(PreviewerWorkerTest, APreviewHiddenLongerThanTheGraceCountsAsClosed) {
    PreviewerWorkerOptions options;
    options.hidden_grace = 300ms;
    options.shown_poll = 20ms;
    start("v2", options);
    // The sender of a show sets this number, not the worker, so the test does it in the link's
    // place.
    shared_->previewer_shown_seq = 1;
    // Taken before the send, so the time measured can't come out shorter than the grace the worker
    // waited.
    auto sent_at = std::chrono::steady_clock::now();
    send(show("file:///a", "x11:1f", 1));
    ASSERT_TRUE(mock_->wait_for_calls(1));
    shared_->previewer_visibility = PreviewerVisibility::Hidden;
    ASSERT_TRUE(run_loop_until([&] { return !shared_->desktop_preview_active(); }));
    EXPECT_GT(std::chrono::steady_clock::now() - sent_at, 300ms);
    EXPECT_EQ(shared_->previewer_closed_seq, 1u);

    // A new preview that the previewer never reports visible ends the same way.
    shared_->previewer_shown_seq = 2;
    // The visibility is still Hidden from the first preview, and nothing reports a change.
    send(show("file:///b", std::nullopt, 2));
    ASSERT_TRUE(run_loop_until([&] { return shared_->previewer_closed_seq == 2u; }));
    // Two shows and no Close: running out the grace ends the preview in the shared state without
    // asking the previewer.
    EXPECT_EQ(mock_->calls().size(), 2u);
}

}  // namespace
}  // namespace kvn
