/*
 * Finds where a new entry belongs in an already sorted listing by binary search, without sorting
 * it again. The search and its comparison follow one of two routes: date modes compare date keys,
 * times and names, while the other modes compare byte keys and then names.
 */
#include "cache/insert_position.h"

#include <string>

#include "entry/entry_list.h"
#include "sort/menu_order.h"
#include "sort/natural_order.h"

namespace kvn {

namespace {

// Newer first; an entry without a time after every entry with one.
int insert_time_order(const FileTime& a, const FileTime& b) {
    // A known time wins over an unknown one whatever its value, and two unknown times are equal.
    if (a.known() != b.known()) return a.known() ? -1 : 1;
    if (!a.known() || a == b) return 0;
    if (a.seconds != b.seconds) return a.seconds > b.seconds ? -1 : 1;
    return a.nanos > b.nanos ? -1 : 1;
}

bool date_sorts_after(const MenuEntry& listed, const MenuEntry& added, SortMode mode) {
    // The smaller date key comes first. Equal keys fall to the modification time, and equal times
    // to the natural order of the names.
    const std::uint64_t listed_key = entry_date_key(listed, mode);
    const std::uint64_t added_key = entry_date_key(added, mode);
    if (listed_key != added_key) return listed_key > added_key;
    if (const int by_time = insert_time_order(listed.mtime, added.mtime); by_time != 0) return by_time > 0;
    return natural_compare(sort_name(listed), sort_name(added)) > 0;
}

}  // namespace

bool compare_for_insert(const MenuEntry& listed, const MenuEntry& added, std::string_view added_key, SortMode mode) {
    if (is_date_mode(mode)) return date_sorts_after(listed, added, mode);
    // Kept per thread so that the many comparisons of a search reuse one buffer.
    thread_local std::string listed_key;
    listed_key.clear();
    entry_sort_key(listed_key, listed, mode);
    // std::string_view compares bytes as unsigned, shorter first on a common prefix.
    if (const int by_key = std::string_view(listed_key).compare(added_key); by_key != 0) return by_key > 0;
    return sort_name(listed).compare(sort_name(added)) > 0;
}

namespace {

template <class Entries>
std::size_t insert_position_in(const Entries& entries, const MenuEntry& added, SortMode mode) {
    if (entries.empty()) return 0;
    std::string key;
    // Built once for the whole search; in a date mode it stays empty and is not looked at.
    if (!is_date_mode(mode)) entry_sort_key(key, added, mode);
    std::size_t base = 0;
    std::size_t size = entries.size();
    // The range shrinks until one candidate is left. For keys 1, 3, 3, 5 and a new 3, base moves
    // to 2, the 5 at index 3 leaves it there, and the last test returns 3, behind both equal
    // entries.
    while (size > 1) {
        const std::size_t half = size / 2;
        const std::size_t mid = base + half;
        if (!compare_for_insert(entries[mid], added, key, mode)) base = mid;
        size -= half;
    }
    return compare_for_insert(entries[base], added, key, mode) ? base : base + 1;
}

}  // namespace

std::size_t sorted_insert_position(std::span<const MenuEntry> entries, const MenuEntry& added, SortMode mode) {
    return insert_position_in(entries, added, mode);
}

std::size_t sorted_insert_position(const EntryList& entries, const MenuEntry& added, SortMode mode) {
    return insert_position_in(entries, added, mode);
}

}  // namespace kvn
