/*
 * Exercises the queue that runs save jobs on a background thread and keeps their results by file
 * path. The usual pattern is to hold that thread inside a blocking job, queue further work while
 * it cannot start, then open the gate and wait. Jobs and reports write their names to a shared
 * trace, which gives the order to compare. The queue is reached through free functions and
 * outlives a single test, so a test has to wait for its jobs before the locals they refer to go
 * away.
 */
#include "config/save_queue.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::TempDir;

// A door a job waits at; opened at the latest when the test ends, so a failing test never
// leaves the save thread stuck for the tests after it.
class Gate {
public:
    ~Gate() { open(); }
    void open() {
        // The exchange lets only the first caller set the promise. The destructor calls this again
        // after an explicit open(), and a second set_value would throw.
        if (!opened_.exchange(true)) door_.set_value();
    }
    // The latch starts at 1 and must not be counted below zero, so one gate serves one run of one
    // job.
    void wait() { entered_.count_down(); opened_future_.wait(); }
    void wait_until_entered() { entered_.wait(); }

private:
    std::promise<void> door_;
    // Initialised from door_, so it has to be declared after it.
    std::shared_future<void> opened_future_ = door_.get_future().share();
    std::atomic<bool> opened_{false};
    std::latch entered_{1};
};

// Records what ran, in order, from the save thread.
struct Trace {
    std::mutex mutex;
    std::vector<std::string> steps;
    void add(std::string step) {
        std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
    }
    std::vector<std::string> get() {
        std::lock_guard lock(mutex);
        return steps;
    }
};

// The job holds the trace by reference but the name and result by value, so the trace must outlive
// the job while the arguments need not.
SaveJob step_job(Trace& trace, std::string name, IoResult<> result = {}) {
    return [&trace, name, result]() -> IoResult<> {
        trace.add(name);
        return result;
    };
}

SaveReport step_report(Trace& trace, std::string name) {
    return [&trace, name] { trace.add(name); };
}

SaveJob blocking_job(Gate& gate) {
    return [&gate]() -> IoResult<> {
        gate.wait();
        return {};
    };
}

IoResult<> failure(std::string text) { return io_fail(IoErrorKind::other, std::move(text)); }

TEST(SaveQueue, WaitingJobsOfOnePathRunInOrderAndAllReportsRun) {
    TempDir dir;
    Trace trace;
    Gate gate;
    queue_save(dir / "busy", blocking_job(gate), {});
    // From here on the save thread is stuck in the first job, so the three saves below are still
    // waiting when the next one arrives.
    gate.wait_until_entered();
    queue_save(dir / "config.toml", step_job(trace, "job1", failure("erster")), step_report(trace, "report1"));
    queue_save(dir / "config.toml", step_job(trace, "job2", failure("zweiter")), step_report(trace, "report2"));
    queue_save(dir / "config.toml", step_job(trace, "job3"), step_report(trace, "report3"));
    gate.open();
    wait_for_all_saves();
    // The reports come after job3 instead of each following its own job: the waiting saves of one
    // path run as one unit.
    EXPECT_EQ(trace.get(),
              (std::vector<std::string>{"job1", "job2", "job3", "report1", "report2", "report3"}));
    // Two levels of success: the outer one says whether there is a result to take, the inner one
    // whether the save worked. Here job1 fails, job2 fails and job3 succeeds, and the first error
    // is the one kept.
    auto result = take_save_result(dir / "config.toml");
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error().message, "erster");
    // Taking a result removes it, so a second take finds nothing.
    EXPECT_FALSE(take_save_result(dir / "config.toml"));
    EXPECT_TRUE(take_save_result(dir / "busy"));
}

