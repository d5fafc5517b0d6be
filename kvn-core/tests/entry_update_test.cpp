/*
 * Checks how one changed path is patched into a cached folder listing without reading the whole
 * folder again. The first test compares patch_listing in memory with a plain erase and insert. The
 * others change the disk first and then call update_cached_entry, which is given only the path and
 * has to find out itself whether the entry is new, changed or gone. They then compare the slot's
 * listing, change log and version with the disk or with a full read. A false return means that the
 * update declined, and a true one may still mean that nothing had to change.
 */
#include "cache/entry_update.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <random>
#include <thread>

#include "cache/insert_position.h"
#include "sort/menu_order.h"
#include "watch_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::WatchCacheFixture;
using test::write_file;

// A patch must give what taking the old entry out and putting the new one in at its sorted
// place gives, for a replaced, a new and a removed entry, and leave the listing it was built
// from as it was.
TEST(PatchListing, AgreesWithRemovingAndInsertingAndKeepsTheListing) {
    std::mt19937 random(11);
    const auto parent = std::make_shared<const fs::path>("/m");
    auto random_entry = [&] {
        // With 30 names, two kinds and four times for up to 25 entries, equal sort keys come up
        // often, which is where an insert position is easiest to get wrong.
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
            // sorted_insert_position needs a list already sorted in the same mode, so the random
            // entries are put in order first.
            sort_entries_by_key(listing, mode);
            const int kind = round % 3;  // replaced, new, removed
            std::optional<std::size_t> old_at;
            if (kind != 1) old_at = random() % count;
            std::optional<MenuEntry> added;
            if (kind != 2) {
                added = random_entry();
                // A replacement keeps its name but gets a new random kind and time, so it can move
                // to another place in the listing.
                if (old_at) added->name = listing[*old_at].name;
            }

            std::vector<MenuEntry> expected = listing;
            if (old_at) expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(*old_at));
            std::optional<std::size_t> place;
            if (added) {
                // The place is looked up after the old entry is erased. removed_at therefore
                // counts in the old listing and inserted_at in the list without that entry: if the
                // first of three entries moves to the end, the two are 0 and 2, not 0 and 3.
                place = sorted_insert_position(expected, *added, mode);
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(*place), *added);
            }

            const std::vector<MenuEntry> before = listing;
            const EntryList list{std::vector<MenuEntry>(listing)};
            const PatchedListing patched = patch_listing(list, old_at, added, mode, {});
            EXPECT_EQ(patched.patch.removed_at, old_at);
            ASSERT_EQ(patched.patch.inserted_at, place);
            // The form of std::equal with four iterators also fails on different lengths, so a
            // missing or extra entry at the end is noticed.
            ASSERT_TRUE(std::equal(patched.entries.begin(), patched.entries.end(), expected.begin(), expected.end(),
                                   same_entry));
            ASSERT_TRUE(std::equal(list.begin(), list.end(), before.begin(), before.end(), same_entry));
        }
    }
}

// fx must stay declared before m, because members are initialised in that order and m is a path
// inside the fixture's folder.
struct EntryUpdate : ::testing::Test {
    WatchCacheFixture fx;
    fs::path m = fx / "m";

    // The names a full read of the folder through the cache's hooks gives.
    std::vector<std::string> read_names(const fs::path& folder) const {
        auto read = read_folder_entries(*fx.cache, folder, std::chrono::seconds(2), false);
        std::vector<std::string> names;
        // A failed read yields an empty list, so comparing it with a filled listing fails instead
        // of passing unnoticed.
        if (read) {
            for (const MenuEntry& entry : read->entries) names.emplace_back(entry.name.view());
        }
        return names;
    }

    // The names leave gaps on purpose: with b, d and f at positions 0, 1 and 2, a test can add a
    // file before, between or after them and know its place. The files are written before the
    // folder is cached, so they are part of the first listing and not changes to it.
    void SetUp() override {
        fs::create_directories(m);
        for (const char* name : {"b.txt", "d.txt", "f.txt"}) write_file(m / name, "x");
        ASSERT_TRUE(fx.cache_folder(m));
    }
};

