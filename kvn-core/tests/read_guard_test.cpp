// The folder read guard with jobs that stand for reads: they answer, end, or hang at a gate
// like a read on a dead drive.

#include "probe/read_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "entry/menu_entry.h"
#include "probe/probe_registry.h"
#include "probe_test_support.h"
#include "read/step_marker.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::eventually;
using kvn::test::Gate;
using kvn::test::TempDir;
using std::chrono::steady_clock;
using namespace std::chrono_literals;

// A guard whose registry treats every drive as removable (the caller's limit holds) and
// whose re-check hangs until `recheck` is released; every read runs on a worker.
struct GuardFixture {
    TempDir dir{"kvn-guard"};
    std::shared_ptr<Gate> recheck = std::make_shared<Gate>();
    std::shared_ptr<Gate> drive = std::make_shared<Gate>();  // where hanging jobs wait
    std::shared_ptr<std::atomic<int>> jobs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<ProbeRegistry> registry;
    ReadGuard guard;

    explicit GuardFixture(std::size_t max_stuck = 4) {
        ProbeTimings timings;
        timings.recheck_try = std::chrono::hours(1);  // a try is never given up: only the read counts as blocked
        timings.recheck_interval = 10ms;
        timings.max_stuck_per_prefix = max_stuck;
        auto held = recheck;
        registry = ProbeRegistry::create(
            [held](const fs::path& path) {
                held->wait();
                return probe_metadata(path);
            },
            [](const fs::path&) { return false; }, timings);
        // Every folder as if on a network drive: here they lie on a local disk.
        guard = guarded_folder_reads(registry, {}, [](const fs::path&) { return GuardNeed::until_answered; });
        fs::create_directory(folder());
    }
    ~GuardFixture() {
        recheck->release();
        drive->drain();
    }

    fs::path folder() const { return dir / "menu"; }
    fs::path prefix() const { return drive_prefix(folder()); }

    // A read that hangs on the drive until it is released, without answering before.
    FolderReadResult hanging_read(const fs::path& path, std::chrono::nanoseconds limit = 20ms) {
        return guard(path, limit, [gate = drive, jobs = jobs](const std::function<void()>&) -> FolderReadResult {
            ++*jobs;
            gate->wait();
            return FolderRead{};
        });
    }
};

bool is_no_answer(const FolderReadResult& read) {
    return !read && read.error().no_answer;
}

TEST(ReadGuard, AnsweredFolderIsWaitedForPastTheDeadlineWithStepsInTheCallersMarker) {
    GuardFixture g;
    auto board = std::make_shared<StepBoard>();
    std::atomic<bool> done{false};
    FolderReadResult result;
    const auto start = steady_clock::now();
    std::thread caller([&] {
        install_owner_marker(board);
        result = g.guard(g.folder(), 20ms, [&g](const std::function<void()>& answered) -> FolderReadResult {
            answered();
            mark_read_step(ReadStep::metadata, g.folder() / "a.txt");
            g.drive->wait();
            FolderRead read;
            read.hidden_desktop_names = {"live"};
            return read;
        });
        take_step_marker();
        done = true;
    });
    ASSERT_TRUE(g.drive->wait_for_blocked(1));
    const auto steps = snapshot_board(*board);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].path, g.folder() / "a.txt");
    EXPECT_EQ(steps[0].step, read_step_name(ReadStep::metadata));
    // Far past its deadline the caller still waits: the folder answered, the read lives.
    EXPECT_TRUE(eventually([&] { return steady_clock::now() - start > 200ms; }));
    EXPECT_FALSE(done.load());
    g.drive->release();
    caller.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->hidden_desktop_names, std::vector<std::string>{"live"});
    EXPECT_FALSE(g.registry->is_pending(g.prefix()));
}

TEST(ReadGuard, FolderHoldingAMountThatMayHangMustEndInTime) {
    GuardFixture g;
    const ReadGuard whole =
        guarded_folder_reads(g.registry, {}, [](const fs::path&) { return GuardNeed::whole_read; });
    auto read = whole(g.folder(), 20ms, [gate = g.drive](const std::function<void()>& answered) -> FolderReadResult {
        answered();  // the folder itself answers; an item on the hanging mount does not
        gate->wait();
        return FolderRead{};
    });
    EXPECT_TRUE(is_no_answer(read));
    EXPECT_TRUE(g.registry->is_pending(g.prefix()));
}

TEST(ReadGuard, SilentFolderGivesUpAndLaterReadsAnswerAtOnceWithinTheBound) {
    GuardFixture g(2);
    EXPECT_TRUE(is_no_answer(g.hanging_read(g.folder())));
    EXPECT_EQ(*g.jobs, 1);
    EXPECT_TRUE(g.registry->is_pending(g.prefix()));
    EXPECT_EQ(g.registry->stuck_probes(g.prefix()), 1u);

    // Under the pending drive: at once, the job never runs.
    EXPECT_TRUE(is_no_answer(g.hanging_read(g.folder() / "sub")));
    EXPECT_TRUE(is_no_answer(g.hanging_read(g.dir / "other", 10s)));
    EXPECT_EQ(*g.jobs, 1);

    // The re-check hears from the drive while the read still hangs: the next read tries
    // again and hangs too. That is the bound: the drive stays pending until one returns.
    g.recheck->release();
    ASSERT_TRUE(eventually([&] { return !g.registry->is_pending(g.prefix()); }));
    EXPECT_TRUE(is_no_answer(g.hanging_read(g.folder())));
    EXPECT_EQ(*g.jobs, 2);
    EXPECT_EQ(g.registry->stuck_probes(g.prefix()), 2u);
    EXPECT_TRUE(is_no_answer(g.hanging_read(g.folder())));
    EXPECT_EQ(*g.jobs, 2);

    // The blocked reads return (their late results are dropped); the next read runs.
    g.drive->release();
    ASSERT_TRUE(eventually([&] { return g.registry->stuck_probes(g.prefix()) == 0; }));
    ASSERT_TRUE(eventually([&] { return !g.registry->is_pending(g.prefix()); }));
    EXPECT_TRUE(g.hanging_read(g.folder()));
    EXPECT_EQ(*g.jobs, 3);
}

TEST(ReadGuard, HungReadIsChargedToTheDriveItsFolderLiesOn) {
    GuardFixture g;
    TempDir elsewhere{"kvn-nas"};  // another drive prefix
    fs::create_directory(elsewhere / "share");
    fs::create_symlink(elsewhere / "share", g.folder() / "nas");
    fs::create_symlink("menu/../menu/nas/.", g.dir / "relative");

    EXPECT_TRUE(is_no_answer(g.hanging_read(g.dir / "relative")));
    const fs::path nas = drive_prefix(elsewhere / "share");
    EXPECT_TRUE(g.registry->is_pending(nas));
    EXPECT_FALSE(g.registry->is_pending(g.prefix())) << "the link's own drive answers";
    EXPECT_EQ(g.registry->stuck_probes(nas), 1u);

    // The folder whose read hangs, and what lies below it, answer at once; the folder that
    // holds the link still reads.
    EXPECT_TRUE(is_no_answer(g.hanging_read(g.dir / "relative")));
    EXPECT_TRUE(is_no_answer(g.hanging_read(g.dir / "relative" / "deeper")));
    EXPECT_EQ(*g.jobs, 1);
    const auto quick = [](const std::function<void()>&) -> FolderReadResult { return FolderRead{}; };
    EXPECT_TRUE(g.guard(g.folder(), 20ms, quick));
}

}  // namespace
}  // namespace kvn
