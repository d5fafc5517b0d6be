#include "entry/entry_list.h"

#include "entry/name_estimate.h"
#include "search/entry_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kvn {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_of(const EntryList& list) {
    std::vector<std::string> names;
    for (const MenuEntry& entry : list) names.emplace_back(entry.name.view());
    return names;
}

std::vector<MenuEntry> entries_named(const std::vector<std::string>& names) {
    static const auto parent = std::make_shared<const fs::path>("/f");
    std::vector<MenuEntry> entries;
    for (const auto& name : names) entries.push_back(make_shared_entry(parent, name));
    return entries;
}

std::size_t blocks_not_in(const EntryList& list, const EntryList& other) {
    std::set<const EntryBlock*> shared;
    for (const auto& block : other.blocks()) shared.insert(block.get());
    return static_cast<std::size_t>(std::count_if(list.blocks().begin(), list.blocks().end(),
                                                  [&](const auto& block) { return !shared.contains(block.get()); }));
}

// Random removals, insertions and replacements (at block edges, the ends, everywhere) agree
// with the same changes on a plain vector; each copies at most three blocks (the touched one,
// its split-off half, one more out of the read's storage), keeps the blocks within their
// bounds and leaves the list it was made from as it was.
TEST(EntryList, ChangesAgreeWithAPlainVectorAndShareTheUntouchedBlocks) {
    std::mt19937 random(5);
    std::vector<std::string> model;
    for (int i = 0; i < 3000; ++i) model.push_back("e" + std::to_string(i));
    EntryList list(entries_named(model));
    ASSERT_EQ(names_of(list), model);
    // The read's entries stay where they are, shared by the blocks cut from them.
    const std::weak_ptr<const std::vector<MenuEntry>> read_storage = list.blocks().front()->storage;
    ASSERT_EQ(list.blocks().back()->storage, read_storage.lock());
    int next_name = 3000;

    auto pick = [&](std::size_t count) -> std::size_t {
        if (count == 0) return 0;
        switch (random() % 4) {
            case 0: return 0;
            case 1: return count - 1;
            case 2: return std::min(count - 1, (random() % 8) * EntryList::block_size);  // a block's first
            default: return random() % count;
        }
    };
    // Growing, then shrinking to nothing, then growing again from nothing.
    const int phases[][2] = {{1500, 60}, {8000, 10}, {400, 90}};
    for (const auto& [steps, insert_percent] : phases) {
        for (int step = 0; step < steps; ++step) {
            std::optional<std::size_t> removed;
            if (!model.empty() && static_cast<int>(random() % 100) >= insert_percent) removed = pick(model.size());
            const bool inserts = !removed || random() % 3 == 0;
            std::vector<std::string> expected = model;
            if (removed) expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(*removed));
            const std::size_t place = inserts ? std::min(pick(expected.size() + 1), expected.size()) : 0;
            std::optional<MenuEntry> added;
            if (inserts) {
                const std::string name = "e" + std::to_string(next_name++);
                added = entries_named({name}).front();
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place), name);
            }

            const EntryList changed = list.changed(removed, std::move(added), place);
            ASSERT_EQ(changed.size(), expected.size());
            ASSERT_EQ(names_of(changed), expected) << "step " << step;
            ASSERT_LE(blocks_not_in(changed, list), 3u);
            for (const auto& block : changed.blocks()) {
                ASSERT_FALSE(block->entries.empty());
                ASSERT_LE(block->entries.size(), 2 * EntryList::block_size);
            }
            if (step % 97 == 0) {
                ASSERT_EQ(names_of(list), model);  // the old list as it was
            }
            list = changed;
            model = std::move(expected);
        }
        EXPECT_TRUE(read_storage.expired()) << "the read's storage outlives its blocks";
        // Removals cannot leave a trail of tiny blocks.
        EXPECT_LE(list.blocks().size(), 2 + list.size() / (EntryList::block_size / 4)) << list.size();
    }
}

