/*
 * Exercises a folder listing cache: reads that fill it, lookups that share its listings,
 * forgetting, reloading, eviction, and the path helpers around it. Tests that need a cache build a
 * CacheFixture over a temporary folder, whose fake archive reader can block at a gate, so one read
 * can be held half-way while something else happens. Where disk content does not matter, insert()
 * puts made-up listings straight into the maps, and small helpers read the maps back. The threaded
 * tests keep one order: start a reader, wait until it is blocked, act, release the gate, join,
 * then check the results.
 */
#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "cache/folder_reload.h"
#include "config/config.h"
#include "fake_platform.h"
#include "probe/probe_registry.h"
#include "probe_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::eventually;
using kvn::test::FakePlatform;
using kvn::test::Gate;
using kvn::test::TempDir;
using kvn::test::write_file;

// The change runs after the default for hidden files is set, so it can override it, and before the
// config is frozen behind a pointer to const. A later change of rules therefore needs a whole new
// config, not an edit of this one.
std::shared_ptr<const Config> config_with(const std::function<void(Config&)>& change) {
    Config config;
    config.hidden_files = HiddenFiles::hide;
    change(config);
    return std::make_shared<const Config>(std::move(config));
}

// A cache over a temporary folder. Folders inside "box.zip" are listed by a fake archive
// reader that counts its calls and can be held at a gate, like a slow disk.
struct CacheFixture {
    TempDir dir{"kvn-cache"};
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    std::shared_ptr<FolderCache> cache;
    std::shared_ptr<std::atomic<int>> archive_reads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<Gate> gate;  // none: archive reads do not wait
    std::vector<std::string> archive_names{"a.txt", "b.txt", "c.txt"};

    // The root is set before the caller's change runs, so a change may read it, as the filter rule
    // for the box does, or replace it, as the eviction test does. The reader installed below
    // captures this, so the fixture must stay at its address and outlive any read that can still
    // call it.
    explicit CacheFixture(std::shared_ptr<ProbeRegistry> registry = nullptr,
                          const std::function<void(Config&)>& change = [](Config&) {}) {
        write_file(dir / "box.zip", "");
        FolderCacheSetup setup;
        setup.platform = platform;
        setup.probe_registry = std::move(registry);
        setup.config = config_with([&](Config& c) {
            c.root = dir / "root";
            change(c);
        });
        cache = FolderCache::create(std::move(setup));
        cache->list_archive_folder = [this](const fs::path&, std::string_view, const DesktopPlatform&)
            -> std::expected<std::vector<ArchiveRow>, FolderReadError> {
            // Counted before the wait, so a read held at the gate is already included in
            // archive_reads.
            ++*archive_reads;
            if (gate) gate->wait();
            std::vector<ArchiveRow> rows;
            for (const auto& name : archive_names) rows.push_back(ArchiveRow{name, false, false, FileTime{}});
            return rows;
        };
    }
    fs::path box() const { return dir / "box.zip"; }
    std::uint64_t generation() const { return cache->cache_generation(); }
};

// The entries share one parent, "/dummy", whatever folder they are later stored under, and are
// named "0", "1" and so on. Only their number and the identity of the list matter to the tests
// that use them.
SharedEntries dummy_entries(std::size_t count) {
    std::vector<MenuEntry> entries;
    auto parent = std::make_shared<const fs::path>("/dummy");
    for (std::size_t i = 0; i < count; ++i) entries.push_back(make_shared_entry(parent, std::to_string(i)));
    return make_shared_entries(std::move(entries));
}

// Stores without reading the disk, so the folder need not exist. The write lock is held across the
// whole insertion, and an insertion that takes the cache over its budget also evicts.
void insert(FolderCache& cache, const fs::path& path, std::size_t count) {
    MapsWriter locked = FolderCacheState::maps(cache).write();
    cache.insert_cached_folder(locked, path, dummy_entries(count), {}, {});
}

// Sorted, so that expectations do not depend on the order in which the map yields its slots.
std::vector<std::string> cached_paths(FolderCache& cache) {
    const MapsReader locked = FolderCacheState::maps(cache).read();
    std::vector<std::string> out;
    for (const auto& [key, slot] : locked->slots) out.push_back(key.str());
    std::sort(out.begin(), out.end());
    return out;
}

