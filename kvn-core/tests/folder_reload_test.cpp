/*
 * Drives the reload functions against a real cache over folders in a temporary directory and
 * compares the paths they return with the listings the cache holds afterwards. The usual path is
 * to read folders into the cache, change the disk behind it, reload, then check both the reported
 * changes and the entry counts. Unanswered paths are planted straight into the cache's slots. A
 * re-read folder is reported only if its listing differs or it has gone, so being chosen and being
 * reported are checked apart. The last two tests work on configured roots and plain path lists
 * without touching the disk.
 */
#include "cache/folder_reload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"
#include "config/config.h"
#include "fake_platform.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;
using Paths = std::vector<fs::path>;

// A real cache over real folders in a temporary folder.
struct ReloadFixture {
    TempDir dir{"kvn-reload"};
    std::shared_ptr<FolderCache> cache;

    explicit ReloadFixture(const std::function<void(Config&)>& change = [](Config&) {}) {
        Config config;
        config.hidden_files = HiddenFiles::hide;
        config.root = dir / "root";
        // The callback has to run here, while the settings can still be edited; the cache gets
        // them as a const Config.
        change(config);
        FolderCacheSetup setup;
        setup.platform = std::make_shared<test::FakePlatform>();
        setup.config = std::make_shared<const Config>(std::move(config));
        cache = FolderCache::create(std::move(setup));
    }

    fs::path at(const std::string& name) const { return dir / name; }
    // Creates the folders with one file each and reads them into the cache.
    void cache_folders(std::initializer_list<const char*> names) {
        // All files are written before the first read. Were each folder read right after its own
        // write, "a" would be cached without its subfolder "b" and would look changed on the next
        // reload.
        for (const char* name : names) write_file(at(name) / "one.txt", "x");
        for (const char* name : names) ASSERT_TRUE(cache->read_folder_cached(at(name), foreground_time_limit, false));
    }
    // A change on disk that every re-read of the folder sees.
    void touch(const std::string& name) { write_file(at(name) / "two.txt", "x"); }
    bool cached(const std::string& name) const { return cache->lookup_cached_folder(at(name)).has_value(); }
    std::size_t cached_size(const std::string& name) const {
        auto entries = cache->lookup_cached_folder(at(name));
        // A folder that is not cached and a cached empty one both give 0, so tests that need the
        // difference ask cached().
        return entries ? (*entries)->size() : 0;
    }
    // Takes a copy and sorts it, so the expectations don't depend on the order in which a reload
    // reports folders.
    Paths sorted(Paths paths) const {
        std::sort(paths.begin(), paths.end());
        return paths;
    }
};

