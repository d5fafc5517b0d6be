/*
 * Checks how a menu listing is put in order: first by the sort mode or by use, then by the order
 * the user set by hand. Further tests cover the lists behind that order, namely moving one item
 * and keeping names that are not shown at the moment. The last two deal with paths, replacing a
 * leading folder and telling whether an extra folder is listed without its subfolders. Entries are
 * built in memory under the made-up folder "/m", so nothing is read from disk.
 */
#include "sort/listing_order.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/config.h"
#include "entry/menu_entry.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// The entries share one parent path, so the usage counts in the tests below must be keyed by "/m/"
// and the name.
std::vector<MenuEntry> listing(const std::vector<std::string>& names) {
    auto parent = std::make_shared<const fs::path>("/m");
    std::vector<MenuEntry> out;
    for (const auto& name : names) out.push_back(make_shared_entry(parent, name));
    return out;
}

std::vector<std::string> names(const std::vector<MenuEntry>& entries) {
    std::vector<std::string> out;
    for (const MenuEntry& e : entries) out.emplace_back(e.name.view());
    return out;
}

using Names = std::vector<std::string>;

// Listed entries that already stand in the user's order keep their places, and the others move
// around them. With the list B, C, A, the entries B and C stay and A moves to the end. So y and z
// remain behind B and C, and x, whose neighbour A has left, remains in front of B.
TEST(ManualOrder, ListedEntriesTakeTheUsersOrderAndOthersStayByTheirNeighbours) {
    struct Case {
        const char* what;
        Names mode_order, list, expected;
    } cases[] = {
        {"plain", {"A", "B", "C", "D"}, {"C", "A", "B"}, {"C", "A", "B", "D"}},
        {"new entry sorting first", {"N", "A", "B", "C"}, {"C", "A", "B"}, {"C", "N", "A", "B"}},
        {"repeated name uses its first place", {"A", "B", "C"}, {"C", "A", "C", "B"}, {"C", "A", "B"}},
        {"no listed entry", {"A", "B"}, {"X", "Y"}, {"A", "B"}},
        {"unknown names ignored", {"A", "B", "C"}, {"gone", "B", "old", "A"}, {"B", "A", "C"}},
        // Only "a" stays anchored, and the new entries stay behind it.
        {"reversed, new entries between", {"a", "n1", "b", "n2", "c"}, {"c", "b", "a"},
         {"c", "b", "a", "n1", "n2"}},
        {"unlisted entries follow their anchor", {"A", "x", "B", "y", "C", "z"}, {"B", "C", "A"},
         {"x", "B", "y", "C", "z", "A"}},
        {"already in order", {"A", "B", "C"}, {"A", "B", "C"}, {"A", "B", "C"}},
        {"one entry", {"A"}, {"A"}, {"A"}},
        {"names compare as exact bytes", {"a", "A", "b"}, {"b", "A"}, {"b", "a", "A"}},
    };
    for (const Case& c : cases) {
        auto entries = listing(c.mode_order);
        apply_manual_order(entries, c.list);
        EXPECT_EQ(names(entries), c.expected) << c.what;
    }
}

TEST(ManualOrder, MatchesTheFileNameNotTheShownName) {
    auto entries = listing({"a.desktop", "b.txt"});
    // The shown name would sort and match differently from the file name, which is what the manual
    // list stores.
    entries[0].set_display_name("Zeta");
    apply_manual_order(entries, Names{"b.txt", "a.desktop"});
    EXPECT_EQ(names(entries), (Names{"b.txt", "a.desktop"}));
    // "Zeta" is now an unknown name, so b.txt is the only listed entry and the order stays as it
    // was.
    apply_manual_order(entries, Names{"Zeta", "b.txt"});
    EXPECT_EQ(names(entries), (Names{"b.txt", "a.desktop"}));
}

