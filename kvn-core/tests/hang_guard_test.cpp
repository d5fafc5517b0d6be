/*
 * Checks that probing paths never makes a caller wait on a drive that has stopped answering.
 * FakeDrive supplies a probe function that blocks below chosen roots, and the tests hand it to
 * ever larger parts: a single group worker, a batch split into chunks, and a registry that
 * remembers silent prefixes and asks them again. Paths are grouped by drive prefix, so one hung
 * path decides the answer for the others that share its prefix. Threads left blocked in the gate
 * are let go by the test or by FakeDrive's destructor. The last tests cover real metadata,
 * displayed paths and the watch table.
 */
#include "probe/hang_guard.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <map>
#include <set>

#include "entry/menu_entry.h"
#include "lib/path_key.h"
#include "probe/probe_registry.h"
#include "probe/probe_targets.h"
#include "probe/stuck_probes.h"
#include "probe_test_support.h"
#include "watch/watch_table.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::eventually;
using kvn::test::Gate;
using kvn::test::StderrCapture;
using std::chrono::steady_clock;
using namespace std::chrono_literals;
using Kind = ProbeAnswer::Kind;

// A number per thread that a later thread never reuses (thread ids may be).
int thread_number() {
    // The counter is atomic because several probe threads may ask for their first number at once.
    // Each thread draws one number on its first call and keeps it: the first thread to ask gets 1,
    // the next one 2.
    static std::atomic<int> next{1};
    thread_local int mine = next++;
    return mine;
}

// A drive in memory: paths below a dead root block on the gate; names starting with
// "missing" do not exist; every other path answers with its own hash as its size.
struct FakeDrive {
    // Gate and log are shared with every probe function made from this drive, because a blocked
    // probe thread can outlive the call that started it.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    struct Log {
        std::mutex mutex;
        std::vector<fs::path> probed;
        std::map<std::string, int> thread_of;
    };
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::vector<PathKey> dead;

    explicit FakeDrive(std::vector<std::string> dead_roots = {}) {
        for (auto& root : dead_roots) dead.emplace_back(root);
    }
    // Opens the gate even when a test ends early, so that no probe thread stays blocked on it.
    ~FakeDrive() { gate->drain(); }

    ProbeFunction function() const {
        return [gate = gate, log = log, dead = dead](const fs::path& path) {
            {
                // The probe is recorded before it can block, so probes() counts hung ones too. The
                // lock ends before the gate: a hung probe that kept it would also stop the probes
                // of healthy drives and the test's own look at the log.
                std::lock_guard lock(log->mutex);
                log->probed.push_back(path);
                log->thread_of[path.string()] = thread_number();
            }
            PathKey key(path);
            for (const auto& root : dead) {
                // Once the gate is open the probe carries on below and answers like any other
                // path, which is how a drive comes back in these tests.
                if (key.is_at_or_below(root)) gate->wait();
            }
            if (path.filename().string().starts_with("missing")) {
                return ProbeAnswer::from_error(std::make_error_code(std::errc::no_such_file_or_directory));
            }
            struct stat st {};
            // The mask keeps the hash within 24 bits, so the size is never negative. expected_size
            // must use the same formula.
            st.st_size = static_cast<off_t>(std::hash<std::string>{}(path.string()) & 0xFFFFFF);
            st.st_mode = S_IFREG | 0644;
            return ProbeAnswer::from_metadata(st);
        };
    }
    SharedProbe shared() const { return std::make_shared<const ProbeFunction>(function()); }
    std::size_t probes() const {
        std::lock_guard lock(log->mutex);
        return log->probed.size();
    }
    int thread_of(const std::string& path) const {
        std::lock_guard lock(log->mutex);
        // Throws if the path was never probed, so a test cannot mistake a missing entry for a
        // thread number. The string must be spelled as it was when probed.
        return log->thread_of.at(path);
    }
};

// The size works as a fingerprint of the path: an answer stored at the wrong index shows up as a
// wrong size.
off_t expected_size(const std::string& path) {
    return static_cast<off_t>(std::hash<std::string>{}(path) & 0xFFFFFF);
}

