/*
 * Checks that cached folder listings keep step with what decides their order and content: manual
 * order lists, use counts, folder rules and the sort mode. The usual path of a cache test is to
 * build an OrderFixture over a temporary folder, put files on disk, read a folder so that its
 * listing is cached, change something and look at the cache without reading again. A test that
 * starts with stored lists writes the order file before it calls load(). The last tests need no
 * cache: they check where a new entry belongs in a sorted listing, in the end against a full sort.
 */
#include "cache/cache_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"
#include "cache/folder_reload.h"
#include "config/config.h"
#include "config/save_queue.h"
#include "fake_platform.h"
#include "probe_test_support.h"
#include "sort/menu_order.h"
#include "sort/order_file.h"
#include "sort/order_stores.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;
using Names = std::vector<std::string>;
using Paths = std::vector<fs::path>;

// A real cache whose menu folder "m" keeps its order file, with the central files beside a
// config.toml in "config", loaded as at start.
struct OrderFixture {
    // Declared before the cache and so destroyed after it, as members go in reverse order: the
    // fixture lets go of the cache while the folder still exists.
    TempDir dir{"kvn-cache-order"};
    std::shared_ptr<FolderCache> cache;

    // The change runs after the defaults are set and before the config becomes const, so a test
    // can override them, as the usage tests do with the sort mode. The order stores are not loaded
    // here.
    explicit OrderFixture(const std::function<void(Config&)>& change = [](Config&) {}) {
        fs::create_directories(dir / "m");
        fs::create_directories(dir / "config");
        Config config;
        config.hidden_files = HiddenFiles::hide;
        config.root = dir / "m";
        config.manual_order = true;
        config.order_in_menu_folder = true;
        change(config);
        FolderCacheSetup setup;
        setup.platform = std::make_shared<test::FakePlatform>();
        setup.config = std::make_shared<const Config>(std::move(config));
        cache = FolderCache::create(std::move(setup));
    }
    // The destructor body runs before the members are destroyed, so a save of use counts is waited
    // for while the temporary folder is still there.
    ~OrderFixture() { wait_for_pending_save(usage_store()); }

    // The empty case is split off because appending an empty path adds a trailing separator, which
    // would give "m/" and not "m".
    fs::path m(const std::string& rest = "") const { return rest.empty() ? dir / "m" : dir / "m" / rest; }
    fs::path order_file() const { return m() / order_file_name; }
    fs::path order_store() const { return dir / "config" / "reihenfolge.toml"; }
    fs::path usage_store() const { return dir / "config" / "haeufigkeit.toml"; }
    void load() { load_order_stores(*cache, dir / "config" / "config.toml"); }

    // The folder need not exist yet: tests pass m/f right after the fixture is built, which itself
    // creates only m and config.
    void files(const fs::path& folder, std::initializer_list<const char*> names) {
        for (const char* name : names) write_file(folder / name, "x");
    }
    // Goes through the cache, so a successful call leaves the listing cached. A failure is
    // recorded without ending the test.
    SharedEntries read(const fs::path& folder) {
        auto listing = cache->read_folder_cached(folder, foreground_time_limit, false);
        EXPECT_TRUE(listing) << folder;
        return listing ? listing->entries : SharedEntries{};
    }
    // Looks the folder up without reading it, so the check itself cannot fill the cache. The
    // marker tells a folder that is not cached from one cached with no entries, which gives an
    // empty list.
    Names cached_names(const fs::path& folder) {
        auto entries = cache->lookup_cached_folder(folder);
        if (!entries) return {"<not cached>"};
        Names names;
        for (const MenuEntry& entry : **entries) names.emplace_back(entry.name.view());
        return names;
    }
    ManualOrders orders() {
        return cache->manual_orders.read()->orders;
    }
};

