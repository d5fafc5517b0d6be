#include "cache/entry_update.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "cache/insert_position.h"
#include "sort/menu_order.h"
#include "watch_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::WatchCacheFixture;
using test::write_file;

// Replacing an entry where it stands must give what taking it out and putting the new one
// in at its sorted place gives.
TEST(PatchListing, ReplacingAgreesWithRemovingAndInserting) {
    std::mt19937 random(11);
    const auto parent = std::make_shared<const fs::path>("/m");
    auto random_entry = [&] {
        MenuEntry e = make_shared_entry(parent, "n" + std::to_string(random() % 30));
        e.kind = random() % 3 == 0 ? DisplayKind::folder : DisplayKind::file;
        e.mtime = FileTime{static_cast<std::int64_t>(random() % 4), 0};
        return e;
    };
    for (SortMode mode : {SortMode::type_and_name, SortMode::date, SortMode::files_and_date}) {
        for (int round = 0; round < 300; ++round) {
            std::vector<MenuEntry> listing;
            const std::size_t count = 1 + random() % 25;
            for (std::size_t i = 0; i < count; ++i) listing.push_back(random_entry());
            sort_entries_by_key(listing, mode);
            const std::size_t old_at = random() % count;
            MenuEntry added = random_entry();
            added.name = listing[old_at].name;

            std::vector<MenuEntry> expected = listing;
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(old_at));
            const std::size_t place = sorted_insert_position(expected, added, mode);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place), added);

            const ListingPatch patch = patch_listing(listing, old_at, added, mode, {});
            EXPECT_EQ(patch.removed_at, old_at);
            ASSERT_EQ(patch.inserted_at, place);
            ASSERT_TRUE(std::equal(listing.begin(), listing.end(), expected.begin(), expected.end(), same_entry));
        }
    }
}

struct EntryUpdate : ::testing::Test {
    WatchCacheFixture fx;
    fs::path m = fx / "m";

    void SetUp() override {
        fs::create_directories(m);
        for (const char* name : {"b.txt", "d.txt", "f.txt"}) write_file(m / name, "x");
        ASSERT_TRUE(fx.cache_folder(m));
    }
};

TEST_F(EntryUpdate, NewFileGoesToItsSortedPlace) {
    const std::uint64_t total = fx.total_entries();
    const std::uint64_t version = fx.slot(m)->version;
    write_file(m / "c.txt", "x");

    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "c.txt"));
    auto slot = fx.slot(m);
    EXPECT_EQ(fx.names(m), (std::vector<std::string>{"b.txt", "c.txt", "d.txt", "f.txt"}));
    ASSERT_EQ(slot->change_log.size(), 1u);
    const EntryChange& change = slot->change_log.back();
    EXPECT_EQ(change.base_version, version);
    EXPECT_FALSE(change.removed_at);
    ASSERT_TRUE(change.inserted);
    EXPECT_EQ(change.inserted->inserted_at, 1u);
    EXPECT_EQ(change.inserted->entry.name, "c.txt");
    EXPECT_EQ(fx.total_entries(), total + 1);
    EXPECT_EQ(slot->version, fx.change_counter());
    EXPECT_TRUE(fx.cached_matches_disk(m));

    // The new entry's folder path is a path of its own, equal to that of the others.
    const auto& entries = *slot->entries;
    EXPECT_NE(entries[1].parent, entries[0].parent);
    EXPECT_EQ(*entries[1].parent, *entries[0].parent);
}

TEST_F(EntryUpdate, DeletedFileAndRename) {
    fs::remove(m / "d.txt");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "d.txt"));
    auto change = fx.slot(m)->change_log.back();
    EXPECT_EQ(change.removed_at, 1u);
    EXPECT_FALSE(change.inserted);
    EXPECT_EQ(fx.names(m), (std::vector<std::string>{"b.txt", "f.txt"}));

    // A rename comes as the old path and then the new one.
    fs::rename(m / "b.txt", m / "z.txt");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "b.txt"));
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "z.txt"));
    auto log = fx.slot(m)->change_log;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].removed_at, 0u);
    EXPECT_FALSE(log[1].inserted);
    EXPECT_FALSE(log[2].removed_at);
    ASSERT_TRUE(log[2].inserted);
    EXPECT_EQ(log[2].inserted->inserted_at, 1u);
    EXPECT_EQ(log[2].base_version, log[1].base_version + 1);
    EXPECT_TRUE(fx.cached_matches_disk(m));
}

TEST_F(EntryUpdate, NothingChangesWhenTheEntryStaysTheSame) {
    write_file(m / ".hidden", "x");  // hidden_files is hide
    const std::uint64_t counter = fx.change_counter();
    const auto before = fx.slot(m);
    for (const char* name : {"d.txt", ".hidden", "never-there"}) {
        EXPECT_TRUE(update_cached_entry(*fx.cache, m / name)) << name;
    }
    const auto after = fx.slot(m);
    EXPECT_EQ(after->version, before->version);
    EXPECT_EQ(after->entries, before->entries);
    EXPECT_TRUE(after->change_log.empty());
    EXPECT_EQ(fx.change_counter(), counter);
}

