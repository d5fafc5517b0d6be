/*
 * Runs made-up jobs through the reader pool and checks how many threads it adds, where each job
 * runs and which load counter the job sees. The later tests put the pool to work on a small menu
 * tree on disk: a preload fills a folder cache, and the refresh and reload workers bring it up to
 * date. They judge the result mainly by asking the cache which folders it holds afterwards. Where
 * log lines count, the capture of standard error has to exist before the run starts.
 */
#include "pool/reader_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

#include "cache/folder_cache.h"
#include "cache/pool_workers.h"
#include "cache/preload.h"
#include "config/config.h"
#include "fake_platform.h"
#include "lib/thread.h"
#include "probe_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::eventually;
using kvn::test::FakePlatform;
using kvn::test::StderrCapture;
using kvn::test::TempDir;
using kvn::test::write_file;

// The paths are "0", "1" and so on, so no two jobs of a batch are the same; all get the same
// depth.
std::vector<PoolJob> jobs(std::size_t count, std::uint64_t depth = 0) {
    std::vector<PoolJob> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(PoolJob{std::to_string(i), depth});
    return out;
}

std::string thread_name() {
    // Linux thread names hold at most 15 characters and the closing zero, so 16 bytes always
    // suffice.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(ReaderPool, FirstTakeAddsThreadsUpToTheLimit) {
    // Ten jobs, one of them taken by the caller, leave nine to share. A limit of 4 leaves room for
    // 3 more threads, 16 would allow 15 but only 9 have work, and 1 leaves the caller alone.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {{4, 3}, {16, 9}, {1, 0}};
    for (const auto& [max_workers, want] : cases) {
        ReaderPool pool("reload-help", jobs(10), max_workers);
        auto taken = take_job(pool);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->add, want) << max_workers;
        // take_job already counts the threads it asks for, before any of them is started; the 1 is
        // the caller.
        EXPECT_EQ(pool.workers, 1 + want);
        EXPECT_EQ(pool.running, 1u);
    }
    EXPECT_GE(default_max_workers(), 4u);
}

TEST(ReaderPool, EmptyBatchReturnsAtOnceWithoutThreads) {
    std::atomic<int> started{0};
    PoolOptions options;
    // Counts and still starts a real thread, so a wrong start would show in the count and not as a
    // lost job.
    options.start_thread = [&](std::string name, std::function<void()> body) {
        ++started;
        return start_named_thread(std::move(name), std::move(body));
    };
    run_reader_pool("refresh-help", {}, [](const PoolJob&) { return std::vector<PoolJob>(); }, options);
    EXPECT_EQ(started, 0);
}

// A tree of jobs: every job of depth d adds three of depth d − 1, so the pool waits while
// jobs run that may still bring work, and ends when the last one brings none.
TEST(ReaderPool, RunsEveryJobOnNamedThreadsAndJoinsThem) {
    std::mutex mutex;
    std::multiset<std::string> names;
    std::atomic<int> done{0};
    bool load_seen = true;
    auto work = [&](const PoolJob& job) {
        // Gives the helpers time to take jobs; otherwise the caller might finish them all and no
        // helper name would be seen.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            std::lock_guard lock(mutex);
            names.insert(thread_name());
            // Guarded by the lock, as jobs on several threads update it. The load is at least 1
            // here because this job itself is running.
            load_seen = load_seen && current_pool_load() && current_pool_load()->load() >= 1;
        }
        ++done;
        std::vector<PoolJob> below;
        if (job.depth > 0) {
            for (int i = 0; i < 3; ++i) below.push_back(PoolJob{job.path / std::to_string(i), job.depth - 1});
        }
        return below;
    };
    const std::string caller = thread_name();
    PoolOptions options;
    options.max_workers = 4;
    run_reader_pool("preload-help", jobs(2, 3), work, options);
    // Each of the two jobs at depth 3 grows to 1 + 3 + 9 + 27 = 40, so 80 run in all.
    EXPECT_EQ(done, 2 * (1 + 3 + 9 + 27));
    EXPECT_TRUE(load_seen);
    EXPECT_FALSE(current_pool_load());  // restored on the calling thread
    std::set<std::string> distinct(names.begin(), names.end());
    // The calling thread works as well, so its own name is allowed beside that of the helpers.
    for (const auto& name : distinct) EXPECT_TRUE(name == "preload-help" || name == caller) << name;
    EXPECT_TRUE(distinct.contains("preload-help"));
}