// Allows every path the same time. Reports of hung paths are dropped when no vector is given;
// otherwise the vector must outlive the context, and as it is filled without a lock, the reports
// must not arrive concurrently.
ProbeContext context_for(const FakeDrive& drive, std::chrono::nanoseconds allowed,
                         std::vector<std::pair<fs::path, fs::path>>* reported = nullptr) {
    ProbeContext context;
    context.probe = drive.shared();
    context.allowed = [allowed](const fs::path&) { return allowed; };
    context.unanswered = [reported](const fs::path& key, const fs::path& hung) {
        if (reported) reported->emplace_back(key, hung);
    };
    return context;
}

TEST(ProbeGroups, OneThreadPerDrivePrefixAnswersInInputOrder) {
    FakeDrive drive;
    // The prefixes are interleaved on purpose: answers collected group by group would come out in
    // a different order from the input.
    std::vector<fs::path> paths = {"/media/user/A/x", "/home/user/one", "/media/user/B/y",
                                   "/home/user/missing", "/home/user/two", "/srv"};
    auto answers = probe_group_worker(context_for(drive, 10s), paths);
    ASSERT_EQ(answers.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].filename() == "missing") {
            EXPECT_EQ(answers[i].kind, Kind::error) << "a missing path is an answer, and its group goes on";
            EXPECT_EQ(answers[i].error, std::errc::no_such_file_or_directory);
        } else {
            ASSERT_EQ(answers[i].kind, Kind::metadata) << paths[i];
            EXPECT_EQ(answers[i].metadata.st_size, expected_size(paths[i].string())) << paths[i];
        }
    }
    // Groups by prefix: /media/user, /home/user and /srv, each on its own thread.
    EXPECT_EQ(drive.thread_of("/media/user/A/x"), drive.thread_of("/media/user/B/y"));
    EXPECT_EQ(drive.thread_of("/home/user/one"), drive.thread_of("/home/user/two"));
    std::set<int> threads = {drive.thread_of("/media/user/A/x"), drive.thread_of("/home/user/one"),
                                         drive.thread_of("/srv")};
    EXPECT_EQ(threads.size(), 3u);
    // The calling thread's own number is not among them, so the caller only waits and never
    // probes.
    EXPECT_EQ(threads.count(thread_number()), 0u);
}

TEST(ProbeGroups, EmptyBatchProbesNothing) {
    FakeDrive drive;
    std::vector<std::pair<fs::path, fs::path>> reported;
    EXPECT_TRUE(probe_group_worker(context_for(drive, 1s, &reported), {}).empty());
    EXPECT_EQ(drive.probes(), 0u);
    EXPECT_TRUE(reported.empty());
}

TEST(ProbeGroups, HungGroupGivesUpItsRestWhileOtherGroupsAnswer) {
    FakeDrive drive({"/media/user/A"});
    std::vector<std::pair<fs::path, fs::path>> reported;
    // Only A is dead. B would answer if it were asked, but it comes after A/x in the same group
    // and so is never reached in time.
    std::vector<fs::path> paths = {"/media/user/A/x", "/home/user/z", "/media/user/B/y"};
    auto start = steady_clock::now();
    auto answers = probe_group_worker(context_for(drive, 100ms, &reported), paths);
    // A generous bound for slow machines; it only has to show that the call did not wait for the
    // gate, which is still closed here.
    EXPECT_LT(steady_clock::now() - start, 5s);
    EXPECT_EQ(answers[0].kind, Kind::no_answer);
    EXPECT_EQ(answers[1].kind, Kind::metadata);
    EXPECT_EQ(answers[2].kind, Kind::no_answer) << "/media/user/B shares the prefix of the hung path";
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, fs::path("/media/user"));
    EXPECT_EQ(reported[0].second, fs::path("/media/user/A/x")) << "the path that really hung is reported";

    // A late answer after the group expired changes nothing.
    drive.gate->drain();
    EXPECT_EQ(answers[0].kind, Kind::no_answer);
}

TEST(ProbeGroups, LimitBeyondTheClockWaitsWithoutLimit) {
    FakeDrive drive({"/media/user"});
    std::vector<std::pair<fs::path, fs::path>> reported;
    // The path hangs until this thread opens the gate after 200 ms. A deadline that overflowed
    // into the past would give no_answer at once, together with a report.
    std::thread opener([gate = drive.gate] {
        std::this_thread::sleep_for(200ms);
        gate->release();
    });
    auto answers = probe_group_worker(context_for(drive, probe_no_limit, &reported), {"/media/user/S/x"});
    // Joined before the checks, because destroying a std::thread that is still joinable ends the
    // program.
    opener.join();
    EXPECT_EQ(answers[0].kind, Kind::metadata);
    EXPECT_TRUE(reported.empty());
}