std::uint64_t total_entries(FolderCache& cache) {
    const MapsReader locked = FolderCacheState::maps(cache).read();
    return locked->total_entries;
}

TEST(FolderCache, ReadThroughStoresOnceAndLookupsShareTheListing) {
    CacheFixture f;
    // The counter is compared with its starting value, not with a fixed number. The one store
    // raises it by one, and the lookups that follow must leave it there.
    const std::uint64_t before = f.generation();
    EXPECT_FALSE(f.cache->lookup_cached_folder(f.box()));

    auto read = f.cache->read_folder_cached(f.box(), foreground_time_limit, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entries->size(), 3u);
    EXPECT_EQ(f.generation(), before + 1);

    // Later askers get the very same vector, under any spelling of the path, without a read.
    auto again = f.cache->cached_or_read_listing(f.box());
    ASSERT_TRUE(again);
    // Compares addresses, not contents: an equal copy would fail, since askers must share one
    // listing.
    EXPECT_EQ(again->get(), read->entries.get());
    auto slashed = f.cache->lookup_cached_folder(fs::path(f.box().native() + "/"));
    ASSERT_TRUE(slashed);
    EXPECT_EQ(slashed->get(), read->entries.get());
    auto job = f.cache->cached_listing_job(f.box());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->entries.get(), read->entries.get());
    EXPECT_EQ(*f.archive_reads, 1);
    EXPECT_EQ(total_entries(*f.cache), 3u);
    EXPECT_EQ(f.generation(), before + 1);
}

TEST(FolderCache, ListingVersionAndChangesSinceCopyOutTheCachedLog) {
    CacheFixture f;
    const fs::path folder = "/t/f";
    EXPECT_FALSE(f.cache->listing_version(folder, dummy_entries(1)));
    EXPECT_FALSE(f.cache->changes_since(folder, 0));

    const SharedEntries entries = dummy_entries(2);
    {
        MapsWriter locked = FolderCacheState::maps(*f.cache).write();
        // The slot is filled by hand instead of through insert(), so that the version and the log
        // are known: version 7, reached by changes based on versions 4, 5 and 6.
        CacheSlot& slot = locked->slots[PathKey(folder)];
        slot.entries = entries;
        slot.version = 7;
        for (std::uint64_t base : {4, 5, 6}) slot.change_log.push_back(EntryChange{base, base, std::nullopt});
    }
    EXPECT_EQ(f.cache->listing_version(folder, entries), 7u);
    EXPECT_FALSE(f.cache->listing_version(folder, dummy_entries(2)));  // equal entries, another listing

    struct Case {
        std::uint64_t since;
        std::optional<std::vector<std::uint64_t>> bases;  // nothing: no answer
    };
    // An answer holds the changes whose base is at or after the asked version. Asking from 5 gives
    // bases 5 and 6, which lead to version 7. Asking from 7 gives an empty list, meaning up to
    // date, which differs from no answer. Version 3 would need a change based on 3, and 9 lies
    // ahead of the listing.
    const std::vector<Case> cases = {
        {7, std::vector<std::uint64_t>{}},
        {5, std::vector<std::uint64_t>{5, 6}},
        {4, std::vector<std::uint64_t>{4, 5, 6}},
        {3, std::nullopt},  // the log no longer reaches back
        {9, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        const auto since = f.cache->changes_since(folder, c.since);
        ASSERT_EQ(since.has_value(), c.bases.has_value());
        if (!since) continue;
        EXPECT_EQ(since->version, 7u);
        std::vector<std::uint64_t> bases;
        for (const EntryChange& change : since->changes) bases.push_back(change.base_version);
        EXPECT_EQ(bases, *c.bases);
    }
}

TEST(FolderCache, FailedReadStoresAndForgetsNothing) {
    CacheFixture f;
    ASSERT_TRUE(f.cache->read_folder_cached(f.box(), foreground_time_limit, false));
    const std::uint64_t before = f.generation();
    auto missing = f.cache->read_folder_cached(f.dir / "missing", foreground_time_limit, false);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().os_error, ENOENT);
    EXPECT_EQ(f.generation(), before);
    EXPECT_EQ(cached_paths(*f.cache), std::vector<std::string>{f.box().string()});
    // A failed read must also clear its bookkeeping. An entry left in shared_reads would be found
    // by the next reader of that folder, although no read is under way.
    const MapsReader locked = FolderCacheState::maps(*f.cache).read();
    EXPECT_TRUE(locked->in_flight.empty());
    EXPECT_TRUE(locked->shared_reads.empty());
}