TEST(UsageOrder, MostUsedFirstAndTiesKeepTheModeOrder) {
    // The last count belongs to a file called bilder in another folder. It must not lift
    // "/m/bilder", because counts go by the full path.
    const std::map<fs::path, std::uint32_t> counts = {
        {"/m/notiz", 5}, {"/m/Projekte", 5}, {"/m/b10.txt", 2}, {"/elsewhere/bilder", 9}};
    UsageLookup lookup = [&](const fs::path& path) {
        auto it = counts.find(path);
        return it == counts.end() ? 0u : it->second;
    };
    const Names type_and_name = {"bilder", "Projekte", "Archiv.zip", "b9.txt", "b10.txt", "notiz"};

    auto entries = listing(type_and_name);
    apply_usage_order(entries, lookup);
    // Projekte and notiz both have 5 uses, and Projekte leads because it comes first in the mode
    // order. The three entries without uses follow in that same order.
    EXPECT_EQ(names(entries), (Names{"Projekte", "notiz", "b10.txt", "bilder", "Archiv.zip", "b9.txt"}));

    // No counts at all: exactly the mode order.
    entries = listing(type_and_name);
    // An empty lookup is allowed and means that nothing has been used.
    apply_usage_order(entries, UsageLookup{});
    EXPECT_EQ(names(entries), type_and_name);
    apply_usage_order(entries, [](const fs::path&) { return 0u; });
    EXPECT_EQ(names(entries), type_and_name);
}

TEST(SortListing, UsageOnlyInUsageModeThenTheManualOrder) {
    UsageLookup lookup = [](const fs::path& path) { return path == fs::path("/m/C") ? 3u : 0u; };
    const Names manual = {"B", "A"};

    auto entries = listing({"A", "B", "C"});
    // The manual order is applied last and so has the final word on B and A. C is not listed and
    // keeps its place in front of A, where usage put it.
    sort_listing(entries, SortMode::usage, lookup, &manual);  // usage gives C, A, B
    EXPECT_EQ(names(entries), (Names{"B", "C", "A"}));

    entries = listing({"A", "B", "C"});
    // The lookup is passed but ignored in this mode, so C stays last in spite of its 3 uses.
    sort_listing(entries, SortMode::type_and_name, lookup, &manual);
    EXPECT_EQ(names(entries), (Names{"B", "A", "C"}));

    entries = listing({"A", "B", "C"});
    // A null list means that no manual order was set, which leaves the usage order untouched.
    sort_listing(entries, SortMode::usage, lookup, nullptr);
    EXPECT_EQ(names(entries), (Names{"C", "A", "B"}));
}

