#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/sort_mode.h"

namespace kvn {

struct MenuEntry;

// "type-and-date", "files-and-date" and "date" order by time; the other modes by name.
bool is_date_mode(SortMode mode);

// The name an entry sorts by: the link's display name when there is one, else the file name.
std::string_view sort_name(const MenuEntry& entry);

// Appends the entry's key for a name mode: group byte, extension (by extension only), then
// the natural key of the sort name. Keys in byte order are the mode's order up to the final
// byte comparison of the sort names.
void entry_sort_key(std::string& buffer, const MenuEntry& entry, SortMode mode);

// The key of a date mode: the group in the top bit, newest first, entries without time last.
std::uint64_t entry_date_key(const MenuEntry& entry, SortMode mode);

// Sorts the entries in place into the order of `mode`; stable.
void sort_entries_by_key(std::span<MenuEntry> entries, SortMode mode);

// The same order; a large slice is shared out to "sort-part" threads, as many as
// helper_thread_budget allows (or `thread_budget`), each sorting its share, then merged.
void sort_part_parallel(std::span<MenuEntry> entries, SortMode mode);
void sort_part_parallel(std::span<MenuEntry> entries, SortMode mode, std::size_t thread_budget);

// How many parts sort_part_parallel makes of `count` entries: one per 4096, within the budget.
std::size_t sort_part_count(std::size_t count, std::size_t thread_budget);

}  // namespace kvn
