// The hang guard against a real dead drive: a small FUSE file system whose lookups block
// until the test lets them go.

#include <gtest/gtest.h>

#include <atomic>

#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"
#include "cache/folder_reload.h"
#include "config/config.h"
#include "entry/menu_entry.h"
#include "fake_platform.h"
#include "fuse_drive.h"
#include "probe/hang_guard.h"
#include "probe/probe_registry.h"
#include "probe_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::eventually;
using kvn::test::StderrCapture;
using kvn::test::TempDir;
using kvn::test::write_file;
using std::chrono::steady_clock;
using namespace std::chrono_literals;
using Kind = ProbeAnswer::Kind;

using test::threads_named;

// Threads named "probe": here, all of them are stuck in the dead drive.
int probe_threads() {
    return threads_named("probe");
}

// A cache whose link targets and folder reads are guarded by `registry`.
std::shared_ptr<FolderCache> guarded_cache(const std::shared_ptr<ProbeRegistry>& registry, const fs::path& root) {
    FolderCacheSetup setup;
    setup.platform = std::make_shared<kvn::test::FakePlatform>();
    setup.probe_registry = registry;
    Config config;
    config.root = root;
    setup.config = std::make_shared<const Config>(std::move(config));
    return FolderCache::create(std::move(setup));
}

// Short re-check pauses; treated like a removable drive: the caller's limit holds, no local
// minimum.
std::shared_ptr<ProbeRegistry> removable_drive_registry(std::size_t max_stuck = ProbeTimings{}.max_stuck_per_prefix) {
    ProbeTimings timings;
    timings.recheck_try = 200ms;
    timings.recheck_interval = 100ms;
    timings.max_stuck_per_prefix = max_stuck;
    return ProbeRegistry::create(probe_metadata, [](const fs::path&) { return false; }, timings);
}

bool is_no_answer(const std::expected<FolderListing, FolderReadError>& read) {
    return !read && read.error().no_answer;
}

class DeadDrive : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        switch (drive_.mount(why)) {
            case test::FuseDeadDrive::Mount::mounted: break;
            case test::FuseDeadDrive::Mount::not_possible: GTEST_SKIP() << why;
            case test::FuseDeadDrive::Mount::failed: FAIL() << why;
        }
        mount_ = drive_.root();
    }

    void TearDown() override {
        drive_.release();
        eventually([] { return probe_threads() == 0; });
    }

    TempDir root_{"kvn-fuse"};  // outlives the drive: it must never walk a mounted dead drive
    test::FuseDeadDrive drive_{root_.path()};
    fs::path mount_;
};

TEST_F(DeadDrive, ProbesReturnInTimeStayBoundedAndFindTheDriveAgain) {
    fs::path prefix = drive_prefix(mount_ / "photos");
    auto registry = removable_drive_registry(3);
    std::atomic<int> answered{0};
    registry->install_on_answered([&](const fs::path& key) {
        EXPECT_EQ(key, prefix);
        ++answered;
    });
    StderrCapture log;

    auto start = steady_clock::now();
    auto first = probe_wait_items(registry, {mount_ / "photos", mount_ / "docs/letter.txt"}, 300ms);
    EXPECT_LT(steady_clock::now() - start, 10s) << "the probe gives up at its deadline";
    EXPECT_EQ(first[0].kind, Kind::no_answer);
    EXPECT_EQ(first[1].kind, Kind::no_answer);
    EXPECT_TRUE(registry->is_pending(prefix));

    // More openings of the dead drive: answered at once, not one more blocked thread.
    std::this_thread::sleep_for(100ms);
    int blocked = probe_threads();
    EXPECT_GE(blocked, 1);
    for (int i = 0; i < 5; ++i) {
        auto later = probe_wait_items(registry, {mount_ / ("item" + std::to_string(i))}, 300ms);
        EXPECT_EQ(later[0].kind, Kind::no_answer);
    }
    std::this_thread::sleep_for(600ms);  // several re-check pauses
    EXPECT_TRUE(registry->is_pending(prefix)) << "the re-check asks the path that hung, which still hangs";
    EXPECT_LE(probe_threads(), 2) << "the first probe and one re-check try, however many pauses pass";
    EXPECT_LE(registry->stuck_probes(prefix), registry->timings().max_stuck_per_prefix);

    // The drive answers again.
    drive_.release();
    ASSERT_TRUE(eventually([&] { return answered.load() == 1; }, 20s)) << "the re-check fires";
    EXPECT_FALSE(registry->is_pending(prefix));
    auto again = probe_wait_items(registry, {mount_ / "photos"}, 2s);
    ASSERT_EQ(again[0].kind, Kind::metadata);
    EXPECT_TRUE(S_ISREG(again[0].metadata.st_mode));
    EXPECT_EQ(again[0].metadata.st_size, 3);
    EXPECT_TRUE(eventually([] { return probe_threads() == 0; })) << "the blocked threads came back";
    EXPECT_TRUE(eventually([&] { return registry->stuck_probes(prefix) == 0; }));
    EXPECT_EQ(log.count("Laufwerk antwortet nicht: " + prefix.string() + "\n"), 1);
    EXPECT_EQ(log.count("Laufwerk antwortet wieder: " + prefix.string() + "\n"), 1);
}