// The target is a gap between items, counted before the item is taken out: three items have gaps 0
// to 3. Moving 0 to 2 puts x in front of z and gives y, x, z. The gaps on both sides of an item
// leave it where it is and count as no move, as does an index past the end.
TEST(MoveOrderItem, GapIndicesAndRefusedMoves) {
    struct Case {
        std::size_t from, to;
        bool moved;
        Names expected;
    } cases[] = {
        {0, 2, true, {"y", "x", "z"}}, {2, 0, true, {"z", "x", "y"}}, {0, 3, true, {"y", "z", "x"}},
        {0, 1, false, {"x", "y", "z"}}, {1, 1, false, {"x", "y", "z"}}, {3, 0, false, {"x", "y", "z"}},
        {0, 4, false, {"x", "y", "z"}}, {2, 1, true, {"x", "z", "y"}},
    };
    for (const Case& c : cases) {
        Names list = {"x", "y", "z"};
        EXPECT_EQ(move_order_item(list, c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(list, c.expected) << c.from << "->" << c.to;
    }
}

// A hidden name goes behind the nearest stored name before it that is shown and did not move. If
// there is none, it goes to the front, as H does when A, its only predecessor, is the moved entry.
TEST(KeepUnshownNames, HiddenNamesStayBesideTheirUnmovedNeighbours) {
    struct Case {
        Names shown;  // after the move
        Names stored;
        const char* moved;
        Names expected;
    } cases[] = {
        // H stays after B when A moves to the end.
        {{"B", "C", "A"}, {"A", "B", "H", "C"}, "A", {"B", "H", "C", "A"}},
        // The moved entry does not take H along: H stays in front of B.
        {{"B", "C", "A"}, {"A", "H", "B", "C"}, "A", {"H", "B", "C", "A"}},
        {{"C", "A", "B"}, {"H", "A", "B", "C"}, "C", {"H", "C", "A", "B"}},
        // Two hidden in a row keep their order; a repeated hidden name is kept once.
        {{"A", "C", "B"}, {"A", "H", "I", "B", "H", "C"}, "C", {"A", "H", "I", "C", "B"}},
        // Nothing hidden, or a stored list that knows no shown name.
        {{"B", "A"}, {"A", "B"}, "B", {"B", "A"}},
        {{"B", "A"}, {"X"}, "B", {"X", "B", "A"}},
        {{"B", "A"}, {}, "B", {"B", "A"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keep_unshown_names(c.shown, c.stored, c.moved), c.expected)
            << testing::PrintToString(c.stored) << " moved " << c.moved;
    }
}

TEST(RemapPathPrefix, FirstWholeComponentPrefixWins) {
    // Order matters, since the first match is taken: the link must come before the folder that
    // contains it, and the root, which matches any absolute path, must come last.
    const std::vector<std::pair<fs::path, fs::path>> pairs = {
        {"/home/anna/Menü/link", "/data/real"}, {"/home/anna/Menü", "/srv/menu"}, {"/", "/root-view"}};
    const std::pair<const char*, const char*> cases[] = {
        {"/home/anna/Menü/link/a/b", "/data/real/a/b"},
        {"/home/anna/Menü/link", "/data/real"},
        {"/home/anna/Menü//link/", "/data/real"},
        {"/home/anna/Menü/linked", "/srv/menu/linked"},
        {"/home/anna/Menü", "/srv/menu"},
        {"/home/anna/Menü2", "/root-view/home/anna/Menü2"},
    };
    // Doubled and closing slashes do not affect the match. "linked" is not inside "link", so it
    // falls through to the second pair and becomes /srv/menu/linked.
    for (auto [in, out] : cases) EXPECT_EQ(remap_path_prefix(pairs, in), fs::path(out)) << in;
    // Without the root pair nothing matches, and the path comes back unchanged.
    EXPECT_EQ(remap_path_prefix(std::span(pairs).first(2), "/home/anna/Menü2"), fs::path("/home/anna/Menü2"));
    EXPECT_EQ(remap_path_prefix({}, "/x/y"), fs::path("/x/y"));
}

TEST(IsFlatExtraPath, OnlyAnExtraPathWithoutSubfoldersAndNoMenuFolder) {
    Config config;
    config.root = "/home/anna/Menü";
    // An entry that does not set recursive is one without subfolders. The folder "/data/twice"
    // appears once in each form, the second time with a closing slash, to show that both spellings
    // mean the same folder.
    config.extra_paths = {{.path = "/data/flat"},
                          {.path = "/data/deep", .recursive = true},
                          {.path = "/data/twice"},
                          {.path = "/data/twice/", .recursive = true},
                          {.path = "/home/anna/Menü"},
                          {.path = "/data/other"}};
    OtherRoot other;
    other.path = "/data/other";
    config.other_roots.push_back(other);
    // The path must be the extra folder itself, so a folder inside a flat one gives false. Being
    // the main menu folder or another root also rules a path out, even though both are listed as
    // extra paths above.
    const std::pair<const char*, bool> cases[] = {
        {"/data/flat", true},
        {"/data//flat/", true},
        {"/data/flat/sub", false},
        {"/data/deep", false},
        {"/data/twice", false},  // a later entry for the same folder takes its subfolders
        {"/home/anna/Menü", false},
        {"/data/other", false},
        {"/data/none", false},
    };
    for (auto [path, flat] : cases) EXPECT_EQ(is_flat_extra_path(config, path), flat) << path;
}

}  // namespace
}  // namespace kvn