TEST(FolderCache, ConcurrentReadersOfOneFolderShareOneRead) {
    CacheFixture f;
    f.gate = std::make_shared<Gate>();
    FolderListing first, second;
    std::thread a([&] { first = *f.cache->read_folder_cached(f.box(), foreground_time_limit, false); });
    // The second thread may start only once the first read is at the gate. Otherwise the preload
    // read could come first, and a user's read does not wait for one of those.
    ASSERT_TRUE(f.gate->wait_for_blocked(1));
    // A preload read is content with what the user's read brings.
    std::thread b([&] { second = *f.cache->read_folder_cached(f.box(), preload_time_limit, true); });
    // Releasing the gate before the second reader has joined would let the first read finish
    // early, and the second would then not be waiting on a shared read at all. The count of
    // waiting readers shows that it has joined.
    ASSERT_TRUE(eventually([&] {
        const MapsReader locked = FolderCacheState::maps(*f.cache).read();
        auto it = locked->shared_reads.find(PathKey(f.box()));
        return it != locked->shared_reads.end() && it->second->state.write()->waiting == 1;
    }));
    f.gate->release();
    a.join();
    b.join();
    EXPECT_EQ(*f.archive_reads, 1);
    EXPECT_EQ(first.entries.get(), second.entries.get());
    EXPECT_EQ(f.cache->lookup_cached_folder(f.box())->get(), first.entries.get());
}

TEST(FolderCache, UserReadDoesNotWaitForAPreloadRead) {
    CacheFixture f;
    f.gate = std::make_shared<Gate>();
    std::thread preload([&] { (void)f.cache->read_folder_cached(f.box(), preload_time_limit, true); });
    ASSERT_TRUE(f.gate->wait_for_blocked(1));
    std::thread user([&] { (void)f.cache->read_folder_cached(f.box(), foreground_time_limit, false); });
    // The gate is still closed here, so two blocked callers prove that the user's read started its
    // own archive read while the preload read was held. Had it waited for the preload read, the
    // number would stay at one.
    EXPECT_TRUE(f.gate->wait_for_blocked(2));
    f.gate->release();
    preload.join();
    user.join();
    EXPECT_EQ(*f.archive_reads, 2);
}

TEST(FolderCache, FolderForgottenDuringReadsIsNotStored) {
    CacheFixture f;
    {
        // Two reads under way, one forgetting: neither stores.
        FolderCache::ReadToken one = f.cache->begin_folder_read(f.box());
        FolderCache::ReadToken two = f.cache->begin_folder_read(f.box());
        // The folder is not cached at this point. The call still returns true because reads of it
        // are under way and must be kept from storing. At the end of this test a folder neither
        // cached nor being read gives false.
        EXPECT_TRUE(f.cache->invalidate_cached_folder(f.box()));
        MapsWriter locked = FolderCacheState::maps(*f.cache).write();
        EXPECT_FALSE(one.end(locked));
        EXPECT_FALSE(two.end(locked));
        // The mark left by the forgetting is needed only while a read begun before it is still
        // running. Once both tokens have ended it must be gone, or it would also stop later reads
        // from storing.
        EXPECT_TRUE(locked->changed.empty());
        EXPECT_TRUE(locked->in_flight.empty());
    }
    // A real read overtaken by a forgetting returns its listing unstored; the reader that
    // waited for it reads afresh and stores; a read started after both stores normally.
    f.gate = std::make_shared<Gate>();
    std::thread a([&] { EXPECT_TRUE(f.cache->read_folder_cached(f.box(), foreground_time_limit, false)); });
    ASSERT_TRUE(f.gate->wait_for_blocked(1));
    std::thread b([&] { EXPECT_TRUE(f.cache->read_folder_cached(f.box(), foreground_time_limit, false)); });
    ASSERT_TRUE(eventually([&] {
        const MapsReader locked = FolderCacheState::maps(*f.cache).read();
        auto it = locked->shared_reads.find(PathKey(f.box()));
        return it != locked->shared_reads.end() && it->second->state.write()->waiting == 1;
    }));
    f.cache->forget_folder_tree(f.box());
    f.gate->release();
    a.join();
    b.join();
    // The first read is the one overtaken by the forgetting, the second is made by the reader that
    // had waited for it. Only the second one's listing can be what the lookup below finds.
    EXPECT_EQ(*f.archive_reads, 2);
    EXPECT_TRUE(f.cache->lookup_cached_folder(f.box()));
    EXPECT_FALSE(f.cache->invalidate_cached_folder(f.dir / "never"));
}