TEST(FolderReload, OperationsChooseTheCachedFoldersTheyNameAndReportWhatChanged) {
    struct Case {
        const char* name;
        std::function<Paths(ReloadFixture&)> run;
        std::vector<std::string> want;  // re-read and changed, relative to the fixture
    };
    const Case cases[] = {
        // by components: /ab is not below /a; two paths at once
        {"below", [](ReloadFixture& f) { return reload_cached_below(f.cache, {f.at("a")}); }, {"a", "a/b"}},
        {"below two", [](ReloadFixture& f) { return reload_cached_below(f.cache, {f.at("ab"), f.at("c/")}); },
         {"ab", "c"}},
        {"below nothing cached", [](ReloadFixture& f) { return reload_cached_below(f.cache, {f.at("zz")}); }, {}},
        {"rules below", [](ReloadFixture& f) { return reload_for_rules_below(f.cache, {f.at("a")}); }, {"a", "a/b"}},
        // lost events: everything cached
        {"all", [](ReloadFixture& f) { return reload_all_cached(f.cache); }, {"a", "a/b", "ab", "c"}},
        // the folders whose read left the path unanswered
        {"matching", [](ReloadFixture& f) { return reload_cached_matching(f.cache, "/mnt/dead/"); }, {"a/b", "c"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own folders and cache, because a run changes the listings that the
        // next case would start from.
        ReloadFixture f;
        f.cache_folders({"a", "a/b", "ab", "c"});
        {
            // The inner block destroys the writer before c.run goes to the same cache maps.
            MapsWriter locked = FolderCacheState::maps(*f.cache).write();
            // The "matching" case asks for "/mnt/dead/": the trailing slash does not matter and
            // one hit among several paths is enough, so a/b and c are chosen. The path
            // "/mnt/dead/x" of ab lies below the one asked for and does not count.
            locked->slots.at(PathKey(f.at("a/b"))).timed_out = {"/mnt/dead"};
            locked->slots.at(PathKey(f.at("c"))).timed_out = {"/mnt/other", "/mnt/dead"};
            locked->slots.at(PathKey(f.at("ab"))).timed_out = {"/mnt/dead/x"};
        }
        for (const char* name : {"a/b", "ab", "c"}) f.touch(name);  // a changes through b's time
        Paths want;
        for (const auto& name : c.want) want.push_back(f.at(name));
        EXPECT_EQ(f.sorted(c.run(f)), want) << c.name;
        // For "a" the 2 entries are one.txt and the subfolder b, the same count before and after,
        // so only the returned list shows that it was re-read. The other folders grow from 1 to 2.
        for (const auto& name : c.want) EXPECT_EQ(f.cached_size(name), 2u) << c.name << " " << name;
        // Folders outside the selection must still show their old single entry although the disk
        // has two. "a" is left out since its count never changes.
        for (const char* name : {"a/b", "ab", "c"}) {
            if (std::find(c.want.begin(), c.want.end(), name) == c.want.end()) {
                EXPECT_EQ(f.cached_size(name), 1u) << c.name << " " << name;
            }
        }
    }
}

// A watch set up after the folders were cached catches up on the folders written to since the
// cache was made, below the watched paths only.
TEST(FolderReload, WrittenSinceTakesTheFoldersChangedAfterTheCacheWasMade) {
    ReloadFixture f;
    f.cache_folders({"a", "a/b", "a/old", "c"});
    for (const char* name : {"a/b", "a/old", "c"}) f.touch(name);
    // Written to before the cache was made: its cached read saw it.
    fs::last_write_time(f.at("a/old"), f.cache->created_at() - std::chrono::hours(1));

    // "a" itself was created after the cache, so its time qualifies, and its listing differs
    // through its subfolders' new times. a/old has a second file too, but its time now lies an
    // hour before the cache, so it is passed over; c is newer but not below "a".
    EXPECT_EQ(f.sorted(reload_cached_written_since(f.cache, {f.at("a")}, f.cache->created_at())),
              (Paths{f.at("a"), f.at("a/b")}));
    EXPECT_EQ(f.cached_size("a/b"), 2u);
    EXPECT_EQ(f.cached_size("a/old"), 1u);
    EXPECT_EQ(f.cached_size("c"), 1u);
}

TEST(FolderReload, AllCachedKeepsEqualListingsAndDropsFoldersGoneFromDisk) {
    ReloadFixture f;
    f.cache_folders({"same", "grown", "gone"});
    // Holding this pointer keeps the first listing alive, so the address comparison below can't
    // succeed by a new listing landing in the same memory.
    const SharedEntries same_before = *f.cache->lookup_cached_folder(f.at("same"));
    f.touch("grown");
    fs::remove_all(f.at("gone"));
    const std::uint64_t before = f.cache->cache_generation();

    // The vanished folder counts as a change and is reported, while "same" is re-read without
    // being named.
    EXPECT_EQ(f.sorted(reload_all_cached(f.cache)), (Paths{f.at("gone"), f.at("grown")}));
    EXPECT_EQ(f.cache->lookup_cached_folder(f.at("same"))->get(), same_before.get());
    EXPECT_EQ(f.cached_size("grown"), 2u);
    EXPECT_FALSE(f.cached("gone"));
    EXPECT_EQ(f.cache->cache_generation(), before + 2);  // one store, one forgetting
}

TEST(FolderReload, AnEqualReReadOnlyRenewsTheUnansweredPaths) {
    ReloadFixture f;
    f.cache_folders({"a"});
    {
        MapsWriter locked = FolderCacheState::maps(*f.cache).write();
        locked->slots.at(PathKey(f.at("a"))).timed_out = {"/mnt/dead"};
    }
    // The folder is chosen through its planted path, but its listing comes back equal, so nothing
    // is reported.
    EXPECT_EQ(reload_cached_matching(f.cache, "/mnt/dead"), Paths{});
    EXPECT_EQ(f.cached_size("a"), 1u);
    MapsWriter locked = FolderCacheState::maps(*f.cache).write();
    // The emptied list is the only trace that the re-read took place, as the entry count stayed
    // the same.
    EXPECT_TRUE(locked->slots.at(PathKey(f.at("a"))).timed_out.empty());
}

TEST(FolderReload, JobOfOneFolderTellsItsNotifierOnlyOfAChange) {
    ReloadFixture f;
    f.cache_folders({"a"});
    std::vector<Paths> heard;
    auto job = [&](const std::string& name) {
        // Each call of the notifier adds one element to heard, so the final comparison checks the
        // number of calls as well as their paths.
        reload_cached_job(ReloadJob{f.at(name), f.cache, [&](Paths changed) { heard.push_back(std::move(changed)); }});
    };
    write_file(f.at("loose") / "x.txt", "x");
    job("loose");  // not cached: not read, not cached afterwards, nobody told
    EXPECT_FALSE(f.cached("loose"));
    job("a");  // cached and unchanged
    EXPECT_TRUE(heard.empty());
    f.touch("a");
    job("a");
    EXPECT_EQ(heard, std::vector<Paths>{Paths{f.at("a")}});
}

TEST(FolderReload, OrderFileRootsComeFromTheMenusThatKeepThem) {
    struct Case {
        const char* name;
        std::vector<const char*> roots;  // main root first
        std::vector<const char*> off;    // menus whose own settings turn the order file off
        std::vector<const char*> want;
    };
    const Case cases[] = {
        {"fewest components first, stable", {"/m/a/b", "/m", "/n/x"}, {}, {"/m", "/n/x", "/m/a/b"}},
        {"each once", {"/m", "/n", "/m/"}, {}, {"/m", "/n"}},
        {"a menu that keeps none", {"/m", "/n", "/o"}, {"/n"}, {"/m", "/o"}},
    };
    for (const Case& c : cases) {
        Config config;
        config.root = c.roots.front();
        config.order_in_menu_folder = true;
        for (std::size_t i = 1; i < c.roots.size(); ++i) {
            OtherRoot other;
            other.path = c.roots[i];
            config.other_roots.push_back(std::move(other));
        }
        FolderCacheSetup setup;
        // The copy must be taken before config is moved into the setup further down. It differs
        // from the main settings only in the order file switch.
        auto off = std::make_shared<Config>(config);
        off->order_in_menu_folder = false;
        for (const char* root : c.off) setup.menu_configs.push_back(MenuRootConfig{root, off});
        setup.config = std::make_shared<const Config>(std::move(config));
        auto cache = FolderCache::create(std::move(setup));
        Paths want(c.want.begin(), c.want.end());
        EXPECT_EQ(order_file_roots(*cache), want) << c.name;
        // The hook installed in the cache has to give the same roots as the direct call.
        EXPECT_EQ(cache->order_hooks.order_file_roots(), want) << c.name;
        // Menu settings exist per configured root, repeats and switched-off ones included: {"/m",
        // "/n", "/m/"} gives 3 of them but only 2 order file roots.
        EXPECT_EQ(menu_configs_from_config(*cache).size(), c.roots.size()) << c.name;
    }
}

TEST(FolderReload, DedupSortedPathsDropsRepeatsOfTheLastKeptPath) {
    Paths paths{"/a", "/a/", "//a", "/b", "/a", "/b/c", "/b//c"};
    // Each path is compared with the last one kept, ignoring extra slashes, and the first spelling
    // stays. "/a/" and "//a" fall to "/a", then "/b" is kept, so the next "/a" survives; "/b//c"
    // falls to "/b/c".
    dedup_sorted_paths(paths);
    EXPECT_EQ(paths, (Paths{"/a", "/b", "/a", "/b/c"}));
}

}  // namespace
}  // namespace kvn
