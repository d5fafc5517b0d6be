/*
 * Checks menu search from the text of a single entry up to hits over whole listings, and at the
 * end a bounded queue of records keyed by path. The first tests pin down an entry's shown name,
 * divider caption and rank with tables of cases. The SearchParts tests then build on those
 * results: naive_search ranks the entries one by one, and the searches over folded texts, listing
 * blocks and split parts must return the same positions in the same order. A lower rank is better
 * and 255 means no hit. Random input comes from fixed seeds, so a failure can be repeated.
 */
#include "search/entry_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "config/config.h"
#include "entry/entry_list.h"
#include "entry/menu_entry.h"
#include "search/path_queue.h"
#include "search/search_match.h"
#include "search/search_parts.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// All entries share one static folder path, so an entry's full path is "/menu/" plus its name,
// which is what the overrides below are matched against. The kind is set by hand and not read from
// a disk, so a name with dots can be tested as a file or as a folder.
MenuEntry make_entry(std::string name, DisplayKind kind = DisplayKind::file, std::uint8_t separator_min = 3) {
    static const auto parent = std::make_shared<const fs::path>("/menu");
    MenuEntry entry = make_shared_entry(parent, name);
    entry.extension = lowercase_extension(name);
    entry.kind = kind;
    entry.separator_min = separator_min;
    return entry;
}

// Launcher and link extensions go even when hide is false, while others go only when it is true.
// Only the last extension is cut, so "archiv.tar.gz" becomes "archiv.tar". A leading dot starts no
// extension, and a plain folder keeps its dots where a zip folder is treated like a file.
TEST(EntrySearch, DisplayName) {
    struct Case {
        const char* name;
        DisplayKind kind;
        bool hide;
        const char* shown;
    };
    const Case cases[] = {
        {"Notes.desktop", DisplayKind::file, false, "Notes"},
        {"Notes.desktop", DisplayKind::file, true, "Notes"},
        {"Heise.url", DisplayKind::file, false, "Heise"},
        {"Seite.webloc", DisplayKind::file, false, "Seite"},
        {"Alt.LNK", DisplayKind::file, false, "Alt"},  // the extension is stored lower-cased
        {"report.pdf", DisplayKind::file, false, "report.pdf"},
        {"report.pdf", DisplayKind::file, true, "report"},
        {"photos.2024", DisplayKind::folder, true, "photos.2024"},
        {".profile", DisplayKind::file, true, ".profile"},
        {"archiv.tar.gz", DisplayKind::file, true, "archiv.tar"},
        {"Fotos.zip", DisplayKind::zip_folder, true, "Fotos"},
        {"Fotos.zip", DisplayKind::zip_folder, false, "Fotos.zip"},
    };
    for (const Case& c : cases) EXPECT_EQ(entry_display_name(make_entry(c.name, c.kind), c.hide), c.shown) << c.name;
}

// A divider is a run of at least min dashes, optionally after a number prefix such as "01_" or "10
// ", and a caption needs white space before it. So "--- x" gives "x", but "---x" is an ordinary
// name. Dashes after the caption are dropped.
TEST(EntrySearch, SeparatorLines) {
    struct Case {
        const char* name;
        DisplayKind kind;
        std::uint8_t min;
        // nullopt means the entry is no divider, while an empty string is a divider without a
        // caption. Code that asks whether an entry is a divider must test the optional and not the
        // text.
        std::optional<std::string_view> caption;
    };
    const Case cases[] = {
        {"-----", DisplayKind::file, 5, ""},
        {"----", DisplayKind::file, 5, std::nullopt},
        {"01_----- Archiv.txt", DisplayKind::file, 5, "Archiv"},
        {"--- x", DisplayKind::file, 3, "x"},
        {"---x", DisplayKind::file, 3, std::nullopt},
        {"-------", DisplayKind::folder, 3, ""},
        {"10 --- Bilder", DisplayKind::folder, 3, "Bilder"},
        {"10 --- Bilder ---", DisplayKind::folder, 3, "Bilder"},
        {"--- Bilder.2024", DisplayKind::folder, 3, "Bilder.2024"},  // folders keep their dots
        {"--- Bilder.2024", DisplayKind::file, 3, "Bilder"},
        {"---\u00A0Mitte", DisplayKind::folder, 3, "Mitte"},  // any Unicode white space
        {"a---b", DisplayKind::file, 3, std::nullopt},
        {"1a---", DisplayKind::file, 3, std::nullopt},
        {"12.", DisplayKind::file, 3, std::nullopt},
        {"-----", DisplayKind::file, 10, std::nullopt},
        {"-----", DisplayKind::file, 0, std::nullopt},  // dividers off
        {"----------", DisplayKind::file, 10, ""},
    };
    for (const Case& c : cases) {
        // The cast makes a failure print the minimum as a number, since a stream writes a uint8_t
        // as a character.
        EXPECT_EQ(entry_separator_text(make_entry(c.name, c.kind, c.min)), c.caption) << c.name << " min " << int{c.min};
    }
}

