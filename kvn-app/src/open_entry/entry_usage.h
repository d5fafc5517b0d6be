#pragma once

// Counting the uses of entries for the sort by usage.

namespace kvn {

class Levels;
struct MenuEntry;

// Counts one use of the entry, only when some configuration sorts by usage and never in a
// scripted run.
void record_entry_usage(const Levels& menu, const MenuEntry& entry);

}  // namespace kvn