// The direct enqueue of the settings window joins a waiting job instead of dropping it: the
// older job may carry another part of the program's change.
TEST(SaveQueue, DirectEnqueueKeepsTheWaitingJob) {
    TempDir dir;
    Trace trace;
    Gate gate;
    queue_save(dir / "busy", blocking_job(gate), {});
    gate.wait_until_entered();
    queue_save(dir / "config.toml", step_job(trace, "preview size"), step_report(trace, "report1"));
    {
        auto lock = lock_save_queue();
        // The lock is moved into the call, so the caller no longer holds it afterwards.
        enqueue_save_job(std::move(lock), dir / "config.toml", step_job(trace, "settings"),
                         step_report(trace, "report2"));
    }
    gate.open();
    wait_for_pending_save(dir / "config.toml");
    EXPECT_EQ(trace.get(),
              (std::vector<std::string>{"preview size", "settings", "report1", "report2"}));
    auto result = take_save_result(dir / "config.toml");
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
}

TEST(SaveQueue, ChainedJobResult) {
    const IoResult<> ok{};
    const struct {
        IoResult<> older, newer;
        const char* expected;  // message of the error, or nullptr for success
    } cases[] = {
        {ok, ok, nullptr},
        {failure("alt"), ok, "alt"},
        {ok, failure("neu"), "neu"},
        {failure("alt"), failure("neu"), "alt"},
    };
    for (const auto& c : cases) {
        int runs = 0;
        auto job = chained_save_job([&, r = c.older] { ++runs; return r; },
                                    [&, r = c.newer] { ++runs; return r; });
        auto result = job();
        // The newer job runs even when the older one failed; an early stop would leave this at 1.
        EXPECT_EQ(runs, 2);
        if (c.expected) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message, c.expected);
        } else {
            EXPECT_TRUE(result);
        }
    }
}

TEST(SaveQueue, WorkQueuedWhileItsPathRunsIsAwaited) {
    TempDir dir;
    const fs::path path = dir / "position.toml";
    Gate gate;
    std::atomic<bool> second_done{false};
    queue_save(path, blocking_job(gate), {});
    gate.wait_until_entered();
    queue_save(path, [&]() -> IoResult<> { second_done = true; return {}; }, {});
    std::atomic<bool> seen_when_returned{false};
    // The waiter may begin waiting before or after the gate opens. In both cases it may return
    // only once the second job has run.
    std::thread waiter([&] {
        wait_for_pending_save(path);
        seen_when_returned = second_done.load();
    });
    // Must come before the join, since the waiter cannot return while the first job is held.
    gate.open();
    waiter.join();
    EXPECT_TRUE(seen_when_returned);
    EXPECT_TRUE(take_save_result(path));
}

TEST(SaveQueue, TakeResultWhileRunningGivesThePreviousOne) {
    TempDir dir;
    const fs::path path = dir / "config.toml";
    queue_save(path, [] { return failure("voriger"); }, {});
    // The failure has to be stored before the next save of the same path starts.
    wait_for_pending_save(path);
    Gate gate;
    queue_save(path, blocking_job(gate), {});
    gate.wait_until_entered();
    auto previous = take_save_result(path);
    ASSERT_TRUE(previous);
    ASSERT_FALSE(*previous);
    EXPECT_EQ(previous->error().message, "voriger");
    EXPECT_FALSE(take_save_result(path));  // taken, but the running entry stays
    gate.open();
    wait_for_pending_save(path);
    // The take during the run did not use up this save's own result, which appears when it ends.
    auto latest = take_save_result(path);
    ASSERT_TRUE(latest);
    EXPECT_TRUE(*latest);
    EXPECT_FALSE(take_save_result(path));
}

// Jobs run on "settings-save" and may read their own file (which waits for pending saves)
// and ask for all saves without waiting for themselves.
TEST(SaveQueue, JobsRunOnTheNamedThreadAndMayWaitForTheirOwnPath) {
    TempDir dir;
    const fs::path path = dir / "config.toml";
    std::string thread_name;
    queue_save(path,
               [&]() -> IoResult<> {
                   // Linux thread names take at most 15 characters and the terminating null;
                   // "settings-save" has 13.
                   char name[16] = {};
                   pthread_getname_np(pthread_self(), name, sizeof name);
                   thread_name = name;
                   // If these waits counted the job they are called from, they would never return
                   // and the test would hang instead of failing.
                   wait_for_pending_save(path);
                   wait_for_all_saves();
                   return {};
               },
               {});
    // Also makes it sound to read thread_name, a plain string written on the save thread.
    wait_for_all_saves();
    EXPECT_EQ(thread_name, "settings-save");
    EXPECT_TRUE(take_save_result(path));
}