TEST(CacheOrder, OrderAndUsageChangesReSortTheCachedListing) {
    struct Case {
        const char* name;
        SortMode mode;
        std::function<void(OrderFixture&)> change;
        Names want;
    };
    // A manual order need not name every file: with c and a listed, b follows behind them.
    const Case cases[] = {
        {"manual order stored", SortMode::type_and_name,
         [](OrderFixture& f) { ASSERT_TRUE(store_manual_order(*f.cache, f.m("f"), {"c.txt", "a.txt"})); },
         {"c.txt", "a.txt", "b.txt"}},
        {"use counted", SortMode::usage,
         [](OrderFixture& f) {
             // One use for b and two for c against none for a give c, b, a in the usage sort.
             count_use(*f.cache, f.m("f/b.txt"));
             count_use(*f.cache, f.m("f/c.txt"));
             count_use(*f.cache, f.m("f/c.txt"));
         },
         {"c.txt", "b.txt", "a.txt"}},
        {"use counted, sorted by name", SortMode::type_and_name,
         [](OrderFixture& f) { count_use(*f.cache, f.m("f/c.txt")); }, {"a.txt", "b.txt", "c.txt"}},
    };
    for (const Case& c : cases) {
        OrderFixture f([&](Config& config) { config.sort = c.mode; });
        f.load();
        f.files(f.m("f"), {"b.txt", "a.txt", "c.txt"});
        // Holding the first listing keeps it alive, so its address cannot be reused and the
        // pointer comparison below is sure to show a new object.
        const SharedEntries before = f.read(f.m("f"));
        const std::uint64_t generation = f.cache->cache_generation();
        c.change(f);
        EXPECT_EQ(f.cached_names(f.m("f")), c.want) << c.name;
        // A new listing, so open levels notice; the one handed out earlier is untouched.
        EXPECT_NE(f.cache->lookup_cached_folder(f.m("f"))->get(), before.get()) << c.name;
        EXPECT_GT(f.cache->cache_generation(), generation) << c.name;
        // In both modes a.txt comes first before the change, as no use is counted yet. A sort done
        // in place would have put c.txt here in the first two cases.
        EXPECT_EQ((*before)[0].name, "a.txt") << c.name;
    }
}

// A re-sort must neither read in a folder that has no cached listing nor raise the generation for
// it.
TEST(CacheOrder, ReSortOfAFolderNotCachedDoesNothing) {
    OrderFixture f;
    const std::uint64_t generation = f.cache->cache_generation();
    resort_cached_folder(*f.cache, f.m("nowhere"));
    EXPECT_EQ(f.cache->cache_generation(), generation);
    EXPECT_EQ(f.cached_names(f.m("nowhere")), Names{"<not cached>"});
}

TEST(CacheOrder, ReSortLosesToAListingStoredWhileItSorted) {
    OrderFixture f([](Config& config) { config.sort = SortMode::usage; });
    f.files(f.m("f"), {"a.txt", "b.txt"});
    f.read(f.m("f"));
    std::vector<MenuEntry> replacing;
    // The file new.txt is not on disk, so a listing that holds it can only be the one inserted
    // here, not a fresh read or a re-sort of a and b.
    replacing.push_back(make_shared_entry(std::make_shared<const fs::path>(f.m("f")), "new.txt"));
    const SharedEntries replacement = make_shared_entries(std::move(replacing));

    std::thread resort;
    {
        // The re-sort takes its copy, then waits here for the counts. (Taking maps under the
        // counts' lock is safe only because the re-sort holds no cache lock while it waits.)
        (*f.cache->usage_counts.write())[PathKey(f.m("f/b.txt"))] = 3;
        // Taken before the thread starts: read later, it could already include the re-sort's own
        // access, and the wait below would look for a further one.
        const std::uint64_t stamps = FolderCacheState::access_counter(*f.cache).load();
        resort = std::thread([&] { resort_cached_folder(*f.cache, f.m("f")); });
        ASSERT_TRUE(test::eventually([&] { return FolderCacheState::access_counter(*f.cache).load() > stamps; }));
        // The insert is handed this writer, so the caller holds the maps across the call and lets
        // them go at the end of the block.
        MapsWriter locked = FolderCacheState::maps(*f.cache).write();
        f.cache->insert_cached_folder(locked, f.m("f"), replacement, {}, {});
    }
    // Joined after the block, when the maps writer is gone: a re-sort that still needs the maps
    // could not finish while this thread held them.
    resort.join();
    // Compares the listing object itself, so a copy with equal names would fail too.
    EXPECT_EQ(f.cache->lookup_cached_folder(f.m("f"))->get(), replacement.get());
}

// The result has two layers: the outer one says whether the reset worked, the inner bool whether
// there was a list to remove. Having none is a success with false, and no order file may be
// created for it.
TEST(CacheOrder, ResetOfAFolderWithoutManualOrderWritesNothing) {
    OrderFixture f;
    f.load();
    auto reset = reset_manual_order(*f.cache, f.m("f"));
    ASSERT_TRUE(reset);
    EXPECT_FALSE(*reset);
    EXPECT_FALSE(fs::exists(f.order_file()));
    EXPECT_FALSE(fs::exists(f.order_store()));
}

