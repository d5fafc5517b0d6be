#include "lib/main_thread.h"
#include "lib/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "test_support.h"

namespace kvn {
namespace {

TEST(NamedThread, CarriesItsNameTruncatedToTheKernelLimit) {
    struct Case {
        std::string name, expected;
    } cases[] = {{"probe", "probe"}, {"search-hint-save", "search-hint-sav"}};
    for (const auto& c : cases) {
        std::string seen;
        auto t = start_named_thread(c.name, [&] {
            char buf[32] = {};
            pthread_getname_np(pthread_self(), buf, sizeof buf);
            seen = buf;
        });
        ASSERT_TRUE(t.has_value());
        t->join();
        EXPECT_EQ(seen, c.expected);
    }
}

// A thread is waited for by its name (tests and the program's own end): it must carry it from
// its start on, even before it first runs. One core for both makes the new thread wait.
TEST(NamedThread, CarriesItsNameAsSoonAsItIsStarted) {
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    for (int i = 0; i < 20; ++i) {
        std::atomic<bool> release{false};
        auto t = start_named_thread("named-at-start", [&] { release.wait(false); });
        ASSERT_TRUE(t.has_value());
        const int seen = test::threads_named("named-at-start");
        release = true;
        release.notify_one();
        t->join();
        EXPECT_EQ(seen, 1) << "start " << i;
    }
    sched_setaffinity(0, sizeof all, &all);
}

TEST(NamedThread, DetachedThreadRuns) {
    std::atomic<bool> ran{false};
    ASSERT_TRUE(start_detached_thread("detached", [&] { ran = true; ran.notify_one(); }));
    ran.wait(false);
    EXPECT_TRUE(ran);
}

// The preload lowers its own thread and relies on its helpers inheriting that; the calling
// thread (the UI thread, in the program) keeps its priority; nothing goes past 19.
TEST(NamedThread, ALoweredPriorityReachesTheThreadsStartedAfterItOnly) {
    const auto own_nice = test::own_thread_nice;
    const int caller = own_nice();
    int lowered = 0, helper = 0, capped = 0;
    auto worker = start_named_thread("lowered", [&] {
        lower_current_thread_priority(10);
        lowered = own_nice();
        auto inner = start_named_thread("helper", [&] { helper = own_nice(); });
        if (inner) inner->join();
        lower_current_thread_priority(30);
        capped = own_nice();
    });
    ASSERT_TRUE(worker.has_value());
    worker->join();
    EXPECT_EQ(lowered, std::min(caller + 10, 19));
    EXPECT_EQ(helper, lowered);
    EXPECT_EQ(capped, 19);
    EXPECT_EQ(own_nice(), caller);
}

TEST(MainThreadHook, DropsTasksWhileNoLoopRunsAndForwardsOtherwise) {
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    set_main_thread_poster({});
    EXPECT_FALSE(post_to_main_thread([h = std::move(held)] {}));
    EXPECT_TRUE(watch.expired()) << "a dropped task must release what it holds";

    std::vector<MainThreadTask> loop;
    set_main_thread_poster([&](MainThreadTask t) { loop.push_back(std::move(t)); });
    int ran = 0;
    EXPECT_TRUE(post_to_main_thread([&] { ++ran; }));
    ASSERT_EQ(loop.size(), 1u);
    loop.front()();
    EXPECT_EQ(ran, 1);
    set_main_thread_poster({});
    EXPECT_FALSE(post_to_main_thread([&] { ++ran; }));
}

}  // namespace
}  // namespace kvn