TEST(ReaderPool, RefusedThreadsLoseNoJobs) {
    std::atomic<int> refused{0};
    std::atomic<int> done{0};
    PoolOptions options;
    options.max_workers = 8;
    // An empty optional tells the pool that no thread could be started.
    options.start_thread = [&](std::string, std::function<void()>) -> std::optional<std::thread> {
        ++refused;
        return std::nullopt;
    };
    const auto caller = std::this_thread::get_id();
    // A plain bool is enough: every start is refused, so no second thread touches it.
    bool all_on_caller = true;
    run_reader_pool("reload-help", jobs(20),
                    [&](const PoolJob&) {
                        all_on_caller = all_on_caller && std::this_thread::get_id() == caller;
                        ++done;
                        return std::vector<PoolJob>();
                    },
                    options);
    EXPECT_EQ(done, 20);
    // Shows that the pool did ask for helpers; without this the test would also pass if it never
    // tried.
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(all_on_caller);
}

TEST(ReaderPool, NestedPoolSeesItsOwnLoad) {
    std::atomic<bool> ok{true};
    run_reader_pool("reload-help", jobs(1), [&](const PoolJob&) {
        // The inner pool runs within a job of the outer one and uses this same thread too. It has
        // to set its own counter and put the outer one back before it returns.
        const PoolLoad outer = current_pool_load();
        run_reader_pool("refresh-help", jobs(3), [&](const PoolJob&) {
            if (current_pool_load() == outer) ok = false;
            return std::vector<PoolJob>();
        });
        if (current_pool_load() != outer) ok = false;
        return std::vector<PoolJob>();
    });
    EXPECT_TRUE(ok);
}

// A menu tree on disk and a cache over it.
struct PreloadFixture {
    TempDir temp{"kvn-preload"};
    // Resolved once, so that a link in the path of the temporary directory cannot give a folder
    // two spellings in the cache.
    fs::path dir = fs::canonical(temp.path());
    std::shared_ptr<FolderCache> cache;

    PreloadFixture() {
        Config config;
        config.hidden_files = HiddenFiles::hide;
        config.root = dir / "m";
        FolderCacheSetup setup;
        setup.platform = std::make_shared<FakePlatform>();
        setup.config = std::make_shared<const Config>(std::move(config));
        cache = FolderCache::create(std::move(setup));
        // The files come after the cache, which is still empty at this point: a folder is found in
        // it only once a test has had it read.
        for (const char* path : {"m/a/b/c/deep.txt", "m/a/one.txt", "m/x/two.txt", "m/top.txt", "n/three.txt"})
            write_file(dir / path, "");
    }
    bool cached(const char* rest) { return cache->lookup_cached_folder(dir / rest).has_value(); }
};

TEST(Preload, ReadsTheTreesBreadthFirstToTheirDepth) {
    // Depth counts the levels below each root. With 0 only m and n are read. With 2, m leads to
    // m/a and m/x, then to m/a/b, and m/a/b/c would be a third level.
    const std::tuple<std::uint64_t, std::vector<const char*>, std::vector<const char*>> cases[] = {
        {0, {"m", "n"}, {"m/a", "m/x"}},
        {2, {"m", "m/a", "m/x", "m/a/b", "n"}, {"m/a/b/c"}},
    };
    for (const auto& [depth, read, unread] : cases) {
        PreloadFixture f;
        StderrCapture log;
        // The first folder of the list is the main root, the one main_root_after speaks of.
        const PreloadSummary summary = run_preload(f.cache, {f.dir / "m", f.dir / "n"}, depth, 50000);
        for (const char* path : read) EXPECT_TRUE(f.cached(path)) << depth << " " << path;
        for (const char* path : unread) EXPECT_FALSE(f.cached(path)) << depth << " " << path;
        EXPECT_TRUE(summary.main_root_after);
        EXPECT_TRUE(summary.slowest_read);
        // One line for the whole run, not one for each root.
        EXPECT_EQ(log.count("[preload] "), 1);
        EXPECT_EQ(log.count("Hauptmenü nach "), 1);
    }
}

TEST(Preload, StopsTakingFoldersOnceTheBudgetIsReached) {
    PreloadFixture f;
    StderrCapture log;
    // m has three entries: with a budget of 3, the folders queued below it are dropped.
    const PreloadSummary summary = run_preload(f.cache, {f.dir / "m"}, 3, 3);
    // The two folders a and x count as entries just like top.txt.
    EXPECT_EQ(summary.entries_loaded, 3u);
    EXPECT_TRUE(f.cached("m"));
    EXPECT_FALSE(f.cached("m/a"));
    EXPECT_FALSE(f.cached("m/x"));
}

