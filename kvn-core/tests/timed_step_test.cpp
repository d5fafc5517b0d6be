/*
 * Drives open_timed_step with a settable clock and compares the exact log text. A step is measured
 * from its opening to the end of its scope; its CallSite names the log line and is the key under
 * which slow_step_of finds the count and the longest time. Those entries outlive the step, so the
 * tests take their sites on lines of their own. fake_now carries over from test to test, which
 * does no harm because a step measures a difference.
 */
#include "log/timed_step.h"

#include <gtest/gtest.h>

#include <thread>

#include "lib/main_thread.h"
#include "test_support.h"

namespace kvn {
namespace {

// The steps read this clock; each test sets it as it needs.
std::int64_t fake_now = 0;
std::int64_t fake_clock() {
    return fake_now;
}

struct FakeClock {
    // The destructor takes the fake clock out again even when a failed ASSERT leaves the test
    // early.
    FakeClock() { set_timed_step_clock(&fake_clock); }
    ~FakeClock() { set_timed_step_clock(nullptr); }
};

// Runs one step at `site` that takes `ns`; returns what it logged.
std::string step_taking(std::int64_t ns, CallSite site) {
    return test::logged([&] {
        // The step ends with the lambda, after the clock has moved, so its line is written while
        // test::logged is still capturing.
        TimedStep step = open_timed_step(site);
        fake_now += ns;
    });
}

std::string slow_line(CallSite site, const char* rest) {
    return std::string("[langsam] UI-Thread ") + site.file_name() + ":" + std::to_string(site.line()) + " " + rest + "\n";
}

TEST(TimedStep, SixteenMillisecondsIsSlowJustBelowIsNot) {
    FakeClock clock;
    const CallSite fast = CallSite::current();
    EXPECT_EQ(step_taking(15'999'999, fast), "");
    EXPECT_EQ(slow_step_of(fast), std::nullopt);

    const CallSite slow = CallSite::current();
    EXPECT_EQ(step_taking(16'000'000, slow), slow_line(slow, "16.0 ms (1. Mal, längstens 16.0 ms)"));
    ASSERT_TRUE(slow_step_of(slow));
    EXPECT_EQ(slow_step_of(slow)->count, 1u);
}

TEST(TimedStep, PowersOfTwoAreLoggedWithTheLongestSoFar) {
    FakeClock clock;
    const CallSite site = CallSite::current();
    // Slow runs are logged at counts 1, 2 and 4. The third (17 ms) and the fifth (40 ms) stay
    // silent, yet the fifth still raises the count to 5 and the longest time to 40 ms.
    const std::int64_t durations[] = {20'000'000, 30'000'000, 17'000'000, 25'000'000, 40'000'000};
    std::string log;
    for (std::int64_t d : durations) log += step_taking(d, site);
    EXPECT_EQ(log, slow_line(site, "20.0 ms (1. Mal, längstens 20.0 ms)") +
                       slow_line(site, "30.0 ms (2. Mal, längstens 30.0 ms)") +
                       slow_line(site, "25.0 ms (4. Mal, längstens 30.0 ms)"));
    EXPECT_EQ(slow_step_of(site)->count, 5u);
    EXPECT_EQ(slow_step_of(site)->longest, std::chrono::nanoseconds(40'000'000));
}

TEST(TimedStep, NestedStepIsInertAndOnlyTheOuterOneIsMeasured) {
    FakeClock clock;
    const CallSite outer_site = CallSite::current();
    const CallSite inner_site = CallSite::current();
    const std::string log = test::logged([&] {
        TimedStep outer = open_timed_step(outer_site);
        EXPECT_TRUE(outer.active());
        {
            TimedStep inner = open_timed_step(inner_site);
            EXPECT_FALSE(inner.active());
            // Both steps are open while the clock moves; the 50 ms are booked to the outer site
            // alone.
            fake_now += 50'000'000;
        }
        // The inner one left the flag alone: a third step is still nested.
        TimedStep third = open_timed_step(inner_site);
        EXPECT_FALSE(third.active());
    });
    EXPECT_EQ(log, slow_line(outer_site, "50.0 ms (1. Mal, längstens 50.0 ms)"));
    EXPECT_EQ(slow_step_of(inner_site), std::nullopt);
    // After the outer step ends, a new step is measured again.
    TimedStep again = open_timed_step(inner_site);
    EXPECT_TRUE(again.active());
}

// A closure posted from a worker opens its step with the place that posted it.
TEST(TimedStep, PostedWorkIsNamedAfterThePostingPlace) {
    FakeClock clock;
    auto post = [](std::function<void()> work, CallSite site = CallSite::current()) {
        return [work = std::move(work), site] {
            TimedStep step = open_timed_step(site);
            work();
        };
    };
    // Both statements share one line because the default argument takes the line of the post call,
    // and slow_line must name that same line.
    const CallSite posting_place = CallSite::current(); auto task = post([] { fake_now += 30'000'000; });
    std::string log;
    std::thread([&] { log = test::logged(task); }).join();  // any thread with no step running
    EXPECT_EQ(log, slow_line(posting_place, "30.0 ms (1. Mal, längstens 30.0 ms)"));
}

TEST(TimedStep, PostedThroughTheMainThreadPoster) {
    FakeClock clock;
    std::vector<MainThreadTask> posted;
    set_main_thread_poster([&](MainThreadTask task) { posted.push_back(std::move(task)); });
    const CallSite here = CallSite::current(); post_timed_to_main_thread([] { fake_now += 64'000'000; });
    // Emptied before `posted` leaves scope, since the poster holds a reference to it. The last
    // check of the test also needs the poster gone.
    set_main_thread_poster({});
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(test::logged(posted.front()), slow_line(here, "64.0 ms (1. Mal, längstens 64.0 ms)"));
    EXPECT_FALSE(post_timed_to_main_thread([] {}));  // no event loop: dropped
}

TEST(TimedStep, ClockGoingBackCountsAsNoTime) {
    FakeClock clock;
    fake_now = 1'000'000'000;
    const CallSite site = CallSite::current();
    // The clock runs from 1.0 s back to 0.5 s; the step is neither logged nor entered under its
    // site.
    EXPECT_EQ(step_taking(-500'000'000, site), "");
    EXPECT_EQ(slow_step_of(site), std::nullopt);
}

TEST(TimedStep, MovedStepFinishesOnce) {
    FakeClock clock;
    const CallSite site = CallSite::current();
    const std::string log = test::logged([&] {
        TimedStep first = open_timed_step(site);
        TimedStep moved(std::move(first));
        EXPECT_FALSE(first.active());
        fake_now += 20'000'000;
    });
    // Both objects are destroyed when the lambda ends; a count of 2 would mean that the moved-from
    // one had reported as well.
    EXPECT_EQ(slow_step_of(site)->count, 1u);
    EXPECT_NE(log, "");
}

}  // namespace
}  // namespace kvn