TEST_F(EntryUpdate, NewFileGoesToItsSortedPlace) {
    const std::uint64_t total = fx.total_entries();
    // The version is taken before the update, since the logged change must name the version it
    // applies to and not the one it produces.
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
    // c.txt sorts between b.txt at 0 and d.txt at 1, so it takes position 1.
    EXPECT_EQ(change.inserted->inserted_at, 1u);
    EXPECT_EQ(change.inserted->entry.name, "c.txt");
    EXPECT_EQ(fx.total_entries(), total + 1);
    // The slot's version is drawn from the counter of the whole cache, so after the latest change
    // the two are equal.
    EXPECT_EQ(slot->version, fx.change_counter());
    EXPECT_TRUE(fx.cached_matches_disk(m));

    // The new entry shares the listing's folder path, so its block still counts as one
    // folder's and keeps its widest names for the next change.
    const auto& entries = *slot->entries;
    EXPECT_EQ(entries[1].parent, entries[0].parent);
    EXPECT_TRUE(entries.blocks().front()->wide_names().complete);

    write_file(m / "d.txt", "longer");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "d.txt"));
    const auto& written = *fx.slot(m)->entries;
    // d.txt now stands at 2, because c.txt was inserted before it. This repeats the check for a
    // replaced entry after the one for a new entry.
    EXPECT_EQ(written[2].parent, written[0].parent);
    EXPECT_TRUE(written.blocks().front()->wide_names().complete);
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
    // The log holds three changes by now: d.txt removed, b.txt removed and z.txt inserted. The two
    // halves of the rename are not joined into one.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].removed_at, 0u);
    EXPECT_FALSE(log[1].inserted);
    EXPECT_FALSE(log[2].removed_at);
    ASSERT_TRUE(log[2].inserted);
    // After both removals only f.txt is left, so z.txt goes in at 1.
    EXPECT_EQ(log[2].inserted->inserted_at, 1u);
    // Each change starts from the version the one before it produced, so a holder of an older
    // listing can apply them in turn.
    EXPECT_EQ(log[2].base_version, log[1].base_version + 1);
    EXPECT_TRUE(fx.cached_matches_disk(m));
}

TEST_F(EntryUpdate, NothingChangesWhenTheEntryStaysTheSame) {
    write_file(m / ".hidden", "x");  // hidden_files is hide
    const std::uint64_t counter = fx.change_counter();
    const auto before = fx.slot(m);
    // An unchanged file, a hidden one and one that never existed all leave the listing as it is.
    // The update still answers true, as no full read is needed.
    for (const char* name : {"d.txt", ".hidden", "never-there"}) {
        EXPECT_TRUE(update_cached_entry(*fx.cache, m / name)) << name;
    }
    const auto after = fx.slot(m);
    EXPECT_EQ(after->version, before->version);
    // This compares the shared pointers: the slot must keep the same listing object and not an
    // equal copy.
    EXPECT_EQ(after->entries, before->entries);
    EXPECT_TRUE(after->change_log.empty());
    EXPECT_EQ(fx.change_counter(), counter);
}

// A published listing never changes: each patch stores a new one, whether a menu holds the
// old one or nobody does.
TEST_F(EntryUpdate, APatchNeverChangesAPublishedListing) {
    // This copy of the shared pointer keeps the first listing alive through all the patches below,
    // and the entries copied next are what it must still contain at the end.
    const SharedEntries held = *fx.cache->lookup_cached_folder(m);
    const std::vector<MenuEntry> copy = held->copy_entries();

    write_file(m / "a.txt", "x");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "a.txt"));  // new
    // Only the modification time changes here, which is enough for the entry to count as replaced.
    fs::last_write_time(m / "f.txt", fs::file_time_type::clock::now() - std::chrono::hours(3));
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "f.txt"));  // replaced
    fs::remove(m / "d.txt");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "d.txt"));  // removed
    {
        fx.cache->manual_orders.write()->orders[PathKey(m)] = {"f.txt", "b.txt"};
    }
    write_file(m / "e.txt", "x");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "e.txt"));  // the whole folder sorted again

    EXPECT_TRUE(std::equal(held->begin(), held->end(), copy.begin(), copy.end(), same_entry));
    EXPECT_EQ(fx.names(m), read_names(m));

    // Held by the cache alone, the listing is replaced all the same (and so freed).
    std::weak_ptr<const EntryList> cache_only = fx.slot(m)->entries;
    write_file(m / "g.txt", "x");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "g.txt"));
    // held still points to the first listing and not to this one, so nothing but the slot kept it
    // alive. It has to be gone once the patch stores its successor.
    EXPECT_TRUE(cache_only.expired());
    EXPECT_EQ(fx.names(m), read_names(m));
}

