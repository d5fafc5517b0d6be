/*
 * Checks that sorted_insert_position finds the place a full sort would give a new entry, so that a
 * sorted listing can take it without being sorted again. One test compares it with
 * sort_entries_by_key on random listings in each mode of all_modes; the other pins hand-made edge
 * cases with known positions. Both build their entries through the same helper.
 */
#include "cache/insert_position.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "entry/menu_entry.h"
#include "sort/menu_order.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Without an mtime the entry counts as having no time, which date sorting puts last. The extension
// is taken from e.name because name has already been moved from.
MenuEntry entry(std::string name, DisplayKind kind = DisplayKind::file, FileTime mtime = {}) {
    static const auto parent = std::make_shared<const fs::path>("/m");
    MenuEntry e = make_shared_entry(parent, std::move(name));
    e.extension = lowercase_extension(e.name);
    e.kind = kind;
    e.mtime = mtime;
    return e;
}

constexpr SortMode all_modes[] = {SortMode::type_and_name, SortMode::type_and_date, SortMode::extension_and_name,
                                  SortMode::files_and_name, SortMode::files_and_date, SortMode::name,
                                  SortMode::date,          SortMode::usage};

// The insert position must be where a stable sort of the listing with the new entry
// appended puts it: behind everything that sorts equal to it.
TEST(SortedInsertPosition, AgreesWithTheSortInEveryMode) {
    // A fixed seed with plain remainders draws the same listings on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    const std::vector<std::string> stems = {"a", "A", "b", "é", "file2", "file10", "file010", "Zeta", "x.txt",
                                            "y.TXT", "z.pdf", "readme"};
    auto random_entry = [&] {
        std::string name = stems[random() % stems.size()];
        if (random() % 3 == 0) name += std::to_string(random() % 20);
        const DisplayKind kind = random() % 4 == 0 ? DisplayKind::folder
                                 : random() % 5 == 0 ? DisplayKind::zip_folder
                                                     : DisplayKind::file;
        FileTime time;
        // At most 15 different times exist, and about one entry in six keeps the default, so the
        // date modes meet plenty of ties.
        if (random() % 6 != 0) time = FileTime{1'700'000'000 + static_cast<std::int64_t>(random() % 5),
                                               static_cast<std::uint32_t>(random() % 3)};
        return entry(std::move(name), kind, time);
    };
    for (SortMode mode : all_modes) {
        for (int round = 0; round < 200; ++round) {
            std::vector<MenuEntry> listing;
            const int count = static_cast<int>(random() % 40);
            for (int i = 0; i < count; ++i) listing.push_back(random_entry());
            // The insert position only has a meaning in a listing already sorted by the same mode.
            sort_entries_by_key(listing, mode);
            MenuEntry added = random_entry();
            added.separator_min = 99;  // marks the new one

            const std::size_t at = sorted_insert_position(listing, added, mode);
            std::vector<MenuEntry> resorted = listing;
            resorted.push_back(added);
            sort_entries_by_key(resorted, mode);
            // Names and times repeat, so only the marker tells the new entry from its equals. It
            // was pushed above, so the search ends without a bounds check.
            std::size_t expected = 0;
            while (resorted[expected].separator_min != 99) ++expected;
            ASSERT_EQ(at, expected) << "mode " << static_cast<int>(mode) << ", new " << added.name;
        }
    }
}

// Listings here are not sorted first, so each must be written in the order of its mode; for date
// that is newest first, t2 before t1.
TEST(SortedInsertPosition, Edges) {
    const FileTime t1{100, 0}, t2{200, 0};
    struct Case {
        const char* what;
        std::vector<MenuEntry> listing;
        MenuEntry added;
        SortMode mode;
        std::size_t expected;
    };
    std::vector<Case> cases;
    cases.push_back({"empty listing", {}, entry("a"), SortMode::name, 0});
    cases.push_back({"equal to the last goes behind it", {entry("a"), entry("b")}, entry("b"), SortMode::name, 2});
    cases.push_back({"before all", {entry("b"), entry("c")}, entry("a"), SortMode::name, 0});
    // By name "0" would come first; the missing time alone sends it to 2.
    cases.push_back({"no time after all with a time",
                     {entry("a", DisplayKind::file, t2), entry("b", DisplayKind::file, t1)},
                     entry("0"),
                     SortMode::date,
                     2});
    // 150 lies between 200 and 100, hence position 1 although "z" is the last name.
    cases.push_back({"newest first", {entry("a", DisplayKind::file, t2), entry("b", DisplayKind::file, t1)},
                     entry("z", DisplayKind::file, FileTime{150, 0}), SortMode::date, 1});
    cases.push_back({"folders first", {entry("a", DisplayKind::folder), entry("b")}, entry("z", DisplayKind::folder),
                     SortMode::type_and_name, 1});
    for (const auto& c : cases) {
        EXPECT_EQ(sorted_insert_position(c.listing, c.added, c.mode), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace kvn