// Changes that all touch the same block still let go of the read's storage: each copies one
// more block out of it.
TEST(EntryList, TheReadsStorageGoesAfterAsManyChangesAsItHasBlocks) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 8 * EntryList::block_size; ++i) names.push_back("n" + std::to_string(i));
    EntryList list(entries_named(names));
    const std::weak_ptr<const std::vector<MenuEntry>> read_storage = list.blocks().front()->storage;
    int changes = 0;
    for (; !read_storage.expired() && changes < 100; ++changes) list = list.changed(0, entries_named({"n0"}).front(), 0);
    EXPECT_LE(changes, 8);
    EXPECT_EQ(names_of(list), names);
}

TEST(EntryList, IndexingAndIteratorsAgree) {
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back("n" + std::to_string(i));
    EntryList list(entries_named(names));
    // Blocks of uneven length, as changes leave them.
    list = list.changed(1500, std::nullopt, 0).changed(std::nullopt, entries_named({"x"}).front(), 10);
    names.erase(names.begin() + 1500);
    names.insert(names.begin() + 10, "x");

    ASSERT_EQ(list.end() - list.begin(), static_cast<std::ptrdiff_t>(names.size()));
    for (std::size_t i : {std::size_t{0}, std::size_t{10}, std::size_t{1023}, std::size_t{1024}, std::size_t{1025},
                          std::size_t{2047}, std::size_t{2048}, names.size() - 1}) {
        EXPECT_EQ(list[i].name, names[i]) << i;
        EXPECT_EQ(list.at(i).name, names[i]) << i;
        EXPECT_EQ((list.begin() + static_cast<std::ptrdiff_t>(i))->name, names[i]) << i;
        EXPECT_EQ((list.end() - static_cast<std::ptrdiff_t>(names.size() - i))->name, names[i]) << i;
    }
    auto it = list.begin() + 2000;
    for (int back = 0; back < 1200; ++back) --it;
    EXPECT_EQ(it->name, names[800]);
    EXPECT_EQ(list.back().name, names.back());
    EXPECT_THROW((void)list.at(names.size()), std::out_of_range);
    EXPECT_TRUE(EntryList().empty());
    EXPECT_EQ(EntryList().begin(), EntryList().end());
}

TEST(EntryList, FindNamedSkipsNothingItShouldFind) {
    std::vector<std::string> names;
    for (int i = 0; i < 4000; ++i) names.push_back("name " + std::to_string(i % 2000));  // each twice
    const EntryList list(entries_named(names));
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "name " + std::to_string(i);
        ASSERT_EQ(list.find_named(name, [](const MenuEntry&) { return true; }), std::size_t(i)) << name;
        int seen = 0;  // the second of the two, by what the match accepts
        ASSERT_EQ(list.find_named(name, [&](const MenuEntry&) { return ++seen == 2; }), std::size_t(i) + 2000);
    }
    EXPECT_FALSE(list.find_named("name 2000", [](const MenuEntry&) { return true; }));
    const EntryList without = list.changed(7, std::nullopt, 0).changed(2006, std::nullopt, 0);
    EXPECT_FALSE(without.find_named("name 7", [](const MenuEntry&) { return true; }));
}

