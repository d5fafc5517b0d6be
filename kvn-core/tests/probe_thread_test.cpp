// Threads that may block on a dead drive keep the I/O priority of the program, not the idle
// class of the reader that started them.

#include "probe/probe_thread.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "io/idle_io.h"
#include "probe/guarded_job.h"
#include "probe/hang_guard.h"
#include "probe/probe_registry.h"
#include "probe/read_guard.h"
#include "probe_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::eventually;
using kvn::test::TempDir;
using namespace std::chrono_literals;

// The raw call takes 1 for "one thread" and 0 for "the calling thread", so it must run on the very
// thread whose priority is wanted. It gives -1 when the kernel refuses.
int thread_io_priority() {
    return static_cast<int>(::syscall(SYS_ioprio_get, 1, 0));
}

// The I/O class sits above bit 13 of the value, and class 3 is idle: 0x6000 >> 13 is 3. A failed
// query (-1) counts as not idle.
bool idle_class(int priority) {
    return priority >= 0 && (priority >> 13) == 3;
}

// The priorities seen from inside probe work, from any thread.
struct Seen {
    // Probes record from several threads at once while the test polls count(), so each access to
    // the list takes this lock.
    std::mutex mutex;
    std::vector<int> priorities;

    void record() {
        std::lock_guard lock(mutex);
        priorities.push_back(thread_io_priority());
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return priorities.size();
    }
    // Leaves the list empty, so the next case counts its own probes from zero.
    std::vector<int> take() {
        std::lock_guard lock(mutex);
        return std::exchange(priorities, {});
    }
};

TEST(ProbeThreads, KeepThePriorityTheReaderHadBeforeItWentIdle) {
    const int normal = thread_io_priority();
    // With an idle start the two priorities would be equal, and the test could not tell a kept one
    // from an inherited one.
    if (normal < 0 || idle_class(normal)) GTEST_SKIP() << "the tests already run at idle I/O priority";
    TempDir dir{"kvn-ioprio"};
    auto seen = std::make_shared<Seen>();
    // Answers at once with "not found", so no probe blocks; only the priority of the thread it
    // runs on matters.
    const ProbeFunction recording = [seen](const fs::path&) {
        seen->record();
        return ProbeAnswer::from_error(std::make_error_code(std::errc::no_such_file_or_directory));
    };
    auto registry = ProbeRegistry::create(recording, [](const fs::path&) { return false; });

    struct Case {
        const char* name;
        std::function<void()> start;
        // How many recordings to wait for before the priorities are compared.
        std::size_t probes;
    };
    std::vector<fs::path> many;
    for (int i = 0; i < 600; ++i) many.push_back("/a/b/" + std::to_string(i));
    ProbeContext chunked;
    chunked.probe = std::make_shared<const ProbeFunction>(recording);
    chunked.allowed = [](const fs::path&) { return 10s; };
    chunked.idle_io = true;
    auto busy = BusyPathTable::create();
    const ReadGuard guard =
        guarded_folder_reads(registry, {}, [](const fs::path&) { return GuardNeed::until_answered; });
    const std::vector<Case> cases = {
        {"probe of a batch", [&] { probe_wait_items(registry, {"/a/b/c"}, 10s, true); }, 1},
        {"probes of probe-wait chunks", [&] { probe_batch(chunked, many, 2); }, many.size()},
        {"guarded job",
         [&] {
             run_guarded_job<int>(
                 [seen]() -> std::optional<int> {
                     seen->record();
                     return 1;
                 },
                 job_wait_unlimited, [](int) {}, [](int) {});
         },
         1},
        {"job of a busy path", [&] { busy->start("/x", [seen](PathJobGuard) { seen->record(); }); }, 1},
        {"re-check", [&] { probe_again(registry, "/r/e/c"); }, 1},
        {"folder read guard",
         [&] {
             (void)guard(dir.path(), 10s, [seen](const std::function<void()>&) -> FolderReadResult {
                 seen->record();
                 return FolderRead{};
             });
         },
         1},
    };

    // From here on this thread is idle, as a reader is. `normal` had to be measured before, and
    // the cases start their work only inside the loop below.
    IdleIoScope idle(true);
    if (!idle_class(thread_io_priority())) GTEST_SKIP() << "the kernel keeps no idle class here";
    for (const Case& c : cases) {
        c.start();
        // Some of the work may still run on other threads when start() returns, hence the polling
        // for the full number.
        ASSERT_TRUE(eventually([&] { return seen->count() >= c.probes; })) << c.name;
        for (int priority : seen->take()) EXPECT_EQ(priority, normal) << c.name;
    }
    // Ends the idle scope first, so that the thread below is idle only through its own system
    // call.
    idle.restore();

    // A thread that reads at idle priority by itself, not through a read: so do its probes.
    std::thread([&] {
        // 0x6000 is the idle class with level 0, set for this thread alone.
        ASSERT_EQ(::syscall(SYS_ioprio_set, 1, 0, 0x6000), 0);
        probe_wait_items(registry, {"/a/b/c"}, 10s, true);
    }).join();
    // Read without polling: the thread is joined, and its one probe must have been recorded by
    // then.
    const std::vector<int> chosen = seen->take();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(idle_class(chosen[0]));
}

TEST(ProbeThreads, GuardedLookupLeavesAtMostOneThreadOnALookupThatHangs) {
    // Static, because the thread of a look-up that hangs outlives the call that gave up on it and
    // still needs the flag.
    static std::atomic<bool> hanging{false};
    EXPECT_EQ(run_guarded_lookup([] { return std::optional<std::string>("answer"); }, hanging, 10s), "answer");
    EXPECT_EQ(run_guarded_lookup([] { return std::optional<std::string>(); }, hanging, 10s), std::nullopt);
    EXPECT_FALSE(hanging.load());

    // Shared with the stuck look-up, which reads it after its caller has left.
    auto let_go = std::make_shared<std::atomic<bool>>(false);
    auto stuck = [let_go] {
        while (!let_go->load()) std::this_thread::sleep_for(1ms);
        return std::optional<std::string>("late");
    };
    // The look-up cannot end before let_go is set, so the 20 ms run out: the caller gets nothing
    // and the flag stays set.
    EXPECT_EQ(run_guarded_lookup(stuck, hanging, 20ms), std::nullopt);
    EXPECT_TRUE(hanging.load());
    auto started = std::make_shared<std::atomic<int>>(0);
    auto counted = [started] {
        ++*started;
        return std::optional<std::string>("answer");
    };
    // While the flag is set, a call gives nothing and does not run its function, even with 10 s to
    // spare.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run_guarded_lookup(counted, hanging, 10s), std::nullopt);
    EXPECT_EQ(started->load(), 0) << "a look-up started beside the one that hangs";

    let_go->store(true);
    // The late look-up clears the flag when it returns. Its "late" is dropped: the next call gets
    // its own answer.
    ASSERT_TRUE(eventually([] { return !hanging.load(); }));
    EXPECT_EQ(run_guarded_lookup(counted, hanging, 10s), "answer");
}

}  // namespace
}  // namespace kvn