TEST(CacheOrder, ResetRewritesTheFilesAndReSortsTheCachedListing) {
    OrderFixture f;
    f.files(f.m("f"), {"a.txt", "b.txt", "c.txt"});
    // The version key is no folder list. It is here to show that the rewrite keeps it.
    write_file(f.order_file(), "\"\" = [\"f\"]\nf = [\"c.txt\", \"b.txt\"]\nversion = 3\n");
    f.load();
    f.read(f.m("f"));
    ASSERT_EQ(f.cached_names(f.m("f")), (Names{"c.txt", "a.txt", "b.txt"}));

    // The trailing slash must make no difference: m/f/ has to reach the list and the cached
    // listing of m/f.
    auto reset = reset_manual_order(*f.cache, f.m("f/"));
    ASSERT_TRUE(reset);
    EXPECT_TRUE(*reset);
    EXPECT_EQ(f.cached_names(f.m("f")), (Names{"a.txt", "b.txt", "c.txt"}));
    // The menu folder's other list and the entry it keeps for others stay.
    EXPECT_EQ(read_file(f.order_file()), "\"\" = [\"f\"]\nversion = 3\n");
    // The central file names folders by full path, so the menu folder's own list stands under the
    // path of m.
    EXPECT_EQ(read_file(f.order_store()), "\"" + f.m().string() + "\" = [\"f\"]\n");
    EXPECT_EQ(f.orders().size(), 1u);
}

TEST(CacheOrder, ResetReportsAnUnreadableOrderFileAndStillWritesTheCentralFile) {
    OrderFixture f;
    f.load();
    ASSERT_TRUE(store_manual_order(*f.cache, f.m("f"), {"b.txt"}));
    // The file has to go first, as a directory cannot be created where a regular file stands.
    fs::remove(f.order_file());
    fs::create_directory(f.order_file());  // cannot be read as a file
    auto reset = reset_manual_order(*f.cache, f.m("f"));
    // One bad file must not stop the rest: the result is an error, and yet the list is gone from
    // memory below.
    EXPECT_FALSE(reset);
    EXPECT_TRUE(fs::is_directory(f.order_file()));
    EXPECT_EQ(read_file(f.order_store()), "");
    EXPECT_TRUE(f.orders().empty());
}

TEST(CacheOrder, ReloadOfOrderFilesTakesOutsideChangesAndForgetsTheirListings) {
    OrderFixture f;
    f.files(f.m("f"), {"a.txt", "b.txt"});
    f.files(f.m("g"), {"a.txt", "b.txt"});
    f.files(f.m("h"), {"a.txt", "b.txt"});
    write_file(f.order_file(), "f = [\"b.txt\", \"a.txt\"]\ng = [\"b.txt\", \"a.txt\"]\n");
    f.load();
    // The folder h has no list yet but is cached too, so the list it gains later meets an outdated
    // listing that has to go.
    for (const char* folder : {"f", "g", "h"}) f.read(f.m(folder));
    EXPECT_EQ(reload_order_files(*f.cache), Paths{});  // nothing changed on disk
    EXPECT_EQ(f.cached_names(f.m("g")), (Names{"b.txt", "a.txt"}));

    // Another program (or a missed event): f's list dropped, g unchanged, h new.
    write_file(f.order_file(), "g = [\"b.txt\", \"a.txt\"]\nh = [\"b.txt\", \"a.txt\"]\nversion = 1\n");
    // Only folders whose list differs from the one in memory are returned and dropped from the
    // cache: f lost its list, h gained one, g has the same as before.
    const Paths changed = reload_order_files(*f.cache);
    EXPECT_EQ(changed, (Paths{f.m("f"), f.m("h")}));
    EXPECT_EQ(f.cached_names(f.m("f")), Names{"<not cached>"});
    EXPECT_EQ(f.cached_names(f.m("g")), (Names{"b.txt", "a.txt"}));
    EXPECT_EQ(f.cached_names(f.m("h")), Names{"<not cached>"});
    // The reload does not build the dropped listings again. The next read does, and then f falls
    // back to a, b while h takes b, a.
    f.read(f.m("f"));
    f.read(f.m("h"));
    EXPECT_EQ(f.cached_names(f.m("f")), (Names{"a.txt", "b.txt"}));
    EXPECT_EQ(f.cached_names(f.m("h")), (Names{"b.txt", "a.txt"}));

    // A file that went missing takes nothing away.
    fs::remove(f.order_file());
    EXPECT_EQ(reload_order_files(*f.cache), Paths{});
    // The lists of g and h stay in memory. Had the missing file been taken for an empty one, both
    // would be gone.
    EXPECT_EQ(f.orders().size(), 2u);
}