TEST(ProbeGroups, AbandonedThreadsAreCountedUntilTheyReturn) {
    FakeDrive drive({"/media/user/A"});
    auto stuck = StuckProbes::create();
    auto context = context_for(drive, 50ms);
    context.stuck = stuck;
    probe_group_worker(context, {"/media/user/A/x", "/home/user/y"});
    // Counted under the drive prefix and not under the path that hung, since the bound on blocked
    // threads applies per prefix.
    EXPECT_EQ(stuck->count(PathKey("/media/user")), 1u);
    EXPECT_EQ(stuck->count(PathKey("/home/user")), 0u) << "a thread that answered in time is not stuck";
    drive.gate->release();
    EXPECT_TRUE(eventually([&] { return stuck->count(PathKey("/media/user")) == 0; }));
}

TEST(ProbeGroups, AThreadMovedToAnotherDriveCountsThereOnly) {
    auto stuck = StuckProbes::create();
    const auto ticket = stuck->begin(PathKey("/home/user"));
    ticket->abandon();
    // A link of the home folder whose target lies on a drive that stopped answering.
    ticket->move_to(PathKey("/media/user"));
    // The move carries the count along: the old prefix drops to 0 as the new one rises to 1, so
    // one thread is never counted twice.
    EXPECT_EQ(stuck->count(PathKey("/home/user")), 0u);
    EXPECT_EQ(stuck->count(PathKey("/media/user")), 1u);
    ticket->finish();
    EXPECT_EQ(stuck->count(PathKey("/media/user")), 0u);
    // Moved before its waiter gave up, it counts where it waits.
    const auto early = stuck->begin(PathKey("/home/user"));
    early->move_to(PathKey("/media/user"));
    early->abandon();
    EXPECT_EQ(stuck->count(PathKey("/home/user")), 0u);
    EXPECT_EQ(stuck->count(PathKey("/media/user")), 1u);
    early->finish();
}

// The expected sizes fit count / 256 chunks, at least one for a non-empty batch and at most the
// budget. For 5000 paths that would be 19, which the budget cuts to 4 chunks of 1250. A remainder
// goes to the first chunks one path each: 1001 in 3 chunks is 3 * 333 + 2, giving 334, 334 and
// 333.
TEST(ProbeBatches, SplitFrom512PathsOnWithinTheBudget) {
    struct Case {
        std::size_t count, budget;
        std::vector<std::size_t> sizes;
    } cases[] = {
        {0, 8, {}},
        {1, 8, {1}},
        {511, 8, {511}},
        {512, 8, {256, 256}},
        {513, 8, {257, 256}},
        {512, 1, {512}},
        {1000, 2, {500, 500}},
        {2048, 8, {256, 256, 256, 256, 256, 256, 256, 256}},
        {5000, 4, {1250, 1250, 1250, 1250}},
        {1001, 3, {334, 334, 333}},
    };
    for (const auto& c : cases) {
        auto chunks = probe_chunks(c.count, c.budget);
        std::vector<std::size_t> sizes;
        std::size_t next = 0;
        for (auto [begin, end] : chunks) {
            // Each chunk has to start where the last one ended, so no path is skipped or probed
            // twice.
            EXPECT_EQ(begin, next) << c.count << "/" << c.budget;
            sizes.push_back(end - begin);
            next = end;
        }
        EXPECT_EQ(sizes, c.sizes) << c.count << "/" << c.budget;
    }
}