// Rank 0 is a match at the start of a text and 1 a match further in. An entry may have two texts,
// display name and shown name, and the better rank counts: "code" misses "Visual Editor" but
// starts the shown name "code", so it gets 0.
TEST(EntrySearch, EntryRankUsesOverrideDisplayNameAndShownName) {
    MenuEntry app = make_entry("code.desktop");
    app.set_display_name("Visual Editor");
    MenuEntry plain = make_entry("Bericht.pdf");
    struct Case {
        const MenuEntry* entry;
        std::optional<std::string_view> override_name;
        const char* typed;
        int rank;
    };
    const Case cases[] = {
        {&app, std::nullopt, "vis", 0},
        {&app, std::nullopt, "edit", 1},
        {&app, std::nullopt, "code", 0},  // the display name misses, the shown name starts with it
        {&app, std::nullopt, "desktop", 255},  // the shown name has lost its extension
        {&app, std::nullopt, "o", 1},
        {&app, "Notizen", "code", 255},  // an override is the only text then
        {&app, "Notizen", "not", 0},
        {&plain, std::nullopt, "pdf", 1},
        {&plain, std::nullopt, "bericht.pdf", 0},
    };
    for (const Case& c : cases) {
        const auto query = prepare_search(c.typed, false);
        ASSERT_TRUE(query);
        EXPECT_EQ(entry_search_rank(*query, *c.entry, c.override_name), c.rank) << c.typed;
    }
    // The folded texts give the same ranks.
    const std::vector<EntryOverride> configured = {
        {"/menu/code.desktop", "", std::nullopt},  // an empty name renames nothing
        {"/menu/Bericht.pdf", "Jahresbericht", std::nullopt},
        {"/menu//Bericht.pdf/", "ignored", std::nullopt},  // the same path: the first counts
    };
    // Paths are compared as paths and not as strings, so the second and third records both name
    // Bericht.pdf and "Jahresbericht" wins by coming first.
    const SearchOverrides overrides(configured);
    std::vector<MenuEntry> entries;
    entries.push_back(clone_entry_record(app));
    entries.push_back(clone_entry_record(plain));
    const SearchTexts texts = build_search_texts(entries, overrides);
    // The pair holds the folded main text and, if there is one, the folded shown name. The empty
    // override leaves app with both of its texts, while the real override leaves plain with a
    // single text and no second one.
    EXPECT_EQ(char_boundary_slice(texts, 0), (std::pair<std::string_view, std::optional<std::string_view>>{
                                                 "visual editor", std::string_view("code")}));
    EXPECT_EQ(char_boundary_slice(texts, 1),
              (std::pair<std::string_view, std::optional<std::string_view>>{"jahresbericht", std::nullopt}));
    for (const char* typed : {"vis", "edit", "code", "o", "jahr", "pdf", "bericht"}) {
        const auto query = prepare_search(typed, true);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The override is passed by hand on the right because entry_search_rank works on the
            // bare entry, whereas the folded texts already contain it. Index i must mean the same
            // entry on both sides.
            EXPECT_EQ(texts_search_rank(*query, texts, i), entry_search_rank(*query, entries[i], overrides.name_for(entries[i])))
                << typed << " " << i;
        }
    }
}

// Names like those of a real menu, with a few dividers.
std::vector<MenuEntry> generated_entries(std::size_t count, unsigned seed) {
    const char* words[] = {"Projekt", "Dokument", "Bericht", "new", "window", "Ärger", "café", "Foto", "2024", "x"};
    // The standard fixes the output of mt19937 for a given seed, so the same count and seed build
    // the same names on each run.
    std::mt19937 random(seed);
    std::vector<MenuEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // Positions 0, 997, 1994 and so on become dividers, 31 of them in 30000 entries. The three
        // dashes just reach make_entry's default minimum of 3.
        if (i % 997 == 0) {
            entries.push_back(make_entry("--- Abschnitt"));
            continue;
        }
        std::string name;
        const std::size_t n = 1 + random() % 3;
        for (std::size_t w = 0; w < n; ++w) name += std::string(w ? " " : "") + words[random() % std::size(words)];
        entries.push_back(make_entry(name + ".txt"));
        // Positions 13, 39 and so on get the accented name and 26, 52 and so on get "Editor", so
        // the search also meets entries with two texts and capitals outside ASCII.
        if (i % 13 == 0) entries.back().set_display_name(i % 2 ? "Édition Spéciale" : "Editor");
    }
    return entries;
}