TEST(CacheOrder, ReplacedFolderRulesReachEveryConfigurationAndForgetTheFolder) {
    OrderFixture f;
    const fs::path other = f.dir / "other";
    {
        // The second menu gets a config object of its own while the first shares the current one,
        // and the rule has to reach both.
        auto menu = std::make_shared<Config>(*f.cache->current_config());
        *f.cache->menu_configs.write() = {MenuRootConfig{f.m(), f.cache->current_config()}, MenuRootConfig{other, menu}};
    }
    f.files(f.m("f"), {"a.txt", "b.txt"});
    f.files(other, {"a.txt"});
    f.read(f.m("f"));
    f.read(other);

    FolderFilter rule;
    rule.path = f.m("f");
    rule.hide = {"b.txt"};
    replace_folder_rules(*f.cache, {rule}, f.m());
    EXPECT_EQ(f.cache->current_config()->folder_filter.size(), 1u);
    {
        const auto menus = f.cache->menu_configs.read();
        // Compares pointers: the current config is replaced by a new object, and a menu that
        // shared the old one must share the new one.
        EXPECT_EQ((*menus)[0].config, f.cache->current_config());
        EXPECT_EQ((*menus)[1].config->folder_filter.size(), 1u);
    }
    EXPECT_EQ(f.cached_names(f.m("f")), Names{"<not cached>"});
    // The rule names another folder, so this listing stays cached.
    EXPECT_EQ(f.cached_names(other), Names{"a.txt"});
    // The file b.txt is still on disk; the rule takes effect with this new read.
    f.read(f.m("f"));
    EXPECT_EQ(f.cached_names(f.m("f")), Names{"a.txt"});
}

TEST(CacheOrder, CachedWebLinksBelowTheGivenFolders) {
    OrderFixture f;
    // The ending is matched in upper or lower case, so two.WEBLOC counts as a link and text.txt
    // does not.
    f.files(f.m("a"), {"one.url", "two.WEBLOC", "text.txt"});
    f.files(f.m("b"), {"three.url"});
    f.read(f.m("a"));
    f.read(f.m("b"));
    std::vector<MenuEntry> flagged;
    // The folder a/c exists only in the cache, which shows that the links come from cached
    // listings and not from the disk.
    auto parent = std::make_shared<const fs::path>(f.m("a/c"));
    for (const char* name : {"search.url", "sample.url", "kept.url"}) {
        MenuEntry entry = make_shared_entry(parent, name);
        entry.extension = "url";
        flagged.push_back(std::move(entry));
    }
    // Entries with either of these flags are passed over, so of the three only kept.url comes out.
    flagged[0].only_in_search = 1;
    flagged[1].sample = 1;
    {
        MapsWriter locked = FolderCacheState::maps(*f.cache).write();
        f.cache->insert_cached_folder(locked, f.m("a/c"), make_shared_entries(std::move(flagged)), {}, {});
    }
    struct Case {
        Paths folders;
        Paths want;
    };
    // A given folder stands for itself and the cached folders below it, so a also yields the link
    // in a/c. The folder m was never read itself, and still those below it are found.
    const Case cases[] = {
        {{f.m("a")}, {f.m("a/c/kept.url"), f.m("a/one.url"), f.m("a/two.WEBLOC")}},
        {{f.m("b"), f.m("a/c")}, {f.m("a/c/kept.url"), f.m("b/three.url")}},
        {{f.m()}, {f.m("a/c/kept.url"), f.m("a/one.url"), f.m("a/two.WEBLOC"), f.m("b/three.url")}},
        {{f.dir / "elsewhere"}, {}},
    };
    for (const Case& c : cases) {
        // Made before the walker that is built on it, and so destroyed after it.
        const MapsReader locked = FolderCacheState::maps(*f.cache).read();
        CachedWebLinks links(locked, c.folders);
        Paths got;
        while (auto link = links.next_cached_web_link()) got.push_back(*link);
        // Sorted so that the test does not depend on the order of the walk; the expected lists are
        // in path order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.want) << c.folders.front();
    }
}