std::vector<std::string> names_of(const EntryList& entries) {
    std::vector<std::string> names;
    for (const MenuEntry& entry : entries) names.emplace_back(entry.name.view());
    return names;
}

TEST(FolderCache, AReadBegunUnderOldRulesStoresNothingAndTheReReadWins) {
    // Builds a config change that hides one name in the box. It finds the box beside the root
    // folder, through the root's parent, so c.root must be set before the change is applied.
    const auto hiding = [](const char* name) {
        return [name](Config& c) {
            FolderFilter rule;
            rule.path = c.root.parent_path() / "box.zip";
            rule.hide = {name};
            c.folder_filter.push_back(std::move(rule));
        };
    };
    CacheFixture f(nullptr, hiding("b.txt"));
    // Only the first read of the box waits, like the read a watcher began before the change.
    Gate gate;
    auto calls = std::make_shared<std::atomic<int>>(0);
    f.cache->list_archive_folder = [&gate, calls](const fs::path&, std::string_view, const DesktopPlatform&)
        -> std::expected<std::vector<ArchiveRow>, FolderReadError> {
        // fetch_add returns the old value, so only the first caller sees 0 and waits. The
        // fixture's own gate would hold the re-read too, and that runs on the test's thread, which
        // is the one that later releases the gate.
        if (calls->fetch_add(1) == 0) gate.wait();
        std::vector<ArchiveRow> rows;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) rows.push_back(ArchiveRow{name, false, false, FileTime{}});
        return rows;
    };
    std::vector<std::string> stale;
    const auto read_box = [&] {
        return names_of(*f.cache->read_folder_cached(f.box(), foreground_time_limit, false)->entries);
    };
    std::thread old_read([&] { stale = read_box(); });
    ASSERT_TRUE(gate.wait_for_blocked(1));

    *f.cache->config.write() = config_with([&](Config& c) {
        // This config starts from defaults, so the root has to be set again before the hiding rule
        // derives the box's path from it.
        c.root = f.dir / "root";
        hiding("c.txt")(c);
    });
    // The folder was only being read: it is read again all the same.
    EXPECT_EQ(reload_for_rules_below(f.cache, {f.dir.path()}), std::vector<fs::path>{f.box()});
    const std::vector<std::string> wanted{"a.txt", "b.txt"};
    EXPECT_EQ(names_of(**f.cache->lookup_cached_folder(f.box())), wanted);
    // A reader that comes now does not wait for the old read.
    auto user = std::async(std::launch::async, read_box);
    // The result is only noted here and checked after the release. If the new reader does wait for
    // the old read, opening the gate lets both end, so the test reports a failure instead of
    // hanging.
    const bool user_done = user.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    gate.release();
    old_read.join();
    EXPECT_TRUE(user_done) << "the new reader waited for the read begun under the old rules";
    EXPECT_EQ(user.get(), wanted);

    EXPECT_EQ(stale, (std::vector<std::string>{"a.txt", "c.txt"}));  // its own caller still gets it
    // The old read has finished by now. Its listing, made while "b.txt" was the hidden name, must
    // not have replaced the one made by the re-read.
    EXPECT_EQ(names_of(**f.cache->lookup_cached_folder(f.box())), wanted);
    const MapsReader locked = FolderCacheState::maps(*f.cache).read();
    EXPECT_TRUE(locked->in_flight.empty());
    EXPECT_TRUE(locked->rules_changed.empty());
    EXPECT_TRUE(locked->shared_reads.empty());
}

// A folder with a link whose target lies on a drive that does not answer until released.
struct DeadDriveFixture {
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<ProbeRegistry> registry;
    std::unique_ptr<CacheFixture> f;
    fs::path folder;

