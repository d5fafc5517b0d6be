/*
 * Runs FolderWatch on real folders and checks that cached listings come to equal the disk after
 * files are made, written to, renamed, moved or removed. RealWatch joins a test cache, its refresh
 * thread and the watch. A test watches folders, caches their listings, changes the disk and then
 * polls with eventually, because the events arrive in their own time. The test for lost events
 * instead hands an overflow record straight to the watcher and checks the result without waiting.
 */
#include "cache/folder_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>

#include "cache/folder_refresh.h"
#include "lib/thread.h"
#include "probe_test_support.h"
#include "watch/watch_table.h"
#include "watch_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<fs::path>;
using test::eventually;
using test::TempDir;
using test::WatchCacheFixture;
using test::write_file;

constexpr auto generous = std::chrono::seconds(60);

// The real watch over a test cache, with the cache's own refresh thread and reloads (waits
// shortened).
struct RealWatch {
    // Declared before the watch, so that the watch is destroyed first and the fixture whose cache
    // it works on outlives it.
    WatchCacheFixture fx;
    std::unique_ptr<FolderWatch> watch;
    std::atomic<int> callbacks{0};

    RealWatch() {
        RefreshTimings quick;
        quick.quiet = std::chrono::milliseconds(20);
        quick.longest = std::chrono::milliseconds(100);
        quick.least_pause = std::chrono::milliseconds(10);
        quick.pause_factor = 1;
        FolderWatchSetup setup;
        setup.cache = fx.cache;
        setup.refresh = start_refresh_thread(fx.cache, quick);
        // The callback holds this, so a RealWatch has to stay where it was built. The counter is
        // atomic, so the callback may run on another thread than the test's.
        setup.on_change = [this](Paths) { ++callbacks; };
        setup.reloads = cache_reloads_for(fx.cache);
        auto started = FolderWatch::start(std::move(setup));
        EXPECT_TRUE(started) << started.error();
        watch = std::move(*started);
    }

    // The cached listing (kept or read back) comes to equal the folder on disk.
    bool settles(const fs::path& folder) {
        return eventually([&] { return fx.cached_matches_disk(folder); }, generous);
    }
    std::uint64_t patches() const { return watch->state().in_place_patches.load(); }
};