TEST(ProbeBatches, SecondChunkRunsOnAProbeWaitThreadAndAnswersStayInOrder) {
    FakeDrive drive;
    std::vector<fs::path> paths;
    // 512 is the smallest count that is split, here into two chunks of 256 for the budget of 2.
    for (int i = 0; i < 512; ++i) paths.push_back(fs::path("/home/u") / ("d" + std::to_string(i % 7)) / std::to_string(i));
    auto waiters = std::make_shared<std::set<std::string>>();
    auto waiters_mutex = std::make_shared<std::mutex>();
    ProbeContext context = context_for(drive, 10s);
    // Replaces the callback from context_for to note the name of the thread that asks for the
    // limit. Two threads can ask at once, hence the lock around the set.
    context.allowed = [waiters, waiters_mutex](const fs::path&) {
        // Linux limits thread names to 16 bytes including the terminating zero, so this buffer
        // holds any of them.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard lock(*waiters_mutex);
        waiters->insert(name);
        return std::chrono::nanoseconds(10s);
    };
    auto answers = probe_batch(context, paths, 2);
    ASSERT_EQ(answers.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        ASSERT_EQ(answers[i].kind, Kind::metadata) << i;
        EXPECT_EQ(answers[i].metadata.st_size, expected_size(paths[i].string())) << i;
    }
    EXPECT_EQ(waiters->count("probe-wait"), 1u);
    EXPECT_EQ(waiters->size(), 2u) << "the caller waits for the first chunk itself";
}

TEST(ProbeWaitItems, DeadPrefixTimesOutOnceThenAnswersAtOnceWithoutThreads) {
    FakeDrive drive({"/media/user/Stick"});
    ProbeTimings timings;
    // Short times let several re-checks fit into the test's pauses.
    timings.recheck_try = 50ms;
    timings.recheck_interval = 20ms;
    auto registry = ProbeRegistry::create(drive.function(), is_local_path, timings);
    StderrCapture log;

    std::vector<fs::path> paths = {"/media/user/Stick/photos", "/home/user/a", "/media/user/Stick/docs/b"};
    auto start = steady_clock::now();
    auto first = probe_wait_items(registry, paths, 100ms);
    EXPECT_LT(steady_clock::now() - start, 5s);
    EXPECT_EQ(first[0].kind, Kind::no_answer);
    EXPECT_EQ(first[1].kind, Kind::metadata);
    EXPECT_EQ(first[2].kind, Kind::no_answer);
    EXPECT_TRUE(registry->is_pending("/media/user"));

    // Let several re-check pauses pass: the hung path is asked, so the prefix stays pending,
    // and while that try hangs no further one starts.
    ASSERT_TRUE(drive.gate->wait_for_blocked(2));
    // 300 ms would leave room for about 15 pauses of 20 ms, so a re-check that started a new try
    // after each pause would raise the gate's total well above 2.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(registry->is_pending("/media/user"));
    EXPECT_EQ(drive.gate->ever(), 2) << "one group thread and one re-check try, however many pauses pass";

    // Taken while both threads are blocked, so any increase can only come from the call below.
    std::size_t probes_before = drive.probes();
    // The second path is not below the dead root and would answer if probed. It gets no_answer
    // only because its prefix is pending.
    auto second = probe_wait_items(registry, {"/media/user/Stick/photos", "/media/user/Other/x"}, 100ms);
    EXPECT_EQ(second[0].kind, Kind::no_answer);
    EXPECT_EQ(second[1].kind, Kind::no_answer);
    EXPECT_EQ(drive.probes(), probes_before) << "a pending prefix is answered without a thread";
    EXPECT_LE(registry->stuck_probes("/media/user"), timings.max_stuck_per_prefix);

    // The drive comes back: the re-check sees it and the prefix is free again.
    std::atomic<int> answered{0};
    // Installed before the gate opens, or the answer could arrive with no callback to count it.
    registry->install_on_answered([&](const fs::path& key) {
        EXPECT_EQ(key, fs::path("/media/user"));
        ++answered;
    });
    drive.gate->release();
    ASSERT_TRUE(eventually([&] { return !registry->is_pending("/media/user"); }));
    // Waited for separately, as the prefix may already be free before the callback has run.
    ASSERT_TRUE(eventually([&] { return answered == 1; }));
    auto third = probe_wait_items(registry, {"/media/user/Stick/photos"}, 100ms);
    EXPECT_EQ(third[0].kind, Kind::metadata);
    // Still one message after two calls that met the silent drive: the second found the prefix
    // pending and did not log it again. The newline in the pattern ties the match to the prefix
    // itself and excludes longer paths.
    EXPECT_EQ(log.count("Laufwerk antwortet nicht: /media/user\n"), 1);
    EXPECT_TRUE(eventually([&] { return log.count("Laufwerk antwortet wieder: /media/user\n") == 1; }));
}

