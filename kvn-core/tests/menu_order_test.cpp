/*
 * Checks the order of menu entries for the sort modes, first on small lists written by hand and
 * then on generated ones. Items are turned into entries, sorted in place by sort_entries_by_key,
 * and compared by name with the expected order. For generated folders the expected order comes
 * from a stable sort with a plain comparison that spells out the rules. The parallel sort is then
 * held against the sort on one thread, so it relies on the earlier tests for what is correct.
 */
#include "sort/menu_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "entry/menu_entry.h"
#include "sort/natural_order.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Shared by the entries that make_entry builds, so their folder cannot influence the order.
const auto folder_path = std::make_shared<const fs::path>("/home/anna/Menü");

struct Item {
    // Defaults let a row name just what matters: a bare name is a file without time or display
    // name.
    Item(std::string name_, DisplayKind kind_ = DisplayKind::file, std::optional<std::int64_t> seconds_ = {},
         std::uint32_t nanos_ = 0, std::optional<std::string> display_name_ = {})
        : name(std::move(name_)), kind(kind_), seconds(seconds_), nanos(nanos_), display_name(std::move(display_name_)) {}
    std::string name;
    DisplayKind kind;
    std::optional<std::int64_t> seconds;  // none: no time
    std::uint32_t nanos;
    std::optional<std::string> display_name;
};

MenuEntry make_entry(const Item& item) {
    MenuEntry e = make_shared_entry(folder_path, item.name);
    e.kind = item.kind;
    // A dot in a folder's name must not give it an extension, or folders would be spread out by
    // it. A ZIP shown as a folder keeps "zip".
    e.extension = item.kind == DisplayKind::folder ? "" : lowercase_extension(item.name);
    // Without seconds the time stays unknown and the nanoseconds are dropped.
    if (item.seconds) e.mtime = FileTime{*item.seconds, item.nanos};
    if (item.display_name) e.set_display_name(*item.display_name);
    return e;
}

std::vector<MenuEntry> make_entries(const std::vector<Item>& items) {
    std::vector<MenuEntry> out;
    for (const Item& item : items) out.push_back(make_entry(item));
    return out;
}

std::vector<std::string> names(const std::vector<MenuEntry>& entries) {
    std::vector<std::string> out;
    for (const MenuEntry& e : entries) out.emplace_back(e.name.view());
    return out;
}

constexpr auto folder = DisplayKind::folder;
constexpr auto zip = DisplayKind::zip_folder;

// One small folder: two folders, a ZIP shown as a folder, numbered files with one time,
// an accented name, a file without extension and time, a desktop entry with its own name.
const std::vector<Item> sample = {
    {"Projekte", folder, 100},       {"bilder", folder, 300},   {"b10.txt", DisplayKind::file, 200},
    {"b9.txt", DisplayKind::file, 200}, {"Archiv.zip", zip, 400}, {"notiz", DisplayKind::file, {}},
    {"Ärger.md", DisplayKind::file, 50}, {"x.desktop", DisplayKind::file, {}, 0, "Editor"},
};

