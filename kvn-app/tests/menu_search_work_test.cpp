/*
 * Checks the search behind a menu level: the hits among the level's own rows and the hits in its
 * cached sub-folders. Own-row hits are compared with the core search over the whole listing, while
 * a request hands the previous text's names and hits on to the next. The sub-folder tests build a
 * real directory tree, read chosen folders into a cache and then search. That order matters,
 * because the walk takes its folders from the cache alone and a folder left unread gives no hits.
 * Further tests cover folded sections, listings that span folders, and narrowing sub-folder hits.
 */
#include "levels/level_search_work.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "config/config.h"
#include "entry/menu_entry.h"
#include "app_test_support.h"
#include "fake_platform.h"
#include "search/search_parts.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::TempDir;
using kvn::test::listed_entry;
using kvn::test::write_file;


// A listing big enough to be graded in several parts, with the odd cases mixed in: link
// display names, a user's name for an entry, divider lines and accented names.
std::vector<MenuEntry> mixed_listing(std::size_t count) {
    const auto parent = std::make_shared<const fs::path>("/home/anna/Ablage");
    const char* stems[] = {"Bericht", "berlin", "Übersicht", "Rechnung", "Notiz", "Café", "Projekt", "ber"};
    std::vector<MenuEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // 7919 and 10007 have no common factor, so the numbers jump about and repeat only after
        // 10007 entries, where the stem differs as well. For example, i = 1 gives "berlin
        // 7919.txt" and i = 2 gives "Übersicht 5831.txt" (15838 - 10007).
        std::string name = std::string(stems[i % 8]) + " " + std::to_string(i * 7919 % 10007);
        if (i % 97 == 0) name = "--- " + name;
        name += i % 3 == 0 ? ".pdf" : ".txt";
        MenuEntry entry = listed_entry(parent, name, i % 50 == 0 ? DisplayKind::folder : DisplayKind::file);
        // Here the file name and the shown name have nothing in common: entry 41 is
        // "app41.desktop" but shows "Berechnung 41". This replaces the name built above, so entry
        // 0 loses its divider prefix.
        if (i % 41 == 0) {
            entry.extension = "desktop";
            entry.name = "app" + std::to_string(i) + ".desktop";
            entry.set_display_name("Berechnung " + std::to_string(i));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The reference result: it goes through the whole listing on every call and takes nothing over
// from an earlier search.
std::vector<std::size_t> core_hits(const SearchQuery& query, const EntryList& entries,
                                   const SearchOverrides& overrides) {
    std::vector<std::size_t> all(entries.size());
    std::iota(all.begin(), all.end(), 0);
    // Candidates are the positions themselves, so candidate numbers are listing positions.
    return search_entries(query, entries, all, overrides, 1);
}

TEST(LevelSearchWork, HitsEqualTheCoreSearchWholeAndNarrowed) {
    const SharedEntries listing = make_shared_entries(mixed_listing(20'000));
    std::vector<EntryOverride> named(1);
    named[0].path = entry_path((*listing)[5]);
    // No generated name contains "berufs", so the "berufs" row below can hit entry 5 only through
    // this name given by the user.
    named[0].name = "Berufsschule";
    const auto overrides = std::make_shared<const SearchOverrides>(named);

    // Each row is typed letter by letter; every text narrows the previous one's hits.
    const std::vector<std::pair<std::vector<const char*>, bool>> typed = {
        {{"b", "be", "ber", "beri", "beric"}, false},
        {{"ü", "üb", "übe"}, false},
        {{"b", "b*t", "b*t 1", "b*t 12"}, false},
        {{"caf", "café"}, false},
        {{"brcht"}, true},
        {{"b", "bercht", "berchtx"}, true},
        {{"berufs"}, false},
        {{"zzzz"}, false},
    };
    for (const auto& [texts, fuzzy] : typed) {
        // Names, hits and query start empty for each row, so the first text of a row is always
        // searched over the whole listing.
        std::shared_ptr<const SearchTexts> names;
        std::optional<std::vector<std::size_t>> previous;
        std::optional<SearchQuery> previous_query;
        for (const char* text : texts) {
            const auto query = prepare_search(text, fuzzy);
            ASSERT_TRUE(query) << text;
            LevelSearchRequest request;
            request.listing = listing;
            request.query = *query;
            request.overrides = overrides;
            request.names = names;
            // Earlier hits may stand in for the listing only if the new text cannot match anything
            // they lack. Otherwise narrowed stays empty and the whole listing is searched.
            if (previous_query && search_narrows(*previous_query, *query)) request.narrowed = previous;
            const LevelSearchResult result = run_level_search(request);
            // The expected hits come from the full listing even when the request was narrowed, so
            // a hit lost in an earlier step shows up here.
            EXPECT_EQ(result.hits, core_hits(*query, *listing, *overrides)) << text << (fuzzy ? " (fuzzy)" : "");
            EXPECT_FALSE(result.subfolders) << "no sub-folder search was asked";
            names = result.names;
            previous = result.hits;
            previous_query = query;
        }
    }
}

TEST(LevelSearchWork, FoldedSectionsAreLeftOutUntilTheNextDivider) {
    const auto parent = std::make_shared<const fs::path>("/m");
    const std::vector<MenuEntry> entries = {
        listed_entry(parent, "a"),          listed_entry(parent, "--- Bilder"), listed_entry(parent, "b"),
        listed_entry(parent, "c"),          listed_entry(parent, "--- Texte"),  listed_entry(parent, "d"),
    };
    // A folded section is known by the full path of its divider, that is the folder plus the
    // divider's whole name with its dashes.
    const PathSet folded = {"/m/--- Bilder"};
    // The state remembers from one entry to the next whether the current section is folded, so
    // entries must be passed in listing order, with a fresh state for each pass.
    UnfoldedRowState state{&folded};
    std::string kept;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (keep_unfolded_entry(state, entries[i])) kept += std::to_string(i);
    // "a" (0) comes before any divider and stays. The folded divider (1) stays as a row while "b"
    // and "c" (2, 3) go, and the unfolded divider (4) ends the gap, so "d" (5) is kept.
    EXPECT_EQ(kept, "0145");
    EXPECT_TRUE(state.sections_seen);

    UnfoldedRowState plain{&folded};
    EXPECT_TRUE(keep_unfolded_entry(plain, entries[0]));
    EXPECT_FALSE(plain.sections_seen);
}

TEST(LevelSearchWork, ListingSpansFoldersWhenAnEntryLiesElsewhere) {
    const auto here = std::make_shared<const fs::path>("/m/");
    const auto there = std::make_shared<const fs::path>("/x");
    std::vector<MenuEntry> entries;
    entries.push_back(listed_entry(here, "a"));
    entries.push_back(make_boxed_entry("/m//b", "b"));
    // "/m/", "/m//b" and "/m" are different spellings of one folder; a plain text comparison would
    // wrongly report a second one.
    EXPECT_FALSE(listing_spans_folders(EntryList(entries), "/m"));
    entries.push_back(listed_entry(there, "c"));
    const EntryList spanning(std::move(entries));
    EXPECT_TRUE(listing_spans_folders(spanning, "/m"));
    // The flag decides whether the set is built at all: with false it stays empty even for a
    // listing that has entries.
    EXPECT_EQ(entry_path_set(spanning, true).size(), 3u);
    EXPECT_TRUE(entry_path_set(spanning, false).empty());
}

// A menu folder with sub-folders read into a cache: m/{a,b,deep/{inner/{x}}}.
struct SubfolderFixture {
    // Declared before the cache and therefore destroyed after it, so the directory object outlives
    // the cache that read from it.
    TempDir dir{"kvn-subsearch"};
    std::shared_ptr<FolderCache> cache;

    explicit SubfolderFixture(std::uint64_t max_entries = 50'000, std::vector<ExtraPath> extras = {}) {
        Config config;
        config.root = dir / "m";
        // Besides its use as a setting, this number is the entry budget of the sub-folder walk,
        // which the budget test sets to 5.
        config.preload_max_entries = max_entries;
        config.extra_paths = std::move(extras);
        FolderCacheSetup setup;
        setup.platform = std::make_shared<kvn::test::FakePlatform>();
        setup.config = std::make_shared<const Config>(std::move(config));
        cache = FolderCache::create(std::move(setup));
    }
    fs::path operator/(const fs::path& rest) const { return dir / rest; }
    // Puts a folder into the cache as a side effect, which is why tests call it and drop the
    // result. A failed read is recorded as a test failure and gives a null listing.
    SharedEntries read(const fs::path& folder) {
        auto listing = cache->cached_or_read_listing(folder);
        EXPECT_TRUE(listing) << folder;
        return listing ? *listing : SharedEntries();
    }
    // The hits of a walk from the level folder m, as "folder/name" texts.
    std::vector<std::string> walk(const char* text, std::uint64_t depth, const SearchOverrides& overrides = {}) {
        // The level folder itself is read here, so callers only need to read the sub-folders they
        // want searched.
        const SharedEntries own = read(dir / "m");
        const auto query = prepare_search(text, false);
        LevelSearchRequest request;
        request.listing = own;
        request.query = *query;
        request.overrides = std::make_shared<const SearchOverrides>(overrides);
        request.cache = cache;
        request.folder = dir / "m";
        request.depth = depth;
        const LevelSearchResult result = run_level_search(request);
        EXPECT_TRUE(result.subfolders);
        // The result carries the cache generation and the depth it was made with, so a holder can
        // tell which state of the cache and which depth the hits belong to.
        EXPECT_EQ(result.subfolders->cache_generation, cache->cache_generation());
        EXPECT_EQ(result.subfolders->depth, depth);
        return describe(*result.subfolders->hits);
    }
    std::vector<std::string> describe(const std::vector<ExtraEntry>& hits) const {
        std::vector<std::string> out;
        for (const ExtraEntry& hit : hits) {
            // A hit is a listing plus an index into it, not a path, so the path has to be put
            // together from the entry.
            const fs::path path = entry_path((*hit.listing.entries)[hit.index]);
            out.push_back(path.lexically_relative(dir.path()).string());
        }
        return out;
    }
};

TEST(LevelSearchWork, SubfolderWalkGradesByGradeInWalkOrderAndKeepsToItsDepth) {
    SubfolderFixture f;
    write_file(f / "m/top.txt", "");
    write_file(f / "m/a/Notiz alt.txt", "");
    write_file(f / "m/a/alte notiz.txt", "");
    write_file(f / "m/a/----- notiz", "");  // a divider whose caption matches
    write_file(f / "m/b/Notizbuch.md", "");
    write_file(f / "m/b/deep/notiz tief.txt", "");
    fs::create_directories(f / "m/notiz-ordner");
    // "m/b/deep" is cached before both walks, so its absence at depth 1 comes from the depth limit
    // and not from an unread folder.
    for (const char* sub : {"m/a", "m/b", "m/b/deep", "m/notiz-ordner"}) f.read(f / sub);

    // Grade 0 (starts with the text) before grade 1, each in walk order; the level's own
    // "notiz-ordner" is not a sub-folder hit, the divider never a hit.
    EXPECT_EQ(f.walk("notiz", 1), (std::vector<std::string>{"m/a/Notiz alt.txt", "m/b/Notizbuch.md", "m/a/alte notiz.txt"}));
    // The second pass adds a grade 0 hit, which goes ahead of the grade 1 hit already found in the
    // first pass: grade counts before walk order across all passes.
    EXPECT_EQ(f.walk("notiz", 2), (std::vector<std::string>{"m/a/Notiz alt.txt", "m/b/Notizbuch.md",
                                                           "m/b/deep/notiz tief.txt", "m/a/alte notiz.txt"}));
    EXPECT_TRUE(f.walk("notiz", 0).empty()) << "no passes, no walk";
}

TEST(LevelSearchWork, SubfolderWalkUsesOnlyTheCacheAndEachFolderOnce) {
    SubfolderFixture f;
    write_file(f / "m/a/ziel.txt", "");
    write_file(f / "m/uncached/ziel im dunkeln.txt", "");
    fs::create_directory_symlink(f / "m/a", f / "m/link-to-a");
    f.read(f / "m/a");
    // The link is cached under its own path too, so only the recognition of the same folder can
    // keep "ziel.txt" from appearing twice.
    f.read(f / "m/link-to-a");
    EXPECT_EQ(f.walk("ziel", 3), (std::vector<std::string>{"m/a/ziel.txt"}));
    EXPECT_FALSE(f.cache->lookup_cached_folder(f / "m/uncached")) << "the walk never reads a folder";
}

TEST(LevelSearchWork, SubfolderWalkStopsAtTheEntryBudget) {
    // Three entries per sub-folder and a budget of five: the budget is checked before each
    // folder, so the walk takes two folders and drops the rest of the pass and the next one.
    SubfolderFixture f(5);
    for (const char* sub : {"m/f1", "m/f2", "m/f3"}) {
        for (const char* name : {"treffer 1", "treffer 2", "unter"}) write_file(f / sub / name, "");
        f.read(f / sub);
    }
    SubfolderWalk walk;
    // The walk holds a plain pointer; the fixture keeps ownership and must outlive the walk.
    walk.cache = f.cache.get();
    walk.level_folder = f / "m";
    walk.first_queue = {f / "m/f1", f / "m/f2", f / "m/f3"};
    walk.passes = 2;
    const SubfolderHits found = subfolder_search(walk, *prepare_search("treffer", false));
    // Before f1 the count is 0, before f2 it is 3, both under 5; before f3 it is 6, so the walk
    // stops. The "unter" files match nothing but still count, and a folder once begun is searched
    // to its end, even past the budget.
    EXPECT_EQ(f.describe(*found.hits), (std::vector<std::string>{"m/f1/treffer 1", "m/f1/treffer 2",
                                                                "m/f2/treffer 1", "m/f2/treffer 2"}));
    ASSERT_TRUE(f.cache->lookup_cached_folder(f / "m/f3")) << "f3 was left out by the budget, not by the cache";
}

TEST(LevelSearchWork, RootWithExtraFolderDoesNotRepeatItsOwnRows) {
    SubfolderFixture f;
    write_file(f / "m/sub/doppelt.txt", "");
    write_file(f / "m/sub/einmal doppelt.txt", "");
    f.read(f / "m/sub");
    // The level lists m and, as an extra folder, m/sub's first file: it is already a row.
    const auto root_parent = std::make_shared<const fs::path>(f / "m");
    const auto sub_parent = std::make_shared<const fs::path>(f / "m/sub");
    const SharedEntries own = make_shared_entries([&] {
        std::vector<MenuEntry> entries;
        entries.push_back(listed_entry(root_parent, "sub", DisplayKind::folder));
        // The parent is m/sub and not the level's folder, so this row has the same path as the
        // entry the walk meets in the cached m/sub.
        entries.push_back(listed_entry(sub_parent, "doppelt.txt"));
        return entries;
    }());
    LevelSearchRequest request;
    request.listing = own;
    request.query = *prepare_search("doppelt", false);
    request.cache = f.cache;
    request.folder = f / "m";
    request.depth = 1;
    const LevelSearchResult result = run_level_search(request);
    // Position 1 is the "doppelt.txt" row. The walk finds that file again in m/sub but leaves it
    // out, so only the other file remains as a sub-folder hit.
    EXPECT_EQ(result.hits, (std::vector<std::size_t>{1}));
    EXPECT_EQ(f.describe(*result.subfolders->hits), (std::vector<std::string>{"m/sub/einmal doppelt.txt"}));
}

TEST(LevelSearchWork, NarrowedSubfolderHitsAreGradedAgain) {
    SubfolderFixture f;
    for (const char* name : {"a notiz.txt", "nichts.txt", "notiz.txt", "otto.txt"}) write_file(f / "m/a" / name, "");
    f.read(f / "m/a");
    std::vector<EntryOverride> named(1);
    named[0].path = f / "m/a/nichts.txt";
    named[0].name = "Notizen";
    const SearchOverrides overrides(named);
    const SharedEntries own = f.read(f / "m");
    SubfolderWalk walk;
    walk.cache = f.cache.get();
    walk.level_folder = f / "m";
    walk.first_queue = folder_entry_paths(*own);
    // Held by pointer, so the overrides must stay alive for as long as the walk is used.
    walk.overrides = &overrides;
    walk.passes = 1;
    const SubfolderHits wide = subfolder_search(walk, *prepare_search("o", false));
    // "otto.txt" starts with "o" and leads; the others merely contain it and keep walk order.
    // "nichts.txt" has no "o" of its own and is found through "Notizen".
    EXPECT_EQ(f.describe(*wide.hits), (std::vector<std::string>{"m/a/otto.txt", "m/a/a notiz.txt", "m/a/nichts.txt", "m/a/notiz.txt"}));
    // "no": the user's name "Notizen" and "notiz.txt" now start with the text.
    const auto narrow = narrow_subfolder_hits(*prepare_search("no", false), *wide.hits, overrides);
    // Filtering the wide hits alone would leave "a notiz.txt" first. Grading again moves the two
    // names that start with "no" ahead of it, and "otto.txt" drops out.
    EXPECT_EQ(f.describe(*narrow), (std::vector<std::string>{"m/a/nichts.txt", "m/a/notiz.txt", "m/a/a notiz.txt"}));
}

}  // namespace
}  // namespace kvn
