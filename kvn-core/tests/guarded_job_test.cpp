/*
 * Runs jobs on threads of their own and checks where their results end up: with the caller if they
 * come in time, or as a task for the main thread if they come late. A Gate keeps a job blocked
 * until the test releases it, so each test fixes the order of giving up, finishing and delivering.
 * Tasks posted for the main thread collect in FakeMainLoop and run only when a test calls run_all.
 * The BusyPaths tests use the same gates to check how starts for one path queue up behind a
 * running job.
 */
#include "probe/guarded_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>

#include "probe_test_support.h"

namespace kvn {
namespace {

using kvn::test::eventually;
using kvn::test::Gate;
using namespace std::chrono_literals;

// Stands in for the main thread's event loop: posted tasks wait here until run.
struct FakeMainLoop {
    std::mutex mutex;
    std::deque<MainThreadTask> tasks;
    FakeMainLoop() {
        // The poster keeps a raw pointer to this object and can be called from a job's thread,
        // hence the mutex and the reset in the destructor.
        set_main_thread_poster([this](MainThreadTask task) {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        });
    }
    ~FakeMainLoop() { set_main_thread_poster({}); }
    std::size_t pending() {
        std::lock_guard lock(mutex);
        return tasks.size();
    }
    void run_all() {
        // The tasks are taken out under the lock but run without it. A task that posts another one
        // would otherwise lock the same mutex twice; its new task waits for the next run_all.
        std::deque<MainThreadTask> now;
        {
            std::lock_guard lock(mutex);
            now.swap(tasks);
        }
        for (auto& task : now) task();
    }
};

TEST(GuardedJob, ResultInTimeIsAppliedOnTheCallersThread) {
    FakeMainLoop loop;
    std::thread::id applied_on;
    auto got = run_guarded_job<int>(
        [] { return std::optional<int>(42); }, job_wait_unlimited,
        [&](int value) {
            applied_on = std::this_thread::get_id();
            return value + 1;
        },
        [](int) { ADD_FAILURE() << "not late"; });
    EXPECT_EQ(got, 43);
    EXPECT_EQ(applied_on, std::this_thread::get_id());
    EXPECT_EQ(loop.pending(), 0u);
}

TEST(GuardedJob, LateResultReachesTheMainThread) {
    FakeMainLoop loop;
    // The job shares ownership of the gate because its thread may still be using it after the call
    // below has returned.
    auto gate = std::make_shared<Gate>();
    auto target = std::make_shared<int>(7);  // what a preview request would identify
    std::weak_ptr<int> target_alive = target;
    int late_value = 0, late_target = 0;
    auto got = run_guarded_job<int>(
        [gate] {
            gate->wait();
            return std::optional<int>(5);
        },
        job_wait_none, [](int) { ADD_FAILURE() << "not in time"; },
        [target = std::move(target), &late_value, &late_target](int value) {
            late_value = value;
            late_target = *target;
        });
    EXPECT_FALSE(got);
    EXPECT_FALSE(target_alive.expired()) << "the target lives as long as the job";
    gate->release();
    ASSERT_TRUE(eventually([&] { return loop.pending() == 1; }));
    EXPECT_EQ(late_value, 0) << "applied on the main thread only";
    loop.run_all();
    EXPECT_EQ(late_value, 5);
    EXPECT_EQ(late_target, 7);
    // Polled rather than checked once, since the job's thread may let go of its share slightly
    // after the task has run.
    EXPECT_TRUE(eventually([&] { return target_alive.expired(); }));
}

TEST(GuardedJob, JobThatNeverEndsCostsOnlyItsThread) {
    FakeMainLoop loop;
    auto gate = std::make_shared<Gate>();
    auto start = std::chrono::steady_clock::now();
    int late = 0;
    auto got = run_guarded_job<int>(
        [gate] {
            gate->wait();
            return std::optional<int>(1);
        },
        job_wait_short, [](int v) { return v; }, [&late](int v) { late = v; });
    EXPECT_FALSE(got);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // A later request starts a job of its own.
    auto again = run_guarded_job<int>([] { return std::optional<int>(2); }, job_wait_unlimited,
                                      [](int v) { return v; }, [](int) {});
    EXPECT_EQ(again, 2);
    // The second job's 2 went straight to its caller and the first job is still blocked, so
    // nothing has been posted yet.
    EXPECT_EQ(loop.pending(), 0u);
    // Should the drive come back after all, the result still arrives.
    gate->release();
    ASSERT_TRUE(eventually([&] { return loop.pending() == 1; }));
    loop.run_all();
    EXPECT_EQ(late, 1);
}

TEST(GuardedJob, FailedJobAppliesNothing) {
    FakeMainLoop loop;
    bool applied = false;
    // An empty optional means that the job has no result, so neither callback may run.
    auto got = run_guarded_job<int>([] { return std::optional<int>(); }, job_wait_unlimited,
                                    [&](int) { applied = true; }, [&](int) { applied = true; });
    EXPECT_FALSE(got);
    EXPECT_FALSE(applied);

    // Failing after the caller gave up: the installed callback is dropped unused.
    auto gate = std::make_shared<Gate>();
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    got = run_guarded_job<int>(
        [gate] {
            gate->wait();
            return std::optional<int>();
        },
        job_wait_none, [&](int) { applied = true; }, [held = std::move(held)](int) {});
    gate->release();
    EXPECT_TRUE(eventually([&] { return watch.expired(); }));
    EXPECT_EQ(loop.pending(), 0u);
    EXPECT_FALSE(applied);
}

TEST(BusyPaths, NewestRequestWaitsAndReplacesTheQueuedOne) {
    auto table = BusyPathTable::create();
    auto first_gate = std::make_shared<Gate>();
    std::atomic<int> ran_first{0}, ran_second{0}, ran_third{0};
    auto second_token = std::make_shared<int>(2);
    std::weak_ptr<int> second_alive = second_token;

    table->start("/media/u/a.jpg", [&, first_gate](PathJobGuard) {
        ++ran_first;
        first_gate->wait();
    });
    // The first job must be inside its body before the next two starts, so that both meet a busy
    // path.
    ASSERT_TRUE(first_gate->wait_for_blocked(1));
    auto first_started = table->started("/media/u/a.jpg");
    ASSERT_TRUE(first_started);
    table->start("/media/u/a.jpg", [&, token = std::move(second_token)](PathJobGuard) { ++ran_second; });
    // The doubled slash is another spelling of the same path, so this start has to replace the
    // queued job instead of running beside the first.
    table->start("/media/u//a.jpg", [&](PathJobGuard guard) {
        EXPECT_EQ(guard.path(), std::filesystem::path("/media/u/a.jpg"));
        ++ran_third;
    });
    EXPECT_TRUE(eventually([&] { return second_alive.expired(); })) << "the replaced job is dropped";
    EXPECT_EQ(table->busy_paths(), 1u);

    std::this_thread::sleep_for(5ms);
    first_gate->release();
    EXPECT_TRUE(eventually([&] { return ran_third == 1; }));
    // This wait also keeps the counters alive long enough, as the jobs hold them by reference.
    EXPECT_TRUE(eventually([&] { return table->busy_paths() == 0; })) << "the last job ends: the path is free";
    EXPECT_EQ(ran_first, 1);
    EXPECT_EQ(ran_second, 0);
    EXPECT_FALSE(table->started("/media/u/a.jpg"));
}

TEST(BusyPaths, QueuedJobGetsANewStartTime) {
    auto table = BusyPathTable::create();
    auto gate = std::make_shared<Gate>();
    auto second_gate = std::make_shared<Gate>();
    table->start("/p", [gate](PathJobGuard) { gate->wait(); });
    ASSERT_TRUE(gate->wait_for_blocked(1));
    auto first = *table->started("/p");
    table->start("/p", [second_gate](PathJobGuard) { second_gate->wait(); });
    // Puts measurable time between the two starts, because the comparison below is strict.
    std::this_thread::sleep_for(5ms);
    gate->release();
    ASSERT_TRUE(second_gate->wait_for_blocked(1));
    auto second = table->started("/p");
    ASSERT_TRUE(second);
    EXPECT_GT(*second, first);
    second_gate->release();
    EXPECT_TRUE(eventually([&] { return table->busy_paths() == 0; }));
}

}  // namespace
}  // namespace kvn