// Names compare without regard to case or accent at first, numbers by value, and a display name
// replaces the file name: b9 comes before b10, and x.desktop sorts as "Editor". Dates run from new
// to old, with equal times ordered by name and unknown times last in their group. The ZIP counts
// as a file for grouping, so "Archiv.zip" follows the folders in the type modes and leads in the
// files modes.
TEST(SortEntriesByKey, EachModeOnOneFolder) {
    struct ModeCase {
        SortMode mode;
        std::vector<std::string> expected;
    } cases[] = {
        {SortMode::type_and_name,
         {"bilder", "Projekte", "Archiv.zip", "Ärger.md", "b9.txt", "b10.txt", "x.desktop", "notiz"}},
        {SortMode::type_and_date,
         {"bilder", "Projekte", "Archiv.zip", "b9.txt", "b10.txt", "Ärger.md", "x.desktop", "notiz"}},
        {SortMode::extension_and_name,
         {"bilder", "Projekte", "notiz", "x.desktop", "Ärger.md", "b9.txt", "b10.txt", "Archiv.zip"}},
        {SortMode::files_and_name,
         {"Archiv.zip", "Ärger.md", "b9.txt", "b10.txt", "x.desktop", "notiz", "bilder", "Projekte"}},
        {SortMode::files_and_date,
         {"Archiv.zip", "b9.txt", "b10.txt", "Ärger.md", "x.desktop", "notiz", "bilder", "Projekte"}},
        {SortMode::name,
         {"Archiv.zip", "Ärger.md", "b9.txt", "b10.txt", "bilder", "x.desktop", "notiz", "Projekte"}},
        {SortMode::date,
         {"Archiv.zip", "bilder", "b9.txt", "b10.txt", "Projekte", "Ärger.md", "x.desktop", "notiz"}},
        // Before the usage counts are laid over it, "usage" is "type-and-name".
        {SortMode::usage,
         {"bilder", "Projekte", "Archiv.zip", "Ärger.md", "b9.txt", "b10.txt", "x.desktop", "notiz"}},
    };
    for (const auto& c : cases) {
        // The result must not depend on where the entries started.
        for (int start = 0; start < 3; ++start) {
            std::vector<Item> items = sample;
            if (start == 1) std::reverse(items.begin(), items.end());
            // Starts with b9.txt, the fourth item. Together with the given and the reversed order
            // this shows up a result that leans on the starting order.
            if (start == 2) std::rotate(items.begin(), items.begin() + 3, items.end());
            auto entries = make_entries(items);
            sort_entries_by_key(entries, c.mode);
            EXPECT_EQ(names(entries), c.expected) << "mode " << int(c.mode) << " start " << start;
        }
    }
}