// Names of every length the hash reads its own way (a few bytes, a word, two, many) are all
// found; a name one byte away from one that is there passes about one block in thirty.
TEST(EntryList, NameFiltersFindEveryNameAndRefuseMostOthers) {
    std::mt19937 random(11);
    const auto random_name = [&](std::size_t length) {
        std::string name;
        while (name.size() < length) name += "abcdeXYZ019 ._-\xc3\xbc"[random() % 17];
        return name;
    };
    std::set<std::string> unique;
    for (std::size_t length = 1; length <= 40; ++length) {
        for (int i = 0; i < 400; ++i) unique.insert(random_name(length));
    }
    const std::vector<std::string> names(unique.begin(), unique.end());
    const EntryList list(entries_named(names));
    for (const std::string& name : names) {
        const auto at = list.find_named(name, [](const MenuEntry&) { return true; });
        ASSERT_TRUE(at) << name;
        EXPECT_EQ(list[*at].name, name);
    }
    std::size_t asked = 0, passed = 0;
    for (std::size_t i = 0; i < names.size(); i += 7) {
        std::string near = names[i];
        near[random() % near.size()] ^= 0x20;
        if (unique.contains(near)) continue;
        const std::uint64_t hash = EntryBlock::name_hash(near);
        for (const auto& block : list.blocks()) passed += block->may_hold(hash) ? 1 : 0;
        asked += list.blocks().size();
    }
    EXPECT_LT(static_cast<double>(passed) / static_cast<double>(asked), 0.05) << passed << " of " << asked;
}

// A block is plain unless an entry may open a divider by its first byte (and its folder has
// dividers) or is shown only in searches; each case among plain names, its neighbours in
// bytes included.
TEST(EntryList, ABlockIsPlainUnlessAnEntryMayBeADivider) {
    struct Case {
        std::string name;
        std::uint8_t separator_min;
        bool only_in_search;
        bool plain;
    };
    const Case cases[] = {
        {"report.pdf", 3, false, true}, {"", 3, false, true},     {"\xc3\xbc", 3, false, true},
        {"a---", 3, false, true},       {",", 3, false, true},    {"/", 3, false, true},
        {":", 3, false, true},          {"^", 3, false, true},    {"`", 3, false, true},
        {"0", 3, false, false},         {"9 x", 3, false, false}, {" a", 3, false, false},
        {".a", 3, false, false},        {"_a", 3, false, false},  {"-", 3, false, false},
        {"---", 0, false, true},        {"a", 3, true, false},
    };
    for (const Case& c : cases) {
        auto entries = entries_named({"a", c.name, "b"});
        entries[1].separator_min = c.separator_min;
        entries[1].only_in_search = c.only_in_search;
        entries[2].kind = DisplayKind::folder;
        const EntryList list(std::move(entries));
        EXPECT_EQ(list.blocks().front()->plain, c.plain) << "'" << c.name << "'";
        EXPECT_EQ(list.blocks().front()->folders, 1u);
    }
}