// Every non-divider with its rank, ordered by rank and then by position.
std::vector<std::size_t> naive_search(const SearchQuery& query, const std::vector<MenuEntry>& entries) {
    std::vector<std::pair<int, std::size_t>> ranked;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // This tests whether a caption exists, not whether it is empty, so bare dividers are
        // skipped too.
        if (entry_separator_text(entries[i])) continue;
        const int rank = entry_search_rank(query, entries[i], std::nullopt);
        if (rank != 255) ranked.emplace_back(rank, i);
    }
    // Pairs compare by rank first and by position second: (1,4), (0,9), (0,2) become positions 2,
    // 9, 4. Equal ranks therefore stay in listing order, which the faster searches must reproduce.
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::size_t> hits;
    for (auto [rank, i] : ranked) hits.push_back(i);
    return hits;
}

TEST(SearchParts, PartsGiveTheSameHitsAsOneWalk) {
    const std::vector<MenuEntry> entries = generated_entries(30000, 7);
    // Folding in several parts must leave no trace in the result: the joined text, the end offsets
    // and the divider marks are each compared with the build that uses the default budget.
    const SearchTexts texts = build_search_texts(entries, SearchOverrides(), 4);
    const SearchTexts serial = build_search_texts(entries, SearchOverrides());
    EXPECT_EQ(texts.text, serial.text);
    EXPECT_EQ(texts.ends, serial.ends);
    EXPECT_EQ(texts.separator, serial.separator);
    // A listing's blocks (parts cut across them) fold to the same texts.
    const SharedEntries listing = make_shared_entries(entries);
    const SearchTexts from_blocks = build_search_texts(*listing, SearchOverrides(), 7);
    EXPECT_EQ(from_blocks.text, serial.text);
    EXPECT_EQ(from_blocks.ends, serial.ends);
    EXPECT_EQ(from_blocks.separator, serial.separator);
    EXPECT_EQ(build_search_texts(*listing, SearchOverrides()).text, serial.text);
    // The override is keyed by path, and generated names repeat, so other entries with the same
    // name are renamed as well. That is harmless here, because both builds see the same overrides
    // and only position 20001 is checked by its text.
    const std::vector<EntryOverride> configured = {{entry_path(entries[20001]), "Übersicht", std::nullopt}};
    const SearchTexts renamed = build_search_texts(entries, SearchOverrides(configured), 3);
    EXPECT_EQ(renamed.text, build_search_texts(entries, SearchOverrides(configured)).text);
    EXPECT_EQ(char_boundary_slice(renamed, 20001).first, "übersicht");

    std::vector<std::size_t> all(entries.size());
    std::iota(all.begin(), all.end(), 0);
    std::vector<ListingPosition> below;
    // search_entries_below answers with numbers into this candidate list and not into the listing.
    // Candidate i is listing position i here, which is why its result can be compared with the
    // same expected vector.
    for (std::size_t i = 0; i < entries.size(); ++i) below.push_back({listing.get(), i});
    for (const char* typed : {"pro dok", "nw", "dkmt", "*", "2024 x", "äRG", "zzz"}) {
        const auto query = prepare_search(typed, true);
        ASSERT_TRUE(query);
        const std::vector<std::size_t> expected = naive_search(*query, entries);
        // A budget of 1 forces a single walk, the next line splits the same search, and the
        // remaining calls start from positions or raw entries instead of texts covering the whole
        // listing.
        EXPECT_EQ(search_listing(*query, texts, 1), expected) << typed;
        EXPECT_EQ(search_listing(*query, texts, 5), expected) << typed;  // 5 parts of 6000
        EXPECT_EQ(search_listing_positions(*query, texts, all, 3), expected) << typed;
        EXPECT_EQ(search_entries(*query, entries, all, SearchOverrides(), 3), expected) << typed;
        EXPECT_EQ(search_entries(*query, *listing, all, SearchOverrides(), 3), expected) << typed;
        EXPECT_EQ(search_entries_below(*query, below, SearchOverrides(), 8), expected) << typed;
    }
}

