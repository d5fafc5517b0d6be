#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "config/sort_mode.h"

namespace kvn {

struct MenuEntry;
class EntryList;

// Whether `listed` sorts strictly after `added` in the order of `mode`, as the menu sort
// orders two entries. `added_key` is `added`'s byte key (entry_sort_key) in the name modes
// and ignored in the date modes.
bool compare_for_insert(const MenuEntry& listed, const MenuEntry& added, std::string_view added_key, SortMode mode);

// The place of a new entry in a listing sorted by `mode`: before the first entry that sorts
// strictly after it, so it goes behind every entry that sorts equal to it.
std::size_t sorted_insert_position(std::span<const MenuEntry> entries, const MenuEntry& added, SortMode mode);
std::size_t sorted_insert_position(const EntryList& entries, const MenuEntry& added, SortMode mode);

}  // namespace kvn