// The widest names of a listing by the estimate are among those its blocks keep, with the
// extensions shown and hidden, before and after changes; dividers, search-only entries and
// entries of another folder are the blocks' to leave to the caller.
TEST(EntryList, TheBlocksKeepTheirWidestNames) {
    std::mt19937 random(11);
    const char* tails[] = {"", ".txt", ".tar.gz", ".desktop", ".extensionlongerthanthename"};
    std::vector<std::string> names;
    for (int i = 0; i < 3500; ++i) {
        std::string name(1 + random() % 30, 'a' + static_cast<char>(random() % 26));
        if (random() % 3 == 0) name[0] = 'M';
        names.push_back(name + std::to_string(i) + tails[random() % 5]);
    }
    names[100] = "--- a divider with a caption wider than any name of the folder ---";
    names[1200] = "1 - not a divider but a number, and wider than most names of the folder";
    auto entries = entries_named(names);
    for (std::size_t i = 0; i < entries.size(); i += 7) entries[i].kind = DisplayKind::folder;
    entries[300].only_in_search = 1;
    entries[300].name = std::string(90, 'W');
    entries[1500].set_display_name(std::string(80, 'm'));
    entries[3000].parent = std::make_shared<const fs::path>("/other");
    EntryList list(std::move(entries));

    const auto check = [](const EntryList& listing) {
        for (const bool hidden : {false, true}) {
            std::vector<float> kept;
            for (const auto& block : listing.blocks()) {
                const BlockWideNames& wide = block->wide_names();
                bool divider = false;
                bool other_folder = false;
                for (const MenuEntry& entry : block->entries) {
                    divider = divider || entry_separator_text(entry).has_value();
                    other_folder = other_folder || entry.parent != block->entries.front().parent;
                }
                EXPECT_EQ(wide.complete, !divider && !other_folder);
                if (!wide.complete) continue;
                const auto view = (hidden ? wide.without_extensions : wide.with_extensions).view();
                ASSERT_EQ(view.size(), std::min(BlockWideNames::kept, block->entries.size()));
                for (const auto& named : view) kept.push_back(named.estimate);
                EXPECT_TRUE(std::ranges::is_sorted(view, std::greater{}, &BlockWideNames::Name::estimate));
            }
            // Of the blocks the caller need not read, the kept names hold the widest.
            std::vector<float> complete_all;
            for (const auto& block : listing.blocks()) {
                if (block->wide_names().complete) {
                    for (const MenuEntry& entry : block->entries) {
                        if (entry.only_in_search) continue;
                        const std::string_view shown = entry.extras && entry.extras->display_name
                                                           ? std::string_view(*entry.extras->display_name)
                                                           : entry_display_name(entry, hidden);
                        complete_all.push_back(estimate_name_width(shown, entry.kind != DisplayKind::file));
                    }
                }
            }
            std::ranges::sort(complete_all, std::greater{});
            std::ranges::sort(kept, std::greater{});
            ASSERT_GE(kept.size(), BlockWideNames::kept);
            complete_all.resize(BlockWideNames::kept);
            kept.resize(BlockWideNames::kept);
            EXPECT_EQ(kept, complete_all) << (hidden ? "extensions hidden" : "extensions shown");
        }
    };
    check(list);
    EXPECT_FALSE(list.blocks()[0]->wide_names().complete);  // the divider
    EXPECT_FALSE(list.blocks()[2]->wide_names().complete);  // the entry of another folder
    EXPECT_TRUE(list.blocks()[1]->wide_names().complete);   // the link's own name is kept
    EXPECT_EQ(list.blocks()[1]->wide_names().with_extensions.view().front().at, 1500u - EntryList::block_size);

    // Changes build their blocks' summaries anew; blocks copied out of the read keep theirs.
    for (int step = 0; step < 300; ++step) {
        const std::size_t at = random() % list.size();
        std::optional<MenuEntry> added;
        if (step % 3) added = entries_named({std::string(random() % 60, 'w') + ".x"}).front();
        list = list.changed(step % 2 ? std::optional<std::size_t>(at) : std::nullopt, std::move(added), at);
    }
    check(list);
}

// A block's widest names are estimated when first asked for; threads asking at once all get
// the one summary, as a block built alone gives it.
TEST(EntryList, BlocksAskedAtOnceFromManyThreadsAgreeOnTheirWidestNames) {
    std::vector<std::string> names;
    for (int i = 0; i < 20 * static_cast<int>(EntryList::block_size); ++i)
        names.push_back(std::string(1 + i * 7 % 23, "aMiW"[i % 4]) + std::to_string(i) + ".txt");
    const EntryList list(entries_named(names));
    std::vector<std::vector<float>> seen(4);
    std::vector<std::thread> threads;
    for (auto& got : seen) {
        threads.emplace_back([&list, &got] {
            for (const auto& block : list.blocks())
                for (const auto& named : block->wide_names().with_extensions.view()) got.push_back(named.estimate);
        });
    }
    for (auto& thread : threads) thread.join();
    std::vector<float> alone;
    for (const auto& block : list.blocks()) {
        const auto storage = std::make_shared<const std::vector<MenuEntry>>(block->entries.begin(), block->entries.end());
        const EntryBlock built(storage, 0, storage->size());
        for (const auto& named : built.wide_names().with_extensions.view()) alone.push_back(named.estimate);
    }
    ASSERT_EQ(alone.size(), list.blocks().size() * BlockWideNames::kept);
    for (const auto& got : seen) EXPECT_EQ(got, alone);
}