    DeadDriveFixture() {
        // The probe function holds its own share of the gate, so the gate lives as long as a probe
        // may still be waiting on it.
        auto held = gate;
        registry = ProbeRegistry::create([held](const fs::path&) {
            held->wait();
            return ProbeAnswer::from_error(std::make_error_code(std::errc::io_error));
        });
        f = std::make_unique<CacheFixture>(registry);
        folder = f->dir / "links";
        fs::create_directory(folder);
        fs::create_symlink("/mnt/dead/film.mkv", folder / "film.mkv");
    }
    // Runs before the members are destroyed, so a probe still held can finish before the registry
    // goes away. A test may have released the gate already, so release() has to accept a second
    // call.
    ~DeadDriveFixture() { gate->release(); }

    std::expected<FolderListing, FolderReadError> read() {
        // The limit is short because the held probe never answers within it: the read has to run
        // into its time-out before it can return.
        return f->cache->read_folder_cached(folder, std::chrono::milliseconds(50), false);
    }
};

TEST(FolderCache, ListingWithUnansweredPathsIsKeptWhileTheDriveIsRechecked) {
    DeadDriveFixture d;
    auto read = d.read();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->entries->size(), 1u);  // the link stays listed
    EXPECT_TRUE(d.registry->is_pending("/mnt/dead"));
    ASSERT_TRUE(d.f->cache->lookup_cached_folder(d.folder));
    const MapsReader locked = FolderCacheState::maps(*d.f->cache).read();
    // The slot remembers the folder of the link's target, not the target itself, as the path that
    // gave no answer.
    EXPECT_EQ(locked->slots.at(PathKey(d.folder)).timed_out, std::vector<fs::path>{"/mnt/dead"});
}

TEST(FolderCache, ListingIsNotKeptWhenTheDriveAnsweredDuringTheRead) {
    DeadDriveFixture d;
    // Between the probe's time-out and the store, the drive answers its re-check.
    d.f->cache->sort_listing = [&d](const Config&, const fs::path&, std::vector<MenuEntry>&) {
        // This hook replaces the sorting, which does no harm with a single entry. Waiting until
        // the path is no longer pending makes sure the answer has arrived before the read goes on
        // to store. The listing was built without that answer, so the caller gets it but the cache
        // does not keep it.
        d.gate->release();
        EXPECT_TRUE(eventually([&] { return !d.registry->is_pending("/mnt/dead"); }));
    };
    auto read = d.read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entries->size(), 1u);
    EXPECT_FALSE(d.f->cache->lookup_cached_folder(d.folder));
}

TEST(FolderCache, EvictionKeepsProtectedAndRecentFolders) {
    CacheFixture f(nullptr, [](Config& c) {
        c.preload_max_entries = 10000;  // budget 20,000 entries
        c.root = "/m";
        c.extra_paths.push_back(ExtraPath{"/x", false, false, false});
        c.other_roots.push_back(OtherRoot{});
        c.other_roots.back().path = "/other";
    });
    f.cache->merged_folders = {"/apps"};
    FolderCache& cache = *f.cache;
    insert(cache, "/m", 3000);
    insert(cache, "/x", 3000);
    insert(cache, "/apps", 3000);
    insert(cache, "/other", 2000);  // another menu's root is not protected
    insert(cache, "/a", 3000);
    insert(cache, "/b", 3000);
    insert(cache, "/c", 3000);
    // Three protected folders of 3,000 make 9,000, and /other with /a, /b and /c adds 11,000.
    // Exactly 20,000 is still within the budget, so nothing has been evicted.
    EXPECT_EQ(total_entries(cache), 20000u);
    EXPECT_EQ(cached_paths(cache).size(), 7u);

    ASSERT_TRUE(cache.lookup_cached_folder("/a/"));  // now the most recently used
    const std::uint64_t before = cache.cache_generation();
    insert(cache, "/d", 1);  // 20,001: down to at most 15,000, least recently used first
    // From 20,001 the oldest unprotected folders go in turn: /other leaves 18,001, /b leaves
    // 15,001, which is still one too many, and /c leaves 12,001. Without the lookup above, /a
    // would have gone before /b.
    EXPECT_EQ(cached_paths(cache), (std::vector<std::string>{"/a", "/apps", "/d", "/m", "/x"}));
    EXPECT_EQ(total_entries(cache), 12001u);
    EXPECT_EQ(cache.cache_generation(), before + 1);  // eviction itself changes nothing visible

    // A listing larger than the whole budget stays; everything unprotected goes.
    insert(cache, "/huge", 25000);
    // 12,001 plus 25,000 is 37,001. Dropping /a and /d leaves 34,000, still over the budget, but
    // what remains is protected or has just been inserted.
    EXPECT_EQ(cached_paths(cache), (std::vector<std::string>{"/apps", "/huge", "/m", "/x"}));
    EXPECT_EQ(total_entries(cache), 34000u);

    // Replacing a slot counts its entries once.
    insert(cache, "/huge", 10);
    EXPECT_EQ(total_entries(cache), 9010u);
}