TEST(ProbeWaitItems, ReCheckAsksTheHungPathNotThePrefix) {
    // The prefix itself (a local folder such as /media/user) answers at once; only the
    // stick below it hangs. The drive must stay pending.
    FakeDrive drive({"/media/user/Stick"});
    ProbeTimings timings;
    timings.recheck_try = 30ms;
    timings.recheck_interval = 10ms;
    auto registry = ProbeRegistry::create(drive.function(), is_local_path, timings);
    StderrCapture log;
    probe_wait_items(registry, {"/media/user/Stick/photos"}, 50ms);
    // Long enough for many re-checks at 10 ms apart. One that asked /media/user itself would get
    // an answer immediately and free the prefix by mistake.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(registry->is_pending("/media/user"));
    EXPECT_EQ(log.count("Laufwerk antwortet wieder"), 0);
    // The re-check may still be adding to the log from its own thread.
    std::lock_guard lock(drive.log->mutex);
    for (const auto& probed : drive.log->probed) EXPECT_EQ(probed, fs::path("/media/user/Stick/photos"));
}

TEST(ProbeWaitItems, BlockedThreadsPerPrefixAreBounded) {
    // Every path hangs the first time it is asked and answers afterwards, so each re-check
    // succeeds at once while the threads of the first asks stay blocked.
    auto gate = std::make_shared<Gate>();
    auto asked = std::make_shared<std::set<std::string>>();
    auto asked_mutex = std::make_shared<std::mutex>();
    auto probe = [gate, asked, asked_mutex](const fs::path& path) {
        bool first;
        {
            std::lock_guard lock(*asked_mutex);
            // insert reports true only for the first ask of a path, so the caller's probe hangs
            // and the re-check of the same path answers.
            first = asked->insert(path.string()).second;
        }
        if (first) gate->wait();
        return ProbeAnswer::from_metadata({});
    };
    ProbeTimings timings;
    timings.recheck_try = 2s;
    timings.recheck_interval = 10ms;
    timings.max_stuck_per_prefix = 3;
    auto registry = ProbeRegistry::create(probe, is_local_path, timings);
    StderrCapture log;

    // Each round uses a new path that could leave one more thread blocked. The first three rounds
    // reach the bound; the other five must report no_answer without adding a thread.
    for (int i = 0; i < 8; ++i) {
        fs::path path = "/media/user/Stick/f" + std::to_string(i);
        auto answer = probe_wait_items(registry, {path}, 30ms);
        EXPECT_EQ(answer[0].kind, Kind::no_answer) << i;
        // Wait for the re-check to clear the prefix again (its path answers the second time).
        eventually([&] { return !registry->is_pending("/media/user"); }, 300ms);
    }
    EXPECT_EQ(gate->waiting(), 3) << "no more blocked probe threads than the bound";
    EXPECT_LE(registry->stuck_probes("/media/user"), 3u);
    gate->drain();
    EXPECT_TRUE(eventually([&] { return registry->stuck_probes("/media/user") == 0; }));
}

TEST(ProbeWaitItems, LocalPathsGetAtLeastTheLocalMinimum) {
    struct Case {
        const char* path;
        bool local;
        Kind expected;
    } cases[] = {
        {"/home/user/slow", true, Kind::metadata},
        {"/mnt/nas/slow", false, Kind::no_answer},
        {"/media/user/Stick/slow", false, Kind::no_answer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_local_path(drive_prefix(c.path)), c.local) << c.path;
    }
    auto gate = std::make_shared<Gate>();
    auto probe = [gate](const fs::path&) {
        // 150 ms lies between the 20 ms the caller asks for and the local minimum of 10 s. The
        // home path is therefore waited for and answers, while the other two run out of time.
        std::this_thread::sleep_for(150ms);
        return ProbeAnswer::from_metadata({});
    };
    ProbeTimings timings;
    timings.local_minimum = 10s;
    auto registry = ProbeRegistry::create(probe, is_local_path, timings);
    StderrCapture log;
    for (const auto& c : cases) {
        auto answer = probe_wait_items(registry, {c.path}, 20ms);
        EXPECT_EQ(answer[0].kind, c.expected) << c.path;
    }
}

