/*
 * Checks how the registry handles drives that stop answering. probe_again marks a prefix as
 * pending and logs it, and a thread then tries the prefix again until a probe answers, which
 * clears the mark, logs the return and runs the callback if there is one. The tests supply their
 * own probe function, mostly held up by a Gate to act as a hanging drive, and shorten the timings.
 * Results come from other threads, so they are polled for.
 */
#include "probe/probe_registry.h"

#include <gtest/gtest.h>

#include <atomic>

#include "probe_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::eventually;
using kvn::test::Gate;
using kvn::test::StderrCapture;
using kvn::test::threads_named;
using namespace std::chrono_literals;

// The first value limits how long one try waits for its probe, the second is the pause before the
// next try. The other timings keep their defaults.
ProbeTimings quick(std::chrono::nanoseconds try_wait, std::chrono::nanoseconds interval) {
    ProbeTimings timings;
    timings.recheck_try = try_wait;
    timings.recheck_interval = interval;
    return timings;
}

TEST(ProbeRegistry, ErrorCountsAsAnswerAndWithoutCallbackOnlyLogs) {
    // A missing path is still an answer, and only silence counts as a hanging drive, so the first
    // try ends the wait.
    auto registry = ProbeRegistry::create(
        [](const fs::path&) { return ProbeAnswer::from_error(std::make_error_code(std::errc::no_such_file_or_directory)); },
        is_local_path, quick(1s, 10ms));
    StderrCapture log;
    probe_again(registry, "/media/user/gone");
    EXPECT_TRUE(eventually([&] { return !registry->is_pending("/media/user/gone"); }));
    EXPECT_TRUE(eventually([&] { return log.count("Laufwerk antwortet wieder: /media/user/gone\n") == 1; }));
    EXPECT_EQ(log.count("Laufwerk antwortet nicht: /media/user/gone\n"), 1);
}

TEST(ProbeRegistry, SecondReportOfAPendingPrefixStartsNothing) {
    // Shared by value with the probe function, because a blocked probe thread can outlast the
    // test's own variables.
    auto gate = std::make_shared<Gate>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto registry = ProbeRegistry::create(
        [gate, calls](const fs::path&) {
            ++*calls;
            gate->wait();
            return ProbeAnswer::from_metadata({});
        },
        is_local_path, quick(30ms, 10ms));
    StderrCapture log;
    probe_again(registry, "/mnt/nas", "/mnt/nas/share/a");
    probe_again(registry, "/mnt/nas", "/mnt/nas/share/b");
    // Long enough for about five rounds of 30 ms waiting and 10 ms pause, so a surplus try would
    // show in the count.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(*calls, 1) << "one re-check thread, and no new try while its try hangs";
    EXPECT_EQ(log.count("Laufwerk antwortet nicht: /mnt/nas\n"), 1);
    EXPECT_EQ(registry->pending_paths(), std::vector<fs::path>{"/mnt/nas"});
    // Paths are compared in normal form: a trailing or doubled slash still matches, while the
    // parent of a pending prefix does not count as pending.
    EXPECT_EQ(registry->pending_flags({"/mnt/nas/", "/mnt", "/mnt//nas"}), (std::vector<bool>{true, false, true}));
    gate->drain();
    EXPECT_TRUE(eventually([&] { return !registry->is_pending("/mnt/nas"); }));
}

TEST(ProbeRegistry, LateAnswerDuringThePauseLeadsToANewTry) {
    auto gate = std::make_shared<Gate>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto registry = ProbeRegistry::create(
        [gate, calls](const fs::path&) {
            // Only the first call hangs. Later ones answer at once, so a count of two means that a
            // new try was started.
            if (++*calls == 1) gate->wait();
            return ProbeAnswer::from_metadata({});
        },
        is_local_path, quick(50ms, 300ms));
    std::atomic<int> answered{0};
    std::atomic<int> tries_when_answered{0};
    registry->install_on_answered([&](const fs::path&) {
        // Stored before answered goes up, so the number is in place once the test sees answered
        // change.
        tries_when_answered = calls->load();
        ++answered;
    });
    // Adding 100 makes a call of this second callback visible in the check for exactly 1.
    registry->install_on_answered([&](const fs::path&) { answered += 100; });  // the first stays
    StderrCapture log;
    probe_again(registry, "/media/user/Stick");
    // The first try gave up (its thread counts as blocked); now let it answer, in the pause.
    ASSERT_TRUE(eventually([&] { return registry->stuck_probes("/media/user/Stick") == 1; }));
    gate->release();
    ASSERT_TRUE(eventually([&] { return answered.load() != 0; }));
    EXPECT_EQ(answered, 1);
    // A loaded machine may let a new try overrun its short wait too; what counts is that
    // the drive's return came from a new try.
    EXPECT_GE(tries_when_answered, 2) << "the late answer is not taken as the drive's return; a new try is";
    EXPECT_FALSE(registry->is_pending("/media/user/Stick"));
}

TEST(ProbeRegistry, ThreadsEndQuietlyWhenTheRegistryGoes) {
    auto gate = std::make_shared<Gate>();
    // Threads of earlier tests may still exist, so the counts are compared with this one instead
    // of zero.
    int before = threads_named("probe-again");
    {
        auto registry = ProbeRegistry::create(
            [gate](const fs::path&) {
                gate->wait();
                return ProbeAnswer::from_metadata({});
            },
            is_local_path, quick(20ms, 60s));
        StderrCapture log;
        probe_again(registry, "/mnt/dead");
        ASSERT_TRUE(eventually([&] { return threads_named("probe-again") == before + 1; }));
    }
    // The gate is still shut and no probe has answered, so the thread can only have ended because
    // its registry went away.
    EXPECT_TRUE(eventually([&] { return threads_named("probe-again") == before; }))
        << "a sleeping re-check wakes when its registry is dropped";
    // Lets the probe that is still blocked in the gate finish.
    gate->drain();
}

TEST(ProbeRegistry, LocalPathTest) {
    // Prefixes match whole path components: /mnt is not local but /mntx is, and /run/media differs
    // from /run/user. Relative and empty paths do not count as local.
    struct Case {
        const char* path;
        bool local;
    } cases[] = {
        {"/home/u", true},     {"/", true},          {"/mnt", false},       {"/mnt/nas/share", false},
        {"/mntx", true},       {"/run/media/u/stick", false}, {"/run/user/1000", true}, {"/media", false},
        {"/net/host", false},  {"/smb/x", false},    {"/Volumes/x", false}, {"/Network/x", false},
        {"docs/a", false},     {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_local_path(c.path), c.local) << c.path;
}

}  // namespace
}  // namespace kvn