// Menus reading their listings on another thread while changes are patched in: what a reader
// holds stays as it was while it reads it.
TEST_F(EntryUpdate, ReadersOnAnotherThreadSeeOnlyWholeListings) {
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            const auto held = fx.cache->lookup_cached_folder(m);
            if (!held) continue;
            std::vector<std::string> first;
            for (const MenuEntry& entry : **held) first.emplace_back(entry.name.view());
            // Yielding between the two passes gives the writer a chance to patch while this thread
            // still holds the listing.
            std::this_thread::yield();
            std::size_t i = 0;
            for (const MenuEntry& entry : **held) {
                // The bound is tested before the index moves on, so a listing that grew is counted
                // as torn without reading past the end of first. One that shrank ends the loop
                // early and is caught by the check after it.
                if (i >= first.size() || first[i++] != entry.name) ++torn;
            }
            if (i != first.size()) ++torn;
        }
    });
    for (int i = 0; i < 100; ++i) {
        const fs::path file = m / ("n" + std::to_string(i % 10));
        // Ten files are created in rounds 0 to 9 and removed in rounds 10 to 19, and so on. The
        // last round is 99, a removal, so the folder ends with its three original files.
        if (i % 20 < 10) {
            write_file(file, "x");
        } else {
            fs::remove(file);
        }
        ASSERT_TRUE(update_cached_entry(*fx.cache, file));
    }
    // The flag has to be set before the join, because the reader's loop ends only when it sees it.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_TRUE(fx.cached_matches_disk(m));
}