TEST(SortEntriesByKey, DateEdgesWithinOneGroup) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // Nanoseconds count forward from the second, so -1 with 500,000,000 is half a second before
    // 1970 and newer than -86,400. The times 1,500 and 1,200 ns fall in the same microsecond, so a
    // key in microseconds ties and the full time has to decide. The earliest possible time still
    // precedes unknown ones. With `no_time` as nanoseconds the 5000 seconds do not count;
    // otherwise that entry would come before those at 1000.
    std::vector<Item> items = {
        {"no time b"},
        {"before 1970", DisplayKind::file, -86400},
        {"half a second before 1970", DisplayKind::file, -1, 500'000'000},
        {"same µs, later ns", DisplayKind::file, 1000, 1'500},
        {"same µs, earlier ns", DisplayKind::file, 1000, 1'200},
        {"far future 1", DisplayKind::file, max - 1},
        {"far future 2", DisplayKind::file, max},  // both beyond the key range: the time decides
        {"far past", DisplayKind::file, min},
        {"no time a"},
        {"seconds but no time", DisplayKind::file, 5000, FileTime::no_time},
        {"tie 10", DisplayKind::file, 700},
        {"Tie 9", DisplayKind::file, 700},
    };
    auto entries = make_entries(items);
    sort_entries_by_key(entries, SortMode::date);
    EXPECT_EQ(names(entries), (std::vector<std::string>{
                                  "far future 2", "far future 1", "same µs, later ns", "same µs, earlier ns",
                                  "Tie 9", "tie 10", "half a second before 1970", "before 1970", "far past",
                                  "no time a", "no time b", "seconds but no time"}));
}

TEST(SortEntriesByKey, EntriesEqualInEverythingKeepTheirOrder) {
    // Equal names of different folders (merged listings); below and above the
    // insertion-sort size.
    for (std::size_t count : {5u, 300u}) {
        for (SortMode mode : {SortMode::type_and_name, SortMode::date, SortMode::extension_and_name}) {
            std::vector<MenuEntry> entries;
            for (std::size_t i = 0; i < count; ++i) {
                // The folder's number records where the entry started, so the order can be checked
                // after sorting although names and times repeat.
                auto parent = std::make_shared<const fs::path>("/m" + std::to_string(i));
                MenuEntry e = make_shared_entry(parent, i % 2 ? "same.txt" : "Same.txt");
                e.extension = "txt";
                e.mtime = FileTime{42, 0};
                entries.push_back(std::move(e));
            }
            sort_entries_by_key(entries, mode);
            // Holds the last number seen for either spelling. It starts at -1 so that the entry
            // numbered 0 passes.
            std::vector<int> seen(2, -1);
            for (const MenuEntry& e : entries) {
                int which = e.name == "same.txt";
                // Skips the "/m" in front of the number.
                int index = std::stoi(e.parent->string().substr(2));
                EXPECT_GT(index, seen[which]) << "mode " << int(mode);
                seen[which] = index;
            }
            // "Same.txt" before "same.txt" by bytes in the name modes; the date mode ties
            // them by the natural order, which ends with the same byte comparison.
            EXPECT_EQ(entries.front().name, "Same.txt");
            EXPECT_EQ(entries.back().name, "same.txt");
        }
    }
}

// Random names that tie often in their first 16 key bytes, with random kinds and times.
std::vector<MenuEntry> generated_entries(std::size_t count, unsigned seed) {
    static const char* words[] = {"Foto", "foto", "Bericht", "Ärger", "ärger", "Straße", "strasse",
                                  "e\u0301te", "ete", "Übersicht", "IMG_", "img_", "track", "Track"};
    static const char* exts[] = {".jpg", ".JPG", ".txt", ".zip", "", ".tar.gz", ".md"};
    // The caller gives the seed, so a failing list can be produced again.
    std::mt19937 rng(seed);
    std::vector<MenuEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = words[rng() % std::size(words)];
        // Up to three zeros in front give names such as "track7" and "track007", whose numbers are
        // equal although their text differs.
        if (rng() % 2) name += std::string(rng() % 4, '0') + std::to_string(rng() % 3000);
        if (rng() % 3 == 0) name += " (" + std::to_string(rng() % 12) + ")";
        name += exts[rng() % std::size(exts)];
        Item item{name};
        unsigned k = rng() % 10;
        // About one entry in ten is a folder and one in ten a ZIP, so the groups differ in size.
        item.kind = k == 0 ? folder : k == 1 ? zip : DisplayKind::file;
        // With 500 possible seconds, a list of 40,000 entries has many equal times; about one
        // entry in eight has none.
        if (rng() % 8 != 0) item.seconds = 1'600'000'000 + static_cast<std::int64_t>(rng() % 500);
        // Gives 0, 1 or 2 microseconds, so entries with the same second can still differ.
        item.nanos = rng() % 3 * 1000;
        if (rng() % 50 == 0) item.display_name = "Anzeige " + std::to_string(rng() % 100);
        entries.push_back(make_entry(item));
    }
    return entries;
}

// The order of a mode, written down directly from its rules.
bool reference_less(const MenuEntry& a, const MenuEntry& b, SortMode mode) {
    if (is_date_mode(mode)) {
        std::uint64_t ka = entry_date_key(a, mode), kb = entry_date_key(b, mode);
        // From the key just the top bit is used, which separates the groups in the modes that have
        // them. The remaining steps work on the full time, because keys may tie where times
        // differ.
        if ((ka >> 63) != (kb >> 63)) return ka < kb;
        // Must come before the times are compared, as an unknown time has no meaningful value.
        if (a.mtime.known() != b.mtime.known()) return a.mtime.known();
        if (a.mtime.known() && a.mtime != b.mtime) {
            // The comparison is "greater", which puts the newest first.
            return std::pair(a.mtime.seconds, a.mtime.nanos) > std::pair(b.mtime.seconds, b.mtime.nanos);
        }
        return natural_compare(sort_name(a), sort_name(b)) < 0;
    }
    // Modes not named here put folders first; that includes `usage`, which sorts like
    // `type_and_name`. A ZIP is not of kind `folder` and falls among the files.
    auto group = [&](const MenuEntry& e) {
        bool f = e.kind == DisplayKind::folder;
        if (mode == SortMode::name) return 0;
        if (mode == SortMode::files_and_name) return f ? 1 : 0;
        return f ? 0 : 1;
    };
    if (group(a) != group(b)) return group(a) < group(b);
    if (mode == SortMode::extension_and_name && a.extension != b.extension) return a.extension < b.extension;
    // If this is zero in both directions neither entry is less, and the stable sort keeps their
    // starting order.
    return natural_compare(sort_name(a), sort_name(b)) < 0;
}