// The end's wait gives up at its deadline and names what is outstanding: the running save and
// the one waiting behind it; once they ran, nothing.
TEST(SaveQueue, WaitWithDeadlineNamesTheOutstandingSaves) {
    TempDir dir;
    Gate gate;
    queue_save(dir / "haengt", blocking_job(gate), {});
    gate.wait_until_entered();
    queue_save(dir / "dahinter", []() -> IoResult<> { return {}; }, {});
    // A deadline of now has passed by the time it is checked, so the call returns while the first
    // job is still held.
    auto outstanding = wait_for_all_saves(std::chrono::steady_clock::now());
    // Sorted so that the comparison does not depend on the order in which paths are reported.
    std::ranges::sort(outstanding);
    EXPECT_EQ(outstanding, (std::vector<fs::path>{dir / "dahinter", dir / "haengt"}));
    gate.open();
    // The minute is only an upper limit; the wait ends as soon as the saves are done.
    EXPECT_TRUE(wait_for_all_saves(std::chrono::steady_clock::now() + std::chrono::minutes(1)).empty());
    EXPECT_TRUE(take_save_result(dir / "haengt"));
    EXPECT_TRUE(take_save_result(dir / "dahinter"));
}

// The exception's text becomes the error message, the report of the failed save still runs, and
// the save of the other path follows.
TEST(SaveQueue, ThrowingJobIsAnErrorAndTheQueueGoesOn) {
    TempDir dir;
    Trace trace;
    queue_save(dir / "a", []() -> IoResult<> { throw std::runtime_error("kaputt"); },
               step_report(trace, "report a"));
    queue_save(dir / "b", step_job(trace, "job b"), step_report(trace, "report b"));
    wait_for_all_saves();
    EXPECT_EQ(trace.get(), (std::vector<std::string>{"report a", "job b", "report b"}));
    auto result = take_save_result(dir / "a");
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error().message, "kaputt");
    EXPECT_TRUE(take_save_result(dir / "b"));
}

// Many callers on many threads and paths: every job and report runs once, jobs of one path
// in the order each caller queued them, and wait_for_all_saves returns after the last.
TEST(SaveQueue, ManyCallersLoseNothing) {
    TempDir dir;
    constexpr int callers = 4, per_caller = 200, paths = 3;
    std::atomic<int> jobs{0}, reports{0};
    std::mutex mutex;
    // One list per pair of caller and path, so caller 2 with path 1 uses index 2 * 3 + 1 = 7.
    // Order between different callers is left unchecked.
    std::vector<std::vector<int>> seen(callers * paths);
    std::vector<std::thread> threads;
    for (int c = 0; c < callers; ++c) {
        threads.emplace_back([&, c] {
            for (int i = 0; i < per_caller; ++i) {
                const int p = i % paths;
                // c, i and p are copied because the job may run after the loops have moved on.
                queue_save(dir / ("file" + std::to_string(p)) / "", [&, c, i, p]() -> IoResult<> {
                    ++jobs;
                    std::lock_guard lock(mutex);
                    seen[c * paths + p].push_back(i);
                    return {};
                }, [&] { ++reports; });
            }
        });
    }
    // Joined first, as a caller still running could queue more work after the wait has returned.
    for (auto& t : threads) t.join();
    wait_for_all_saves();
    EXPECT_EQ(jobs, callers * per_caller);
    EXPECT_EQ(reports, callers * per_caller);
    // A sorted list alone would not reveal a lost job; the totals above do that.
    for (const auto& order : seen) EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    for (int p = 0; p < paths; ++p) EXPECT_TRUE(take_save_result(dir / ("file" + std::to_string(p))));
}

}  // namespace
}  // namespace kvn
