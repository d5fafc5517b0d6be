/*
 * Checks that finding an entry's key and mark from its folder and name gives the same answer as
 * building its whole path and asking the set. The entries vary in the spelling of the folder, in
 * the folder itself and in how they are stored. One EntryKeys and one MarkLookup serve them all in
 * turn, so nothing kept from one entry may spoil the answer for the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "entry/menu_entry.h"
#include "levels/entry_marks.h"
#include "lib/path_key.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Gives the entry its folder as a shared path beside the name; the boxed entries below get their
// whole path instead.
MenuEntry in_folder(const char* folder, const char* name) {
    return make_shared_entry(std::make_shared<const fs::path>(folder), name);
}

// Each entry's key and mark, found by folder and name, must be what its whole path says.
TEST(EntryMarks, AnEntryIsMarkedExactlyWhenItsPathIsAMark) {
    std::vector<MenuEntry> entries;
    entries.push_back(in_folder("/home/u/Menü", "a.txt"));
    entries.push_back(in_folder("/home/u/Menü/", "b.txt"));     // the folder with a trailing separator
    entries.push_back(in_folder("/home//u/./Menü", "c.txt"));  // and spelt loosely
    entries.push_back(in_folder("/home/u/Menü", "d.txt"));     // not marked
    entries.push_back(in_folder("/home/u/Andere", "a.txt"));   // a marked name in another folder
    entries.push_back(in_folder("/", "wurzel"));
    entries.push_back(in_folder("relativ", "r.txt"));
    // With an empty folder the key is the bare name, without a separator in front.
    entries.push_back(in_folder("", "leer"));
    entries.push_back(in_folder("/home/u/Menü", ""));
    entries.push_back(in_folder("/home/u/Menü", ".."));
    entries.push_back(in_folder("/home/u/Menü", "x/y"));
    entries.push_back(make_boxed_entry("/anderswo/e.txt", "e.txt"));
    entries.push_back(make_boxed_entry("/anderswo/f.txt", "f.txt"));
    entries.push_back(make_boxed_entry("/home/u/Menü/g.txt", "g.txt"));
    // The marks use the plain spelling, so c.txt matches only if its loosely spelt folder gives
    // the same key.
    const std::unordered_set<PathKey> marks = {
        PathKey("/home/u/Menü/a.txt"), PathKey("/home/u/Menü/b.txt"), PathKey("/home/u/Menü/c.txt"),
        PathKey("/wurzel"),            PathKey("relativ/r.txt"),      PathKey("leer"),
        PathKey("/home/u/Menü"),       PathKey("/home/u"),            PathKey("/home/u/Menü/x/y"),
        PathKey("/anderswo/e.txt"),    PathKey("/home/u/Menü/g.txt"),
    };
    MarkLookup lookup(marks);
    EntryKeys keys;
    std::size_t found = 0;
    for (const MenuEntry& entry : entries) {
        // The yardstick: the key made from the whole path.
        const PathKey whole(entry_path(entry));
        SCOPED_TRACE(whole.str());
        EXPECT_EQ(keys.key(entry), whole);
        const auto mark = lookup.find(entry);
        // Asserted, since the mark is dereferenced below.
        ASSERT_EQ(mark.has_value(), marks.contains(whole));
        if (!mark) continue;
        EXPECT_EQ(lookup.mark(*mark), whole);
        ++found;
    }
    EXPECT_EQ(found, 10u);
}

}  // namespace
}  // namespace kvn
