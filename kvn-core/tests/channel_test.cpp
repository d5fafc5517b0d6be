/*
 * Checks a channel whose sending half can be copied and whose receiving half reports why no value
 * came: empty, timed out or disconnected. Disconnection depends on the last sender going away, so
 * the tests control sender lifetime through reset() and through a thread's closure.
 */
#include "lib/channel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kvn {
namespace {

using namespace std::chrono_literals;

TEST(Channel, DeliversInOrderThenReportsDisconnectedWhenLastSenderGoes) {
    auto [tx, rx] = make_channel<int>();
    auto tx2 = tx;
    EXPECT_TRUE(tx.send(1));
    EXPECT_TRUE(tx2.send(2));
    tx.reset();
    // Both senders feed one queue, so 1 from tx and 2 from tx2 come out in the order sent, even
    // though tx is already gone.
    EXPECT_EQ(rx.try_recv().value, 1);
    EXPECT_EQ(rx.recv().value, 2);
    EXPECT_EQ(rx.try_recv().status, RecvStatus::empty);  // tx2 is still alive
    tx2.reset();
    EXPECT_EQ(rx.try_recv().status, RecvStatus::disconnected);
    EXPECT_EQ(rx.recv().status, RecvStatus::disconnected);
    // Disconnection has to end the wait at once; otherwise this line would hold the test for an
    // hour.
    EXPECT_EQ(rx.recv_timeout(1h).status, RecvStatus::disconnected);
}

TEST(Channel, QueuedValuesOutliveTheSenders) {
    auto [tx, rx] = make_channel<std::string>();
    tx.send("kept");
    tx.reset();
    auto got = rx.recv();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got.value, "kept");
    EXPECT_EQ(rx.recv().status, RecvStatus::disconnected);
}

TEST(Channel, TimedReceiveTimesOutAndWakesOnSendOrDisconnect) {
    auto [tx, rx] = make_channel<int>();
    EXPECT_EQ(rx.recv_timeout(20ms).status, RecvStatus::timeout);

    std::thread sender([tx = std::move(tx)]() mutable {
        std::this_thread::sleep_for(10ms);
        tx.send(7);
        std::this_thread::sleep_for(10ms);
    });  // tx dies with the thread's closure
    auto got = rx.recv_timeout(10s);
    EXPECT_EQ(got.value, 7);
    EXPECT_EQ(rx.recv_timeout(10s).status, RecvStatus::disconnected);
    sender.join();
}

TEST(Channel, SendFailsOnceTheReceiverIsGone) {
    auto [tx, rx] = make_channel<int>();
    { auto gone = std::move(rx); }
    EXPECT_FALSE(tx.send(1));
    Sender<int> empty;
    EXPECT_FALSE(empty.send(1));
}

TEST(Channel, ManyProducersLoseNothing) {
    auto [tx, rx] = make_channel<std::pair<int, int>>();
    constexpr int producers = 8, each = 5000;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([p, tx] {
            for (int i = 0; i < each; ++i) tx.send({p, i});
        });
    }
    // The threads own copies, but this sender would still keep the channel open and the loop below
    // would never end.
    tx.reset();
    std::vector<int> next(producers, 0);
    int total = 0;
    for (;;) {
        auto got = rx.recv();
        if (!got) break;
        auto [p, i] = *got.value;
        // Order is checked per producer: threads may interleave, but after {3, 0} the next value
        // from producer 3 must be {3, 1}.
        EXPECT_EQ(i, next[p]++);
        ++total;
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(total, producers * each);
}

}  // namespace
}  // namespace kvn