TEST(FolderCache, ForgettingATreeTakesItsFoldersAndLinks) {
    CacheFixture f;
    FolderCache& cache = *f.cache;
    insert(cache, "/t", 1);
    insert(cache, "/t/s", 1);
    // Shares the letters of "/t" but is not below it. It must survive, which shows that trees are
    // matched by whole path components.
    insert(cache, "/tx", 1);
    {
        auto links = cache.links.write();
        links->canonical_paths[PathKey("/t/s/link")] = "/real";
        links->canonical_paths[PathKey("/tx/link")] = "/real2";
        links->link_entries[PathKey("/t/s")] = {"/t/s/link"};
    }

    // Neither cached nor being read: nothing below it is touched.
    const std::uint64_t before = cache.cache_generation();
    cache.forget_folder_tree("/t/none");
    // Added without its parent "/t/none" being cached. Forgetting "/t/none" therefore still finds
    // nothing to start from, and this folder stays until "/t" is forgotten.
    insert(cache, "/t/none/deep", 1);
    cache.forget_folder_tree("/t/none");
    EXPECT_EQ(cached_paths(cache), (std::vector<std::string>{"/t", "/t/none/deep", "/t/s", "/tx"}));

    cache.forget_folder_tree("/t/");
    EXPECT_EQ(cached_paths(cache), std::vector<std::string>{"/tx"});
    EXPECT_EQ(total_entries(cache), 1u);
    // one insertion; the folder, then the folders below it; one change of the link map
    EXPECT_EQ(cache.cache_generation(), before + 4);
    const auto links = cache.links.read();
    EXPECT_EQ(links->canonical_paths.size(), 1u);
    EXPECT_TRUE(links->link_entries.empty());
}

TEST(FolderCache, ReadsTakeTheUsersOrderFromTheCache) {
    struct Case {
        SortMode mode;
        bool manual;
        std::vector<std::string> want;
    };
    // With the manual order, the listed names come first and "b.txt", which is not in the list,
    // follows. By usage, "b.txt" leads with its count of 5, and the two uncounted names keep their
    // order by name.
    const Case cases[] = {
        {SortMode::type_and_name, false, {"a.txt", "b.txt", "c.txt"}},
        {SortMode::type_and_name, true, {"c.txt", "a.txt", "b.txt"}},
        {SortMode::usage, false, {"b.txt", "a.txt", "c.txt"}},
    };
    for (const auto& c : cases) {
        CacheFixture f(nullptr, [&](Config& config) {
            config.sort = c.mode;
            config.manual_order = c.manual;
        });
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) write_file(f.dir / "f" / name, "x");
        f.cache->manual_orders.write()->orders[PathKey(f.dir / "f")] = {"c.txt", "a.txt"};
        (*f.cache->usage_counts.write())[PathKey(f.dir / "f" / "b.txt")] = 5;
        auto read = f.cache->read_folder_cached(f.dir / "f", foreground_time_limit, false);
        ASSERT_TRUE(read);
        std::vector<std::string> got;
        for (const auto& e : *read->entries) got.emplace_back(e.name.view());
        EXPECT_EQ(got, c.want) << static_cast<int>(c.mode) << " manual " << c.manual;
    }
}

