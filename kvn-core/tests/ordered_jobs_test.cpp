#include "lib/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvn {
namespace {

using namespace std::chrono_literals;

// What the jobs recorded, and a way to wait for a count of them.
struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> done;

    void add(std::string what) {
        std::lock_guard lock(mutex);
        done.push_back(std::move(what));
        changed.notify_all();
    }
    bool wait_for(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [&] { return done.size() >= count; });
    }
};

TEST(OrderedJobs, OneKeysJobsRunInTheOrderAskedWhileAnotherKeyGoesOn) {
    static auto& jobs = *new OrderedJobs("ordered-test");  // its threads may outlive the test
    auto record = std::make_shared<Record>();
    std::promise<void> release;
    auto held = release.get_future().share();
    // The first job of "a" holds its lane; later ones queue behind it, "b" does not wait.
    ASSERT_TRUE(jobs.run("a", [record, held] {
        held.wait();
        record->add("a1");
    }));
    for (int i = 2; i <= 50; ++i) {
        ASSERT_TRUE(jobs.run("a", [record, i] { record->add("a" + std::to_string(i)); }));
    }
    ASSERT_TRUE(jobs.run("b", [record] { record->add("b1"); }));
    ASSERT_TRUE(record->wait_for(1));
    {
        std::lock_guard lock(record->mutex);
        EXPECT_EQ(record->done, std::vector<std::string>{"b1"});
    }
    release.set_value();
    ASSERT_TRUE(record->wait_for(51));
    std::vector<std::string> a_jobs;
    for (const auto& what : record->done) {
        if (what[0] == 'a') a_jobs.push_back(what);
    }
    ASSERT_EQ(a_jobs.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a_jobs[i], "a" + std::to_string(i + 1));

    // An idle key starts again with a thread of its own.
    ASSERT_TRUE(jobs.run("a", [record] { record->add("again"); }));
    ASSERT_TRUE(record->wait_for(52));
    EXPECT_EQ(record->done.back(), "again");
}

// The end waits for jobs under way and stops waiting at its deadline, naming the keys left.
TEST(OrderedJobs, WaitUntilDoneWaitsForJobsUnderWayUntilItsDeadline) {
    static auto& jobs = *new OrderedJobs("ordered-end");  // its threads may outlive the test
    auto record = std::make_shared<Record>();
    std::promise<void> release_slow;
    std::promise<void> release_hung;
    auto slow = release_slow.get_future().share();
    auto hung = release_hung.get_future().share();
    ASSERT_TRUE(jobs.run("slow", [record, slow] {
        slow.wait();
        record->add("slow");
    }));
    ASSERT_TRUE(jobs.run("slow", [record] { record->add("after slow"); }));
    // Empty only once the job under way and the one queued behind it have run.
    release_slow.set_value();
    EXPECT_TRUE(jobs.wait_until_done(std::chrono::steady_clock::now() + 60s).empty());
    {
        std::lock_guard lock(record->mutex);
        EXPECT_EQ(record->done, (std::vector<std::string>{"slow", "after slow"}));
    }

    ASSERT_TRUE(jobs.run("hung", [record, hung] {
        hung.wait();
        record->add("hung");
    }));
    EXPECT_EQ(jobs.wait_until_done(std::chrono::steady_clock::now() + 200ms), std::vector<std::string>{"hung"});
    release_hung.set_value();
    EXPECT_TRUE(jobs.wait_until_done(std::chrono::steady_clock::now() + 60s).empty());
    EXPECT_EQ(record->done.back(), "hung");
}

}  // namespace
}  // namespace kvn