// The new listing is built and sorted with no cache lock held: look-ups and other changes of
// the cache go on meanwhile, and the patch that finds its listing replaced patches the new one.
TEST_F(EntryUpdate, TheListingIsBuiltWithoutTheCacheLock) {
    {
        // A manual order makes the update sort the whole folder through the sort_listing hook,
        // which is where this test can stop it.
        fx.cache->manual_orders.write()->orders[PathKey(m)] = {"f.txt", "b.txt"};
    }
    std::promise<void> sorting;
    std::promise<void> go;
    std::shared_future<void> gate = go.get_future().share();
    std::atomic<int> sorts{0};
    auto sort_listing = fx.cache->sort_listing;
    fx.cache->sort_listing = [&, gate](const Config& config, const fs::path& folder, std::vector<MenuEntry>& entries) {
        // The atomic counter lets exactly one call stop at the gate. Later calls must pass freely,
        // and a second set_value on the same promise would throw.
        if (sorts++ == 0) {
            sorting.set_value();
            gate.wait();
        }
        sort_listing(config, folder, entries);
    };

    write_file(m / "a.txt", "x");
    auto patch = std::async(std::launch::async, [&] { return update_cached_entry(*fx.cache, m / "a.txt"); });
    // From here on the first patch is known to be inside its sort, so whatever finishes next did
    // so while that sort was still running.
    ASSERT_EQ(sorting.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

    // While the first patch sorts: a look-up, and another change stored before it.
    auto meanwhile = std::async(std::launch::async, [&] {
        const bool found = fx.cache->lookup_cached_folder(m).has_value();
        write_file(m / "c.txt", "x");
        return found && update_cached_entry(*fx.cache, m / "c.txt");
    });
    const bool finished = meanwhile.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // The gate is opened before the result is asserted. A future from std::async waits for its
    // task when destroyed, so leaving the test with the gate closed would hang it instead of
    // failing it.
    go.set_value();
    ASSERT_TRUE(finished) << "the cache lock was held while the listing was sorted";
    EXPECT_TRUE(meanwhile.get());
    EXPECT_TRUE(patch.get());
    // The three sorts are the one stopped at the gate, the one for c.txt, and the repeat by the
    // first patch after it found its listing replaced.
    EXPECT_GE(sorts.load(), 3);  // the first patch built its listing twice
    const std::vector<std::string> names = fx.names(m);
    EXPECT_EQ(names, read_names(m));
    // The three original files plus a.txt and c.txt: neither patch overwrote the other.
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(EntryUpdate, ChangeLogKeepsTheLast64) {
    for (int i = 0; i < 65; ++i) {
        const fs::path file = m / ("n" + std::to_string(i));
        write_file(file, "x");
        ASSERT_TRUE(update_cached_entry(*fx.cache, file));
    }
    auto slot = fx.slot(m);
    // 65 changes were made, n0 to n64, so the oldest one, for n0, has been dropped.
    ASSERT_EQ(slot->change_log.size(), 64u);
    EXPECT_EQ(slot->change_log.front().inserted->entry.name, "n1");
    EXPECT_EQ(slot->change_log.back().inserted->entry.name, "n64");
    EXPECT_TRUE(fx.cached_matches_disk(m));
}

TEST_F(EntryUpdate, ManualOrderSortsTheWholeFolderAgain) {
    {
        // The order names new.txt before that file exists, so its later arrival must put it
        // between f.txt and b.txt and not at its place by name.
        fx.cache->manual_orders.write()->orders[PathKey(m)] = {"f.txt", "new.txt", "b.txt"};
    }
    write_file(m / "a.txt", "x");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "a.txt"));  // a record first, then the sort
    write_file(m / "new.txt", "x");
    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "new.txt"));
    // A change can hold one removal and one insertion, which cannot describe a folder sorted anew,
    // so the log is empty after such an update.
    EXPECT_TRUE(fx.slot(m)->change_log.empty());
    // The order a full read with the same manual order gives.
    auto read = read_folder_entries(*fx.cache, m, std::chrono::seconds(2), false);
    ASSERT_TRUE(read);
    std::vector<std::string> expected;
    for (const auto& e : read->entries) expected.emplace_back(e.name.view());
    EXPECT_EQ(fx.names(m), expected);
    // Without this check the test would also pass if both the update and the full read ignored the
    // manual order.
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
        // insert_cached_folder takes the writer as proof of write access to the maps. The block
        // ends that access before the updates below need the maps themselves.
        MapsWriter locked = FolderCacheState::maps(*fx.cache).write();
        // The folder inside the zip is cached, so the refusal further down comes from its place in
        // an archive and not from a missing slot.
        fx.cache->insert_cached_folder(locked, box / "inner", make_shared_entries(), {},
                                       {});
    }
    fs::create_directories(fx / "uncached");
    write_file(fx / "uncached/a", "x");

    // Neither desktop.ini nor .gitignore is written to disk in this test, so the name alone
    // decides. For .gitignore the setting matters too: the same name is declined only where
    // ignored items are hidden.
    EXPECT_FALSE(update_cached_entry(*fx.cache, m / "desktop.ini"));
    EXPECT_FALSE(update_cached_entry(*gitignored.cache, g / ".gitignore"));
    EXPECT_TRUE(update_cached_entry(*fx.cache, m / ".gitignore"));  // not hiding ignored items
    EXPECT_FALSE(update_cached_entry(*fx.cache, box / "inner/a.txt"));
    EXPECT_FALSE(update_cached_entry(*fx.cache, fx / "uncached/a"));
    EXPECT_FALSE(update_cached_entry(*fx.cache, m / ".."));
    EXPECT_FALSE(update_cached_entry(*fx.cache, fs::path("/")));

    // b.txt is a plain cached file that would otherwise be accepted. The token has to stay in
    // scope during the call, as it is what marks the read as under way.
    auto token = fx.cache->begin_folder_read(m);  // a read of m under way
    EXPECT_FALSE(update_cached_entry(*fx.cache, m / "b.txt"));
}

TEST_F(EntryUpdate, LinkedFolderEntersAndLeavesTheLinkMaps) {
    fs::create_directories(fx / "target");
    fs::create_directory_symlink(fx / "target", m / "link");
    // Each call takes read access anew and returns copies, so none is held while an update changes
    // the maps. An empty path and a count of 0 stand for no record.
    auto link_state = [&] {
        const auto links = fx.cache->links.read();
        auto it = links->canonical_paths.find(PathKey(m / "link"));
        auto list = links->link_entries.find(PathKey(m));
        return std::tuple(it == links->canonical_paths.end() ? fs::path() : it->second,
                          list == links->link_entries.end() ? 0u : list->second.size(),
                          links->link_generation);
    };
    const auto generation = std::get<2>(link_state());

    ASSERT_TRUE(update_cached_entry(*fx.cache, m / "link"));
    auto [target, listed, after_create] = link_state();
    EXPECT_EQ(target, fx / "target");
    EXPECT_EQ(listed, 1u);
    // The generation rises when the link appears and again when it goes, so a holder of an older
    // number can tell that the maps changed in either case.
    EXPECT_GT(after_create, generation);

    // This removes the link itself and not the folder it points to, so the records must go
    // although the target still exists.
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