TEST(SearchParts, PlanSplitsFromEightThousandCandidates) {
    struct Case {
        std::size_t count, budget, parts, size;
    };
    // Splitting starts once two parts of 4096 fit: 8191 stays whole and 8192 gives two. The part
    // size is rounded up so that no candidate is left over: 8 parts of 12500 would miss the last
    // of 100001, while 8 of 12501 cover it. An empty list still plans one part of size 1.
    const Case cases[] = {{0, 8, 1, 1},        {8191, 8, 1, 8191},     {8192, 8, 2, 4096},
                          {100000, 8, 8, 12500}, {100001, 8, 8, 12501}, {100000, 1, 1, 100000}};
    for (const Case& c : cases) {
        const SearchPartPlan plan = plan_search_parts(c.count, c.budget);
        EXPECT_EQ(plan.parts, c.parts) << c.count;
        EXPECT_EQ(plan.size, c.size) << c.count;
    }
}

TEST(SearchParts, CandidateNumbersAcrossListings) {
    std::vector<MenuEntry> a;
    a.push_back(make_entry("Bericht"));
    a.push_back(make_entry("---- Trenner"));
    std::vector<MenuEntry> b;
    b.push_back(make_entry("Alter Bericht"));
    b.push_back(make_entry("bericht-2024"));
    const SharedEntries listing_a = make_shared_entries(std::move(a));
    const SharedEntries listing_b = make_shared_entries(std::move(b));
    // The candidates hold raw pointers into the two listings, so listing_a and listing_b must
    // outlive them. Their order mixes the listings on purpose, to tell candidate numbers from
    // listing positions.
    const std::vector<ListingPosition> candidates = {
        {listing_b.get(), 0}, {listing_a.get(), 1}, {listing_a.get(), 0}, {listing_b.get(), 1}};
    const auto query = prepare_search("bericht", false);
    // Candidates 2 ("Bericht") and 3 ("bericht-2024") start with the query and get the best rank,
    // candidate 0 ("Alter Bericht") matches later in its text, and candidate 1 is a divider and is
    // left out.
    EXPECT_EQ(search_entries_below(*query, candidates, SearchOverrides()), (std::vector<std::size_t>{2, 3, 0}));
    // An override renames the entry by its full path.
    const std::vector<EntryOverride> configured = {{"/menu/Alter Bericht", "Archiv", std::nullopt}};
    const SearchOverrides overrides(configured);
    // Candidate 0 now has "Archiv" as its only text, so its own name no longer matches.
    EXPECT_EQ(search_entries_below(*query, candidates, overrides), (std::vector<std::size_t>{2, 3}));
}

// Ranks form the outer order and parts the inner one: rank 0 gives 3 then 7, rank 1 gives 1 and 2,
// rank 4 gives 5. As long as the parts follow listing order, positions within a rank come out
// ascending without a sort.
TEST(SearchParts, CollectByRankThenPart) {
    HitsByRank part0;
    part0.by_rank[0] = {3};
    part0.by_rank[1] = {1, 2};
    HitsByRank part1;
    part1.by_rank[0] = {7};
    part1.by_rank[4] = {5};
    EXPECT_EQ(collect_search_hits({part0, part1}), (std::vector<std::size_t>{3, 7, 1, 2, 5}));
}

TEST(SearchParts, MergeRunsBackIntoListingOrder) {
    // The input is a row of ascending runs, as the collected hits are: 3, 7 and then 1, 2, 5. A
    // falling list is the extreme case, where each run holds one position.
    EXPECT_EQ(merge_search_runs({3, 7, 1, 2, 5}), (std::vector<std::size_t>{1, 2, 3, 5, 7}));
    EXPECT_EQ(merge_search_runs({}), std::vector<std::size_t>{});
    EXPECT_EQ(merge_search_runs({4}), std::vector<std::size_t>{4});
    EXPECT_EQ(merge_search_runs({5, 4, 3, 2, 1}), (std::vector<std::size_t>{1, 2, 3, 4, 5}));
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::size_t> runs;
        for (int r = 0; r < 5; ++r) {
            // A run may be empty and values may repeat within and across runs. Comparing with a
            // plain sort of the same values shows that no value is lost or merged with its equal.
            std::vector<std::size_t> run(random() % 40);
            for (auto& v : run) v = random() % 1000;
            std::sort(run.begin(), run.end());
            runs.insert(runs.end(), run.begin(), run.end());
        }
        std::vector<std::size_t> expected = runs;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(merge_search_runs(runs), expected);
    }
}