TEST(Preload, FolderReachedThroughAKnownLinkIsReadOnce) {
    PreloadFixture f;
    fs::create_directory_symlink(f.dir / "m/x", f.dir / "m/link");
    StderrCapture log;
    run_preload(f.cache, {f.dir / "m"}, 1, 50000);
    // The link and its target lie on the same level, and either may be read first. The test asks
    // only that exactly one of them is cached.
    EXPECT_NE(f.cached("m/link"), f.cached("m/x"));
}

TEST(Preload, MissingMainRootIsNeverReportedRead) {
    PreloadFixture f;
    StderrCapture log;
    // The main root cannot be read, yet the run goes on with the other root.
    const PreloadSummary summary = run_preload(f.cache, {f.dir / "gone", f.dir / "n"}, 1, 50000);
    EXPECT_FALSE(summary.main_root_after);
    EXPECT_TRUE(f.cached("n"));
}

TEST(Preload, TellsWhenTheMainFolderIsReadAndWhenItIsDone) {
    for (const char* main : {"m", "gone"}) {
        PreloadFixture f;
        std::atomic<int> told{0};
        // Atomic, like the other two flags, so that a hook may be called from a thread of the
        // pool.
        std::atomic<bool> main_cached_when_told{false};
        std::atomic<bool> finished_after_all{false};
        PreloadHooks hooks;
        hooks.log_timing = false;
        hooks.main_folder_read = [&] {
            ++told;
            main_cached_when_told = f.cached(main);
        };
        // Looks at folders of the later roots, m/a being one level down, so it holds only if the
        // hook comes after all reading. Both exist even when the main root is "gone".
        hooks.finished = [&] { finished_after_all = f.cached("n") && f.cached("m/a"); };
        StderrCapture log;
        run_preload(f.cache, {f.dir / main, f.dir / "n", f.dir / "m"}, 1, 50000, hooks);
        const bool readable = std::string_view(main) == "m";
        // The hook is called once for a main folder that was read, after it entered the cache, and
        // not at all for a missing one.
        EXPECT_EQ(told.load(), readable ? 1 : 0) << main;
        EXPECT_EQ(main_cached_when_told.load(), readable) << main;
        EXPECT_TRUE(finished_after_all.load()) << main;
        EXPECT_EQ(log.count("[preload] "), 0) << main;
    }
}

TEST(Preload, ThreadPreloadsWhatItIsSent) {
    PreloadFixture f;
    StderrCapture log;
    {
        // The sender is gone at the end of this block, before the check: a folder already sent
        // must still be preloaded.
        Sender<fs::path> folders = start_preload_thread(f.cache, 1, 50000);
        EXPECT_TRUE(folders.send(f.dir / "m"));
    }
    // The thread is not joined here, so the test polls. It waits for the log line as well as for
    // the folder, while the capture still exists.
    EXPECT_TRUE(eventually([&] { return f.cached("m/a") && log.count("[preload] ") == 1; }));
}

TEST(PoolWorkers, RefreshAndReloadBringTheCacheUpToDate) {
    PreloadFixture f;
    // Reload reports what differs from the cached listing, so all three folders must be cached
    // before the new file appears.
    for (const char* path : {"m", "m/a", "m/x"}) ASSERT_TRUE(f.cache->read_folder_cached(f.dir / path, foreground_time_limit, false));

    write_file(f.dir / "m/x/new.txt", "");
    auto changed = std::make_shared<ChangedPaths>();
    run_reader_pool(reload_pool_name, {PoolJob{f.dir / "m"}, PoolJob{f.dir / "m/a"}, PoolJob{f.dir / "m/x"}},
                    reload_pool_worker(f.cache, changed));
    // The new file changes x and, through x's time, the listing of m; a stays as it was.
    std::sort(changed->paths.begin(), changed->paths.end());
    EXPECT_EQ(changed->paths, (std::vector<fs::path>{f.dir / "m", f.dir / "m/x"}));
    // two.txt and new.txt: the cache holds the fresh listing, not just a note that it changed.
    EXPECT_EQ(f.cache->lookup_cached_folder(f.dir / "m/x")->get()->size(), 2u);

    // Empties the tree, so whatever is cached below was put there by the refresh.
    f.cache->forget_folder_tree(f.dir / "m");
    run_reader_pool(refresh_pool_name, {PoolJob{f.dir / "m"}, PoolJob{f.dir / "m/a"}, PoolJob{f.dir / "gone"}},
                    refresh_pool_worker(f.cache));
    EXPECT_TRUE(f.cached("m"));
    EXPECT_TRUE(f.cached("m/a"));
    // Refresh reads just the folders it is given: m/x had no job, and reading m does not bring it
    // in. The missing folder does no harm to the others.
    EXPECT_FALSE(f.cached("m/x"));
}

}  // namespace
}  // namespace kvn