TEST_F(EntryUpdate, HoldersKeepTheListingTheyHave) {
    const SharedEntries held = *fx.cache->lookup_cached_folder(m);
    write_file(m / "a.txt", "x");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "a.txt"));
    EXPECT_EQ(held->size(), 3u);
    EXPECT_NE(fx.slot(m)->entries, held);
    EXPECT_EQ(fx.names(m).front(), "a.txt");

    // With nobody else holding it, the listing is changed where it is.
    const auto* vector_before = fx.slot(m)->entries.get();
    write_file(m / "e.txt", "x");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "e.txt"));
    EXPECT_EQ(fx.slot(m)->entries.get(), vector_before);
}

TEST_F(EntryUpdate, ChangeLogKeepsTheLast64) {
    for (int i = 0; i < 65; ++i) {
        const fs::path file = m / ("n" + std::to_string(i));
        write_file(file, "x");
        ASSERT_TRUE(update_cached_entry(*fx.cache, file));
    }
    auto slot = fx.slot(m);
    ASSERT_EQ(slot->change_log.size(), 64u);
    EXPECT_EQ(slot->change_log.front().inserted->entry.name, "n1");
    EXPECT_EQ(slot->change_log.back().inserted->entry.name, "n64");
    EXPECT_TRUE(fx.cached_matches_disk(m));
}

TEST_F(EntryUpdate, ManualOrderSortsTheWholeFolderAgain) {
    {
        std::unique_lock lock(fx.cache->manual_orders.lock);
        fx.cache->manual_orders.orders[PathKey(m)] = {"f.txt", "new.txt", "b.txt"};
    }
    write_file(m / "a.txt", "x");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "a.txt"));  // a record first, then the sort
    write_file(m / "new.txt", "x");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "new.txt"));
    EXPECT_TRUE(fx.slot(m)->change_log.empty());
    // The order a full read with the same manual order gives.
    auto read = read_folder_entries(*fx.cache, m, std::chrono::seconds(2), false);
    ASSERT_TRUE(read);
    std::vector<std::string> expected;
    for (const auto& e : read->entries) expected.push_back(e.name);
    EXPECT_EQ(fx.names(m), expected);
    EXPECT_NE(expected, (std::vector<std::string>{"a.txt", "b.txt", "d.txt", "f.txt", "new.txt"}));
}

TEST_F(EntryUpdate, DeclinesWhatOnlyAFullReadCanTell) {
    WatchCacheFixture gitignored([](Config& c) { c.hide_gitignored = true; });
    const fs::path g = gitignored / "g";
    fs::create_directories(g);
    ASSERT_TRUE(gitignored.cache_folder(g));

    const fs::path box = fx / "box.zip";
    write_file(box, "");
    {
        std::unique_lock lock(fx.cache->maps_lock);
        fx.cache->insert_cached_folder(fx.cache->maps, box / "inner", std::make_shared<std::vector<MenuEntry>>(), {},
                                       {});
    }
    fs::create_directories(fx / "uncached");
    write_file(fx / "uncached/a", "x");

    EXPECT_FALSE(update_cached_entry(*fx.cache, m / "desktop.ini"));
    EXPECT_FALSE(update_cached_entry(*gitignored.cache, g / ".gitignore"));
    EXPECT_TRUE(update_cached_entry(*fx.cache, m / ".gitignore"));  // not hiding ignored items
    EXPECT_FALSE(update_cached_entry(*fx.cache, box / "inner/a.txt"));
    EXPECT_FALSE(update_cached_entry(*fx.cache, fx / "uncached/a"));
    EXPECT_FALSE(update_cached_entry(*fx.cache, m / ".."));
    EXPECT_FALSE(update_cached_entry(*fx.cache, fs::path("/")));

    auto token = fx.cache->begin_folder_read(m);  // a read of m under way
    EXPECT_FALSE(update_cached_entry(*fx.cache, m / "b.txt"));
}

TEST_F(EntryUpdate, LinkedFolderEntersAndLeavesTheLinkMaps) {
    fs::create_directories(fx / "target");
    fs::create_directory_symlink(fx / "target", m / "link");
    auto link_state = [&] {
        std::shared_lock lock(fx.cache->links.lock);
        auto it = fx.cache->links.canonical_paths.find(PathKey(m / "link"));
        auto list = fx.cache->links.link_entries.find(PathKey(m));
        return std::tuple(it == fx.cache->links.canonical_paths.end() ? fs::path() : it->second,
                          list == fx.cache->links.link_entries.end() ? 0u : list->second.size(),
                          fx.cache->links.link_generation);
    };
    const auto generation = std::get<2>(link_state());

    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "link"));
    auto [target, listed, after_create] = link_state();
    EXPECT_EQ(target, fx / "target");
    EXPECT_EQ(listed, 1u);
    EXPECT_GT(after_create, generation);

    fs::remove(m / "link");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "link"));
    auto [gone_target, gone_listed, after_delete] = link_state();
    EXPECT_EQ(gone_target, fs::path());
    EXPECT_EQ(gone_listed, 0u);
    EXPECT_GT(after_delete, after_create);
    EXPECT_TRUE(fx.cached_matches_disk(m));
}

}  // namespace
}  // namespace kvn