TEST_F(DeadDrive, WatcherProbeGivesUpAndLogsTheDrive) {
    ProbeTimings timings;
    timings.fixed_limit = 200ms;
    StderrCapture log;
    fs::path prefix = drive_prefix(mount_ / "menu");
    auto answers = probe_paths_parallel({mount_ / "menu", root_.path()}, nullptr, timings);
    EXPECT_EQ(answers[0].kind, Kind::no_answer);
    EXPECT_EQ(answers[1].kind, Kind::no_answer) << "the same prefix: the group gave up";
    EXPECT_EQ(log.count("Laufwerk antwortet nicht: " + prefix.string() + "\n"), 1);
}

TEST_F(DeadDrive, MenuWithALinkIntoTheDriveIsListedInTimeAndReadAgainOnceItAnswers) {
    TempDir menu_dir{"kvn-menu"};  // another drive prefix than the dead one
    const fs::path menu = menu_dir / "menu";
    write_file(menu / "notes.txt", "x");
    fs::create_symlink(mount_ / "photos", menu / "photos");
    const fs::path prefix = drive_prefix(mount_ / "photos");

    auto registry = removable_drive_registry(3);
    auto cache = guarded_cache(registry, menu);
    std::weak_ptr<FolderCache> weak = cache;
    std::atomic<int> reread{0};
    registry->install_on_answered([weak, &reread](const fs::path& key) {
        if (auto held = weak.lock(); held && !reload_cached_matching(held, key).empty()) ++reread;
    });
    StderrCapture log;
    const auto timed_out = [&] {
        const MapsReader locked = FolderCacheState::maps(*cache).read();
        auto slot = locked->slots.find(PathKey(menu));
        return slot == locked->slots.end() ? std::vector<fs::path>{fs::path("not cached")} : slot->second.timed_out;
    };

    const auto start = steady_clock::now();
    auto read = cache->read_folder_cached(menu, 500ms, false);
    EXPECT_LT(steady_clock::now() - start, 10s) << "the read gives up on the link at its deadline";
    ASSERT_TRUE(read);
    ASSERT_EQ(read->entries->size(), 2u) << "the link into the dead drive stays listed";
    EXPECT_TRUE(registry->is_pending(prefix));
    EXPECT_EQ(timed_out(), std::vector<fs::path>{prefix}) << "the listing is kept, marked unanswered";

    // Later looks at the drive answer at once and leave no further thread behind.
    for (int i = 0; i < 5; ++i) {
        auto later = probe_wait_items(registry, {mount_ / ("item" + std::to_string(i))}, 300ms);
        EXPECT_EQ(later[0].kind, Kind::no_answer);
    }
    EXPECT_LE(registry->stuck_probes(prefix), registry->timings().max_stuck_per_prefix);

    // The drive comes back: the re-check finds it and the menu folder is read again.
    drive_.release();
    ASSERT_TRUE(eventually([&] { return reread.load() >= 1; }, 20s)) << "the folder is read again";
    EXPECT_TRUE(timed_out().empty());
    EXPECT_FALSE(registry->is_pending(prefix));
    EXPECT_TRUE(eventually([] { return probe_threads() == 0; })) << "the blocked threads came back";
}