TEST(FolderCache, ReloadKeepsAnEqualListingAndReplacesAChangedOne) {
    CacheFixture f;
    write_file(f.dir / "r" / "a.txt", "x");
    auto first = f.cache->read_folder_cached(f.dir / "r", foreground_time_limit, false);
    ASSERT_TRUE(first);
    const std::uint64_t before = f.generation();

    // False means that nothing changed. The old vector stays in place, so holders of it still
    // share the cached listing, and the generation does not move.
    EXPECT_FALSE(reload_folder(*f.cache, f.dir / "r"));
    EXPECT_EQ(f.cache->lookup_cached_folder(f.dir / "r")->get(), first->entries.get());
    EXPECT_EQ(f.generation(), before);

    write_file(f.dir / "r" / "b.txt", "x");
    EXPECT_TRUE(reload_folder(*f.cache, f.dir / "r"));
    EXPECT_EQ(f.cache->lookup_cached_folder(f.dir / "r")->get()->size(), 2u);

    fs::remove_all(f.dir / "r");
    // A folder that has vanished counts as a change: the reload returns true and its slot is
    // dropped.
    EXPECT_TRUE(reload_folder(*f.cache, f.dir / "r"));
    EXPECT_FALSE(f.cache->lookup_cached_folder(f.dir / "r"));
}

TEST(FolderCache, EntryHasPath) {
    // This entry keeps its folder and name apart, while the boxed one is given its full path. The
    // comparison must give the same answers for both forms, and doubled or trailing slashes must
    // not matter.
    const MenuEntry shared = make_shared_entry(std::make_shared<const fs::path>("/a/b"), "c.txt");
    const MenuEntry boxed = make_boxed_entry("/a/b/c.txt", "c.txt");
    const std::pair<const char*, bool> cases[] = {
        {"/a/b/c.txt", true}, {"/a//b/c.txt/", true}, {"/a/b/d.txt", false}, {"/a/c.txt", false},
        {"/a/b/..", false},   {"/", false},           {"c.txt", false},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(entry_has_path(shared, path), want) << path;
    EXPECT_TRUE(entry_has_path(boxed, "/a//b/c.txt"));
    EXPECT_FALSE(entry_has_path(boxed, "/a/b"));
}

TEST(FolderCache, KnownLinksRewritePathsWithoutTouchingFiles) {
    CacheFixture f;
    {
        auto links = f.cache->links.write();
        links->canonical_paths[PathKey("/home/u/link")] = "/data/real";
        links->canonical_paths[PathKey("/data/real/inner")] = "/elsewhere";
        links->canonical_paths[PathKey("/loop/a")] = "/loop/b";
        links->canonical_paths[PathKey("/loop/b")] = "/loop/a";
    }
    // None of these links exists on disk, so the results can come only from the map. The third
    // case goes from /home/u/link/inner/z to /data/real/inner/z and then to /elsewhere/z. The loop
    // ends where it began because sixteen is even; an odd limit would give /loop/b.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/link", "/data/real"},
        {"/home/u/link/x/y", "/data/real/x/y"},
        {"/home/u/link/inner/z", "/elsewhere/z"},  // rewritten twice
        {"/home/u/linked", "/home/u/linked"},
        {"/loop/a", "/loop/a"},  // sixteen rewrites, then it stops
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(resolve_known_links(*f.cache, path), fs::path(want)) << path;
}

TEST(FolderCache, ApplicationFoldersFromTheEnvironment) {
    {
        test::ScopedEnv data_home("XDG_DATA_HOME", "/h/data");
        test::ScopedEnv dirs("XDG_DATA_DIRS", "/usr/share:relative:/usr/share/:/opt/share");
        // The data home comes first, then the data folders in their given order. The relative one
        // is skipped, and "/usr/share/" repeats "/usr/share", so it is listed once.
        EXPECT_EQ(application_folders_from_env(),
                  (std::vector<fs::path>{"/h/data/applications", "/usr/share/applications", "/opt/share/applications"}));
    }
    test::ScopedEnv data_home("XDG_DATA_HOME", std::nullopt);
    test::ScopedEnv dirs("XDG_DATA_DIRS", std::nullopt);
    test::ScopedEnv home("HOME", "/home/u");
    // With both variables unset, the data home falls back to .local/share under HOME, and the data
    // folders to /usr/local/share and /usr/share.
    const std::vector<fs::path> from_home{"/home/u/.local/share/applications", "/usr/local/share/applications",
                                          "/usr/share/applications"};
    EXPECT_EQ(application_folders_from_env(), from_home);
    // A relative data home would name a folder under wherever the program was started from.
    test::ScopedEnv relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(application_folders_from_env(), from_home);
}

}  // namespace
}  // namespace kvn