TEST(ProbeWaitItems, FolderReaderTargetsKeepKindsAndTimes) {
    kvn::test::TempDir dir;
    kvn::test::write_file(dir / "file", "x");
    FakeDrive drive({"/media/user/Stick"});
    ProbeTimings timings;
    // Far longer than the test, so no re-check interferes with the pending state checked at the
    // end.
    timings.recheck_interval = 60s;
    auto real = drive.function();
    auto registry = ProbeRegistry::create(
        [real](const fs::path& path) { return path.string().starts_with("/media") ? real(path) : probe_metadata(path); },
        is_local_path, timings);
    StderrCapture log;
    auto targets = guarded_probe_targets(registry);
    auto answers = targets({dir / "file", dir.path(), dir / "missing", "/media/user/Stick/x"}, 50ms);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].kind, TargetAnswer::Kind::metadata);
    EXPECT_TRUE(answers[0].is_regular);
    EXPECT_TRUE(answers[0].mtime.known());
    EXPECT_EQ(answers[1].kind, TargetAnswer::Kind::metadata);
    EXPECT_TRUE(answers[1].is_dir);
    EXPECT_EQ(answers[2].kind, TargetAnswer::Kind::error);
    EXPECT_EQ(answers[3].kind, TargetAnswer::Kind::no_answer);
    EXPECT_TRUE(registry->is_pending("/media/user"));
}

TEST(ProbePathsParallel, LogsTheDriveThatDoesNotAnswer) {
    FakeDrive drive({"/mnt/nas"});
    ProbeTimings timings;
    // This call takes no limit as an argument; the wait is set through the timings instead.
    timings.fixed_limit = 50ms;
    StderrCapture log;
    auto answers = probe_paths_parallel({"/mnt/nas/share", "/home/user/menu"}, drive.shared(), timings);
    EXPECT_EQ(answers[0].kind, Kind::no_answer);
    EXPECT_EQ(answers[1].kind, Kind::metadata);
    // The message names the drive prefix, not the share below it that was asked for.
    EXPECT_EQ(log.count("Laufwerk antwortet nicht: /mnt/nas\n"), 1);
}

TEST(ProbeAnswers, RealMetadataFollowsLinksAndMissingIsAnError) {
    kvn::test::TempDir dir;
    kvn::test::write_file(dir / "file", "abc");
    fs::create_symlink(dir / "file", dir / "link");
    // The link itself exists but its target does not. As links are followed, the answer is the
    // error for the missing target.
    fs::create_symlink(dir / "gone", dir / "dangling");
    auto answers = probe_paths_parallel({dir / "file", dir / "link", dir / "dangling", dir.path()});
    ASSERT_EQ(answers[0].kind, Kind::metadata);
    EXPECT_EQ(answers[0].metadata.st_size, 3);
    ASSERT_EQ(answers[1].kind, Kind::metadata);
    EXPECT_TRUE(S_ISREG(answers[1].metadata.st_mode));
    ASSERT_EQ(answers[2].kind, Kind::error);
    EXPECT_EQ(answers[2].error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(answers[3].is_dir());
}

TEST(DisplayPath, StripsOnlyVerbatimPrefixes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"/home/user", "/home/user"},
        {R"(\\?\UNC\server\share)", R"(\\server\share)"},
        {R"(\\?\C:\Users\x)", R"(C:\Users\x)"},
        {R"(\\?\ab)", R"(\\?\ab)"},
        {R"(\\?\C)", R"(\\?\C)"},
        {"", ""},
    };
    // The prefix goes only when UNC or a drive letter with a colon follows it. The input with ab
    // has no colon and the one with a lone C is too short, so both stay unchanged.
    for (const auto& c : cases) EXPECT_EQ(display_path(c.in).string(), c.out) << c.in;
}

TEST(WatchTable, RecordsDifferingPathsOnceFirstWins) {
    WatchTable table;
    // std::filesystem::path treats the trailing slash as an extra empty element, so a plain ==
    // would call these two paths different.
    add_watch_table_entry(table, "/home/u/menu", "/home/u/menu/");
    EXPECT_TRUE(table.pairs.empty()) << "the same path, component by component";
    add_watch_table_entry(table, "/home/u/menu", "/data/real");
    // The same real path arrives from a second place. Entries are unique by real path, so the one
    // from /home/u/menu stays.
    add_watch_table_entry(table, "/home/u/other", "/data/real");
    ASSERT_EQ(table.pairs.size(), 1u);
    EXPECT_EQ(table.pairs[0].first, fs::path("/data/real"));
    EXPECT_EQ(table.pairs[0].second, fs::path("/home/u/menu"));
}

}  // namespace
}  // namespace kvn