TEST_F(DeadDrive, MenuFolderOnTheDriveAnswersByItsDeadlineWithBoundedThreads) {
    const fs::path folder = mount_ / "menu";
    const fs::path prefix = drive_prefix(folder);
    auto registry = removable_drive_registry();
    auto cache = guarded_cache(registry, folder);
    std::weak_ptr<FolderCache> weak = cache;
    std::atomic<int> reread{-1};
    registry->install_on_answered([weak, folder, &reread](const fs::path&) {
        auto held = weak.lock();
        if (!held) return;
        auto read = held->read_folder_cached(folder, 2s, false);
        reread = read ? static_cast<int>(read->entries->size()) : 0;
    });
    StderrCapture log;
    // A sanitizer starts its own helper thread with the first thread; let it start before counting.
    std::thread([] {}).join();
    const int before = threads_named();

    // A hundred readers at once share one read, which hangs; all give up at the deadline.
    std::atomic<int> unanswered{0}, overran{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 100; ++i) {
        readers.emplace_back([&] {
            const auto start = steady_clock::now();
            if (is_no_answer(cache->read_folder_cached(folder, 500ms, false))) ++unanswered;
            if (steady_clock::now() - start > 10s) ++overran;
        });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(unanswered.load(), 100);
    EXPECT_EQ(overran.load(), 0) << "a reader waited far beyond its deadline";
    EXPECT_TRUE(registry->is_pending(prefix));
    // Left blocked: the read and the re-check's try, beside the re-check's own thread.
    EXPECT_LE(registry->stuck_probes(prefix), 2u);
    EXPECT_TRUE(eventually([&] { return threads_named() - before <= 3; })) << threads_named() - before;
    EXPECT_FALSE(cache->lookup_cached_folder(folder)) << "no answer is not a listing";

    // Later reads under the pending drive answer at once and start no thread.
    ASSERT_TRUE(eventually([] { return probe_threads() == 1; })) << "the re-check's try";
    const int blocked = threads_named("read-guard") + probe_threads();
    for (const fs::path& path : {folder, folder / "a.txt", mount_ / "other"}) {
        EXPECT_TRUE(is_no_answer(cache->read_folder_cached(path, 500ms, false))) << path;
    }
    EXPECT_LE(threads_named("read-guard") + probe_threads(), blocked);
    EXPECT_LE(registry->stuck_probes(prefix), 2u);

    // The drive answers again: the re-check finds it and the folder is read.
    drive_.release();
    ASSERT_TRUE(eventually([&] { return reread.load() >= 0; }, 20s)) << "the re-check fires";
    EXPECT_EQ(reread.load(), 2);
    EXPECT_FALSE(registry->is_pending(prefix));
    EXPECT_TRUE(cache->lookup_cached_folder(folder));
    EXPECT_TRUE(eventually([&] { return registry->stuck_probes(prefix) == 0; })) << "the blocked read came back";
    EXPECT_EQ(log.count("Laufwerk antwortet nicht: " + prefix.string() + "\n"), 1);
}

TEST_F(DeadDrive, FolderReachedThroughALinkMarksOnlyTheDeadDrive) {
    TempDir menu_dir{"kvn-menu"};  // another drive prefix than the dead one
    const fs::path menu = menu_dir / "menu";
    write_file(menu / "notes.txt", "x");
    fs::create_symlink(mount_ / "menu", menu / "nas");
    // Gone before the folder, whose clean-up would follow it into the dead drive.
    struct Unlink {
        fs::path link;
        ~Unlink() { fs::remove(link); }
    } unlink{menu / "nas"};
    auto registry = removable_drive_registry();
    auto cache = guarded_cache(registry, menu);

    EXPECT_TRUE(is_no_answer(cache->read_folder_cached(menu / "nas", 300ms, false)));
    EXPECT_TRUE(registry->is_pending(drive_prefix(mount_ / "menu")));
    EXPECT_FALSE(registry->is_pending(drive_prefix(menu))) << "the drive of the link still answers";

    // The menu still reads; its link's drive is pending, so the link is listed at once.
    auto listing = cache->read_folder_cached(menu, 300ms, false);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->entries->size(), 2u);
    // Another look through the link: at once, without a thread.
    ASSERT_TRUE(eventually([] { return probe_threads() == 1; })) << "the re-check's try";
    const int blocked = threads_named("read-guard") + probe_threads();
    EXPECT_TRUE(is_no_answer(cache->read_folder_cached(menu / "nas", 300ms, false)));
    EXPECT_LE(threads_named("read-guard") + probe_threads(), blocked);
    EXPECT_LE(registry->stuck_probes(drive_prefix(mount_ / "menu")), 2u) << "the read and the re-check's try";
}

}  // namespace
}  // namespace kvn