TEST(SortEntriesByKey, AgreesWithTheRulesOnGeneratedFolders) {
    const std::vector<SortMode> all_modes = {SortMode::type_and_name,  SortMode::type_and_date, SortMode::extension_and_name,
                                             SortMode::files_and_name, SortMode::files_and_date, SortMode::name,
                                             SortMode::date,           SortMode::usage};
    // Small folders; folders larger than one cache block of the merge sort; and a folder whose
    // entries no longer fit the processor's caches.
    const std::pair<std::size_t, std::vector<SortMode>> sizes[] = {
        {3000, all_modes}, {40'000, all_modes}, {200'000, {SortMode::type_and_name}}};
    for (const auto& [count, modes] : sizes) {
        for (SortMode mode : modes) {
            // The mode is part of the seed, so the modes are checked on different lists.
            auto entries = generated_entries(count, 7 + static_cast<unsigned>(mode));
            std::vector<const MenuEntry*> expected;
            for (const MenuEntry& e : entries) expected.push_back(&e);
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const MenuEntry* a, const MenuEntry* b) { return reference_less(*a, *b, mode); });
            std::vector<std::string> expected_names;
            // The names have to be copied before the entries are sorted: the pointers lead into
            // the same vector, and after sorting they would find other entries in those places.
            for (const MenuEntry* e : expected) expected_names.emplace_back(e->name.view());
            sort_entries_by_key(entries, mode);
            ASSERT_EQ(names(entries), expected_names) << count << " entries, mode " << int(mode);
        }
    }
}

TEST(SortPartParallel, SameOrderAsOneThreadOnALargeFolder) {
    for (SortMode mode : {SortMode::type_and_name, SortMode::files_and_date, SortMode::extension_and_name}) {
        auto parallel = generated_entries(50'000, 99);
        // The copy is taken before either sort, so both begin with the same order; stable results
        // could differ otherwise.
        auto single = parallel;
        sort_entries_by_key(single, mode);
        // With 50,000 entries a budget of 8 is used in full, so the parts really have to be
        // joined.
        sort_part_parallel(parallel, mode, 8);
        ASSERT_EQ(names(parallel), names(single));
        for (std::size_t i = 0; i < single.size(); ++i) {
            // Equal names may still be different entries.
            ASSERT_EQ(parallel[i].mtime, single[i].mtime) << i;
            ASSERT_EQ(parallel[i].kind, single[i].kind) << i;
            ASSERT_EQ(sort_name(parallel[i]), sort_name(single[i])) << i;
        }
    }
}

TEST(SortPartParallel, PartsFollowTheBudgetAndOnePerFourThousandEntries) {
    // The rows fit the smaller of the budget and count / 4096, rounded down: 8191 gives 1, 8192
    // gives 2, and 20,000 gives 4 although 8 are allowed. 50,000 would give 12 and is held to the
    // budget. An empty folder gives 0 parts, so a caller cannot count on at least one.
    struct Case {
        std::size_t count, budget, parts;
    } cases[] = {{8191, 8, 1}, {8192, 2, 2}, {8192, 1, 1}, {50'000, 8, 8}, {50'000, 4, 4}, {20'000, 8, 4}, {0, 8, 0}};
    for (const Case& c : cases) EXPECT_EQ(sort_part_count(c.count, c.budget), c.parts) << c.count << "/" << c.budget;
}

}  // namespace
}  // namespace kvn