bool has_name(const WatchCacheFixture& fx, const fs::path& folder, const std::string& name) {
    const auto names = fx.names(folder);
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(FolderWatch, CachedListingsFollowRealChanges) {
    RealWatch w;
    const fs::path m = w.fx / "m";
    const fs::path n = w.fx / "n";
    fs::create_directories(m / "sub");
    fs::create_directories(n);
    ASSERT_TRUE(w.watch->watch_folder(w.fx.root));
    // The folders are cached only after the watch stands: a change made between the two steps then
    // still raises an event.
    for (const fs::path& folder : {m, m / "sub", n}) ASSERT_TRUE(w.fx.cache_folder(folder));

    // One new file: patched into the listing in place.
    write_file(m / "a.txt", "");
    ASSERT_TRUE(w.settles(m));
    EXPECT_TRUE(has_name(w.fx, m, "a.txt"));
    EXPECT_GE(w.patches(), 1u);
    const auto log = w.fx.slot(m)->change_log;
    ASSERT_FALSE(log.empty());
    ASSERT_TRUE(log.back().inserted);
    EXPECT_EQ(log.back().inserted->entry.name, "a.txt");

    // Written to: its time changes.
    fs::last_write_time(m / "a.txt", fs::file_time_type::clock::now() - std::chrono::hours(5));
    { std::ofstream(m / "a.txt", std::ios::app) << "text"; }
    // The file's time was set five hours back before the append, so the new time differs plainly
    // from the old one and can't be lost in a coarse clock tick.
    ASSERT_TRUE(w.settles(m));

    fs::rename(m / "a.txt", m / "b.txt");
    ASSERT_TRUE(eventually([&] { return has_name(w.fx, m, "b.txt"); }, generous));
    ASSERT_TRUE(w.settles(m));

    // A move between two watched folders touches two listings: m has to lose the name and n has to
    // gain it, so both are waited for.
    fs::rename(m / "b.txt", n / "b.txt");
    ASSERT_TRUE(eventually([&] { return has_name(w.fx, n, "b.txt"); }, generous));
    ASSERT_TRUE(w.settles(m));
    ASSERT_TRUE(w.settles(n));

    fs::remove(n / "b.txt");
    ASSERT_TRUE(eventually([&] { return !has_name(w.fx, n, "b.txt"); }, generous));
    ASSERT_TRUE(w.settles(n));

    // A new folder is listed, and watched: a file made in it reaches its cached listing.
    fs::create_directory(m / "made");
    ASSERT_TRUE(eventually([&] { return has_name(w.fx, m, "made"); }, generous));
    ASSERT_TRUE(w.settles(m));
    ASSERT_TRUE(w.fx.cache_folder(m / "made"));
    // Five watches are the root, m, m/sub, n and the new m/made. Without this wait the next file
    // could be made before its folder is watched, and no event would tell of it.
    ASSERT_TRUE(eventually([&] { return w.watch->watcher().watch_count() == 5u; }, generous));
    write_file(m / "made/inside", "");
    ASSERT_TRUE(eventually([&] { return has_name(w.fx, m / "made", "inside"); }, generous));
    ASSERT_TRUE(w.settles(m / "made"));
    EXPECT_GT(w.callbacks.load(), 0);
}

TEST(FolderWatch, BurstOfTenThousandFilesStaysWithinThePatchRate) {
    RealWatch w;
    const fs::path m = w.fx / "m";
    fs::create_directories(m);
    ASSERT_TRUE(w.watch->watch_folder(m));
    ASSERT_TRUE(w.fx.cache_folder(m));

    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 10'000; ++i) {
        const fs::path file = m / ("burst-" + std::to_string(i));
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_TRUE(eventually([&] { return w.fx.names(m).size() == 10'000u && w.fx.cached_matches_disk(m); },
                           std::chrono::seconds(120)));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    // At most 50 patches of the folder per window of a second; the rest went to the refresh.
    EXPECT_LE(w.patches(), 50u * (static_cast<std::uint64_t>(seconds.count()) + 2));
    EXPECT_GE(w.patches(), 1u);
}

TEST(FolderWatch, EventsOfALinkedMenuFolderReachItsMenuPath) {
    RealWatch w;
    TempDir elsewhere("kvn-watch-real");
    // The temporary path may itself contain links; the canonical form is what the watch table is
    // compared with below.
    const fs::path real = fs::canonical(elsewhere.path());
    const fs::path menu = w.fx / "Docs";
    fs::create_directory_symlink(real, menu);
    ASSERT_TRUE(w.watch->watch_folder(menu));
    {
        // The lock ends with this block, so the test doesn't hold the table while it waits for
        // events further down.
        std::shared_lock lock(w.watch->watch_table()->lock);
        ASSERT_EQ(w.watch->watch_table()->pairs.size(), 1u);
        EXPECT_EQ(w.watch->watch_table()->pairs[0].first, real);
    }
    ASSERT_TRUE(w.fx.cache_folder(menu));

    // Written through the real path, yet looked for in the listing cached under the link's path.
    write_file(real / "note.txt", "");
    ASSERT_TRUE(eventually([&] { return has_name(w.fx, menu, "note.txt"); }, generous));
    ASSERT_TRUE(w.settles(menu));
}

TEST(FolderWatch, LostEventsReloadEverythingCached) {
    RealWatch w;
    const fs::path m = w.fx / "m";
    const fs::path quiet = w.fx / "quiet";  // cached, but nobody watches it
    fs::create_directories(m);
    fs::create_directories(quiet);
    ASSERT_TRUE(w.watch->watch_folder(m));
    ASSERT_TRUE(w.fx.cache_folder(m));
    ASSERT_TRUE(w.fx.cache_folder(quiet));
    write_file(quiet / "unseen", "");
    // The write raised no event, since only m is watched, so the listing has to be stale here.
    // Otherwise the check after the overflow would prove nothing.
    EXPECT_FALSE(w.fx.cached_matches_disk(quiet));

    test::StderrCapture log;
    // The kernel reports a full queue with descriptor -1 and no name. Delivering such a record by
    // hand spares the test from having to fill the real queue.
    const std::vector<InotifyRecord> overflow = {{-1, IN_Q_OVERFLOW, 0, ""}};
    w.watch->watcher().deliver_raw(encode_inotify_records(overflow));
    // Checked without eventually: the reload has to be finished by the time deliver_raw returns.
    EXPECT_TRUE(w.fx.cached_matches_disk(quiet));
    EXPECT_TRUE(w.fx.cached_matches_disk(m));
    EXPECT_EQ(w.watch->state().missed_batches.load(), 1u);
    EXPECT_EQ(log.count("Änderungen verpasst, Ordner werden neu gelesen: []"), 1);
}

}  // namespace
}  // namespace kvn
