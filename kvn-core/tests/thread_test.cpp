#include "lib/main_thread.h"
#include "lib/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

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