TEST(SearchParts, NarrowingWalksOnlyThePreviousHits) {
    const std::vector<MenuEntry> entries = generated_entries(20000, 11);
    const SearchTexts texts = build_search_texts(entries, SearchOverrides());
    const std::pair<const char*, const char*> steps[] = {{"d", "do"}, {"do", "dok"}, {"dok", "dok b"},
                                                         {"pr", "pro"}, {"c", "ca"}, {"ne", "new"}};
    for (bool fuzzy : {false, true}) {
        for (auto [before, after] : steps) {
            const auto previous = prepare_search(before, fuzzy);
            const auto next = prepare_search(after, fuzzy);
            // Narrowing is allowed only if each hit of the longer query is also a hit of the
            // shorter one. Otherwise the walk over the previous hits would miss entries.
            ASSERT_TRUE(search_narrows(*previous, *next)) << before << " → " << after;
            // search_listing returns hits by rank, so they are merged back into listing order
            // first. The narrowed search then meets its candidates in the same order as a full
            // walk, and ties within a rank can agree.
            const std::vector<std::size_t> narrowed =
                search_listing_positions(*next, texts, merge_search_runs(search_listing(*previous, texts)));
            EXPECT_EQ(narrowed, search_listing(*next, texts)) << before << " → " << after;
        }
    }
    const auto narrows = [](const char* a, bool fuzzy_a, const char* b, bool fuzzy_b) {
        return search_narrows(*prepare_search(a, fuzzy_a), *prepare_search(b, fuzzy_b));
    };
    EXPECT_FALSE(narrows("doku", true, "dokum", true));  // five letters allow a typo
    EXPECT_TRUE(narrows("doku", false, "dokum", false));
    EXPECT_TRUE(narrows("dokum", true, "dokume", true));
    EXPECT_FALSE(narrows("dok", true, "dok", false));
    // Text containing "xdok" also contains "dok", yet the expected answer is no, because the new
    // query does not continue the old one from its start. A no is always a valid answer, since it
    // only means searching the whole listing again.
    EXPECT_FALSE(narrows("dok", false, "xdok", false));
    EXPECT_FALSE(narrows("e", false, "e\u0301", false));  // é is no longer e
}

TEST(PathQueue, LookupMovesToTheBackAndInsertReplacesThePath) {
    PathQueue queue;
    const auto record = [](std::string path, std::uint64_t size, std::optional<std::string> value = std::nullopt,
                           std::optional<std::pair<std::int64_t, std::uint32_t>> mtime = std::nullopt) {
        return PathQueueRecord{fs::path(path), mtime, size, std::move(value)};
    };
    // These 256 records fill the queue, so the next insert has to drop the front one, "/f/0".
    for (int i = 0; i < 256; ++i) insert_into_path_queue(queue, record("/f/" + std::to_string(i), 1));
    insert_into_path_queue(queue, record("/f/new", 1, "signed"));
    EXPECT_EQ(queue.size(), 256u);
    EXPECT_EQ(queue.front().path, "/f/1");  // the oldest went

    // A look-up matches path, size and time, and the path is compared without regard to doubled or
    // trailing slashes. The value in the probe is not compared: it is empty here and the stored
    // "signed" is returned.
    const auto hit = find_in_path_queue(queue, record("/f//new/", 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->value, "signed");
    EXPECT_FALSE(find_in_path_queue(queue, record("/f/new", 2)));                       // size differs
    EXPECT_FALSE(find_in_path_queue(queue, record("/f/new", 1, {}, std::pair{5, 0u})));  // time on one side only

    // A hit counts as use and moves the record to the back, so "/f/2" is now the next to be
    // dropped.
    ASSERT_TRUE(find_in_path_queue(queue, record("/f/1", 1)));
    EXPECT_EQ(queue.back().path, "/f/1");
    EXPECT_EQ(queue.front().path, "/f/2");

    // Size and time differ from the stored "/f/7", but an insert replaces by path alone, so there
    // is still one record for it.
    insert_into_path_queue(queue, record("/f/7", 9, "again", std::pair{5, 0u}));
    EXPECT_EQ(std::count_if(queue.begin(), queue.end(), [](const auto& r) { return r.path == "/f/7"; }), 1);
    EXPECT_EQ(queue.size(), 256u);  // the replaced record made room: nothing else dropped
    EXPECT_EQ(queue.front().path, "/f/2");
    const auto timed = find_in_path_queue(queue, record("/f/7", 9, {}, std::pair{5, 0u}));
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->value, "again");
}

}  // namespace
}  // namespace kvn