// A text's estimate is the sum of its characters' estimates, however its ASCII runs fall
// against the eight bytes read at once, and across characters past ASCII.
TEST(EntryList, ANamesEstimateIsTheSumOfItsCharacters) {
    const std::string pieces[] = {"a", "W", "i", "7", "M", " ", "\xc3\x84", "\xc3\xa4", "\xe6\x97\xa5", "\xff", "\xf0\x9f\x98\x80"};
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        std::uint32_t sum = 0;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            // Mostly ASCII, so that whole words of it are read at once.
            const std::string& piece = pieces[random() % 4 == 0 ? random() % std::size(pieces) : random() % 6];
            text += piece;
            sum += estimate_text_twentieths(piece);
        }
        ASSERT_EQ(estimate_text_twentieths(text), sum) << text;
        EXPECT_EQ(estimate_name_width(text, true), static_cast<float>(sum + 24) / 20.0f);
    }
}

// A change carries the touched block's summary over instead of reading the block again: it
// must come out as the block's own, read anew, down to the order of equal estimates, also
// when the removal and the insertion land in different blocks.
TEST(EntryList, AChangedBlockSummarisesItsEntriesAsARebuiltOneWould) {
    std::mt19937 random(5);
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) {
        // Few lengths and letters: many equal estimates around the kept names' edge.
        std::string name(8 + random() % 4, "aMi"[random() % 3]);
        names.push_back(name + (random() % 2 ? ".txt" : ".lnk"));
        // Names that may open a divider but do not: such blocks are not plain.
        if (i % 300 == 0) names.back() = "7 " + names.back();
    }
    names[1800] = "--- a divider ---";
    auto entries = entries_named(names);
    for (std::size_t i = 0; i < entries.size(); i += 5) entries[i].kind = DisplayKind::folder;
    EntryList list(std::move(entries));
    // Asked for, as a shown level's are: only then do changes carry them over.
    for (const auto& block : list.blocks()) block->wide_names();
    const auto same_summary = [](const EntryBlock& built) {
        const auto storage = std::make_shared<const std::vector<MenuEntry>>(built.entries.begin(), built.entries.end());
        const EntryBlock anew(storage, 0, storage->size());
        EXPECT_EQ(built.name_filter, anew.name_filter);
        EXPECT_EQ(built.plain, anew.plain);
        EXPECT_EQ(built.folders, anew.folders);
        EXPECT_EQ(built.wide_names().complete, anew.wide_names().complete);
        for (const auto pick : {&BlockWideNames::with_extensions, &BlockWideNames::without_extensions}) {
            const auto got = (built.wide_names().*pick).view();
            const auto want = (anew.wide_names().*pick).view();
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].estimate, want[i].estimate) << i;
                EXPECT_EQ(got[i].at, want[i].at) << i;
            }
        }
    };
    for (int step = 0; step < 400; ++step) {
        const std::size_t at = random() % list.size();
        std::optional<std::size_t> removed;
        if (step % 3 != 1) removed = at;
        std::optional<MenuEntry> added;
        if (step % 3 != 0) {
            added = entries_named({std::string(8 + random() % 4, "aMi"[random() % 3]) + ".txt"}).front();
            if (step % 7 == 0) added->kind = DisplayKind::folder;
            if (step % 40 == 0) added->only_in_search = 1;
            if (step == 390) added->parent = std::make_shared<const fs::path>("/other");
        }
        // Every fourth change inserts far from where it removes.
        const std::size_t insert_at = step % 4 == 0 ? random() % list.size() : at;
        const EntryList next = list.changed(removed, std::move(added), insert_at);
        for (const auto& block : next.blocks()) {
            if (std::ranges::find(list.blocks(), block) == list.blocks().end()) same_summary(*block);
        }
        if (HasFatalFailure()) return;
        list = next;
    }
}

}  // namespace
}  // namespace kvn
