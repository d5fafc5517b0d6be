#include "cache/folder_refresh.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "cache/folder_cache.h"
#include "config/config.h"
#include "fake_platform.h"
#include "probe_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::eventually;
using test::TempDir;
using test::write_file;

// A real cache over real folders that counts the reads of each folder.
struct RefreshFixture {
    TempDir dir{"kvn-refresh"};
    std::shared_ptr<FolderCache> cache;
    std::mutex reads_mutex;
    std::map<PathKey, int> reads;

    RefreshFixture() {
        Config config;
        config.hidden_files = HiddenFiles::hide;
        config.root = dir / "root";
        FolderCacheSetup setup;
        setup.platform = std::make_shared<test::FakePlatform>();
        setup.config = std::make_shared<const Config>(std::move(config));
        cache = FolderCache::create(std::move(setup));
        FolderCache* self = cache.get();
        cache->sort_listing = [this, self](const Config& c, const fs::path& folder, std::vector<MenuEntry>& entries) {
            {
                std::lock_guard lock(reads_mutex);
                ++reads[PathKey(folder)];
            }
            sort_listing_from_stores(*self, c, folder, entries);
        };
    }

    fs::path at(const std::string& name) const { return dir / name; }
    int read_count(const std::string& name) {
        std::lock_guard lock(reads_mutex);
        return reads[PathKey(at(name))];
    }
    std::size_t cached_size(const std::string& name) const {
        auto entries = cache->lookup_cached_folder(at(name));
        return entries ? (*entries)->size() : 0;
    }
    // Cached, then forgotten as a change event would.
    void cache_and_forget(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            write_file(at(name) / "one.txt", "x");
            ASSERT_TRUE(cache->read_folder_cached(at(name), foreground_time_limit, false));
            cache->invalidate_cached_folder(at(name));
        }
    }
};

TEST(FolderRefresh, BatchReadsForgottenFoldersBackOnceAndSkipsWhatCameBackOrWent) {
    RefreshFixture f;
    f.cache_and_forget({"changed", "twice", "back", "gone"});
    write_file(f.at("changed") / "two.txt", "x");
    fs::remove_all(f.at("gone"));

    auto [sender, receiver] = make_channel<ChangedFolders>();
    // A long quiet time keeps everything below in one batch, even on a slow machine.
    RefreshTimings timings{std::chrono::seconds(1), std::chrono::seconds(20), std::chrono::milliseconds(10), 50};
    std::mutex told_mutex;
    std::set<PathKey> told;
    std::thread refresh([&, receiver = std::move(receiver)]() mutable {
        refresh_changed_folders(std::move(receiver), f.cache, timings, [&](ChangedFolders read) {
            std::lock_guard lock(told_mutex);
            for (const fs::path& folder : read) EXPECT_TRUE(told.emplace(folder).second) << folder;
        });
    });
    sender.send({f.at("changed"), f.at("twice")});
    sender.send({f.at("twice/"), f.at("back"), f.at("gone")});
    // A menu reads this one before the batch closes.
    ASSERT_TRUE(f.cache->read_folder_cached(f.at("back"), foreground_time_limit, false));

    EXPECT_TRUE(eventually([&] { return f.cached_size("changed") == 2 && f.cached_size("twice") == 1; }));
    sender.reset();
    refresh.join();
    EXPECT_EQ(f.read_count("changed"), 2);
    EXPECT_EQ(f.read_count("twice"), 2);
    EXPECT_EQ(f.read_count("back"), 2);  // the first read and the menu's; the batch skipped it
    EXPECT_FALSE(f.cache->lookup_cached_folder(f.at("gone")));
    // Told once each of what the batch read, the folder that went included; not of what a menu read.
    EXPECT_EQ(told, (std::set<PathKey>{PathKey(f.at("changed")), PathKey(f.at("twice")), PathKey(f.at("gone"))}));
}

TEST(FolderRefresh, LastSenderGoneWhileCollectingDropsTheBatch) {
    RefreshFixture f;
    f.cache_and_forget({"a"});
    auto [sender, receiver] = make_channel<ChangedFolders>();
    sender.send({f.at("a")});
    sender.reset();
    // With the first batch not held back, only the quiet time keeps it open; the closed
    // channel ends the thread long before that.
    RefreshTimings timings{std::chrono::hours(1), std::chrono::hours(1), std::chrono::milliseconds(0), 50};
    refresh_changed_folders(std::move(receiver), f.cache, timings);
    EXPECT_EQ(f.read_count("a"), 1);
    EXPECT_FALSE(f.cache->lookup_cached_folder(f.at("a")));
}

bool refresh_thread_runs() { return test::threads_named("refresh") > 0; }

TEST(FolderRefresh, ThreadRefreshesWhatItIsSentAndEndsWithItsSenders) {
    RefreshFixture f;
    f.cache_and_forget({"a"});
    RefreshTimings timings{std::chrono::milliseconds(20), std::chrono::milliseconds(100), std::chrono::milliseconds(10),
                           50};
    {
        Sender<ChangedFolders> changes = start_refresh_thread(f.cache, timings);
        EXPECT_TRUE(eventually(refresh_thread_runs));
        EXPECT_TRUE(changes.send({f.at("a")}));
        EXPECT_TRUE(eventually([&] { return f.cached_size("a") == 1; }));
    }
    EXPECT_TRUE(eventually([] { return !refresh_thread_runs(); }));
}

}  // namespace
}  // namespace kvn