// Builds an entry without touching the disk. The default time stands for no time, which the date
// sort puts last.
MenuEntry named(const std::string& name, FileTime time = {}, DisplayKind kind = DisplayKind::file) {
    static const auto parent = std::make_shared<const fs::path>("/f");
    MenuEntry entry = make_shared_entry(parent, name);
    entry.extension = lowercase_extension(name);
    entry.mtime = time;
    entry.kind = kind;
    return entry;
}

std::size_t insert_position(const std::vector<MenuEntry>& listing, const MenuEntry& added, SortMode mode) {
    return sorted_insert_position(std::span<const MenuEntry>(listing), added, mode);
}

TEST(CacheOrder, InsertPositionEdges) {
    const std::vector<MenuEntry> names{named("a.txt"), named("b.txt"), named("c.txt")};
    EXPECT_EQ(insert_position({}, named("x"), SortMode::type_and_name), 0u);
    EXPECT_EQ(insert_position(names, named("c.txt"), SortMode::type_and_name), 3u);  // behind its equal
    EXPECT_EQ(insert_position(names, named("0.txt"), SortMode::type_and_name), 0u);
    EXPECT_EQ(insert_position(names, named("b.txt"), SortMode::type_and_name), 2u);
    // A date sort runs from newest to oldest, here 300, 200, 100.
    const std::vector<MenuEntry> dated{named("a", FileTime{300, 0}), named("b", FileTime{200, 0}),
                                       named("c", FileTime{100, 5})};
    EXPECT_EQ(insert_position(dated, named("new"), SortMode::date), 3u);  // no time: last
    EXPECT_EQ(insert_position(dated, named("z", FileTime{400, 0}), SortMode::date), 0u);
    // The time equals that of b, so the name decides: a goes before b but behind the entry dated
    // 300, at position 1.
    EXPECT_EQ(insert_position(dated, named("a", FileTime{200, 0}), SortMode::date), 1u);
}

// The place found is where a stable sort of the listing with the new entry appended puts it,
// so behind every entry that sorts equal to it.
TEST(CacheOrder, InsertPositionAgreesWithTheSortInEveryMode) {
    const SortMode modes[] = {SortMode::type_and_name,  SortMode::type_and_date, SortMode::extension_and_name,
                              SortMode::files_and_name, SortMode::files_and_date, SortMode::name,
                              SortMode::date,           SortMode::usage};
    // The fixed seed gives the same sequence on each run, so a mismatch can be repeated.
    std::mt19937 random(7);
    // Few names make equal entries frequent, where a wrong position would show. They also mix
    // upper and lower case, numbers such as a9 and a10, a letter outside ASCII and double endings.
    const char* stems[] = {"a", "B", "a10", "a9", "ä", "file", "file.txt", "x.tar.gz", "Z.url", "file2"};
    auto some_entry = [&] {
        const std::string name = stems[random() % std::size(stems)];
        // About one entry in four has no time and the others get 0, 1 or 2, so equal dates are
        // common too.
        const FileTime time = random() % 4 == 0 ? FileTime{} : FileTime{static_cast<std::int64_t>(random() % 3), 0};
        return named(name, time, random() % 3 == 0 ? DisplayKind::folder : DisplayKind::file);
    };
    for (SortMode mode : modes) {
        for (int round = 0; round < 200; ++round) {
            std::vector<MenuEntry> listing;
            // Gives 0 to 11 entries, so an empty listing can come up as well.
            for (std::size_t i = random() % 12; i > 0; --i) listing.push_back(some_entry());
            // The search for a position needs a listing already sorted in the same mode.
            sort_entries_by_key(std::span<MenuEntry>(listing), mode);
            MenuEntry added = some_entry();
            added.own_icon_flag = 1;  // tells the new entry apart without changing its order
            std::vector<MenuEntry> all = listing;
            all.push_back(added);
            sort_entries_by_key(std::span<MenuEntry>(all), mode);
            // The flag finds the added entry even among others of equal name and time. With a, B,
            // B in the listing and another B added, its index is 3.
            const auto at = std::find_if(all.begin(), all.end(), [](const MenuEntry& e) { return e.own_icon_flag == 1; });
            ASSERT_EQ(insert_position(listing, added, mode), static_cast<std::size_t>(at - all.begin()))
                << static_cast<int>(mode) << " " << added.name;
        }
    }
}

}  // namespace
}  // namespace kvn
