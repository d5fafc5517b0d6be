/*
 * Sorts menu entries by turning each into a small record that can mostly be compared without
 * touching the entry. Name modes write a byte key whose byte order is the wanted order; date modes
 * pack group and time into two integers and write name keys only for entries of equal time.
 * EntryPolicy supplies these steps to key_sort::sort_by_records, which the public sort functions
 * call with a number of parts. entry_date_key and date_tie_break must round and clamp the time
 * alike, since one holds what the other drops.
 */
#include "sort/menu_order.h"

#include <algorithm>

#include "entry/menu_entry.h"
#include "lib/thread_budget.h"
#include "sort/key_sort.h"
#include "sort/natural_order.h"

namespace kvn {

std::string_view sort_name(const MenuEntry& entry) {
    if (entry.display_name()) return *entry.display_name();
    return entry.name;
}

namespace {

using key_sort::SortRecord;

// Seconds times a billion overflow 64 bits beyond about 9.2 billion seconds, so times are computed
// in 128.
__extension__ using int128 = __int128;

bool later_time_first(const FileTime& a, const FileTime& b) {
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    return a.nanos > b.nanos;
}

// The key of a name mode (see entry_sort_key) written at `out`; returns its end.
unsigned char* write_entry_key(unsigned char* out, const MenuEntry& entry, SortMode mode) {
    const bool folder = entry.kind == DisplayKind::folder;
    // The group byte comes first and so outweighs everything after it; the name mode writes none
    // and mixes folders with files.
    switch (mode) {
        case SortMode::type_and_name:
        case SortMode::type_and_date:
        case SortMode::extension_and_name:
        case SortMode::usage: *out++ = folder ? 0 : 1; break;
        case SortMode::files_and_name:
        case SortMode::files_and_date: *out++ = folder ? 1 : 0; break;
        case SortMode::date: *out++ = 0; break;
        case SortMode::name: break;
    }
    if (mode == SortMode::extension_and_name) {
        // The zero ends the extension for the comparison. Without it, extension c with name z
        // would give cz and sort after cca, the key of extension cc with name a.
        out = std::copy(entry.extension.begin(), entry.extension.end(), out);
        *out++ = 0;
    }
    return key_sort::write_natural_key(out, sort_name(entry));
}

// An upper bound for what write_entry_key writes in any mode: the 2 covers the group byte and the
// zero after the extension. A byte added to the key has to be added here too.
std::size_t entry_key_room(const MenuEntry& entry) {
    return key_sort::natural_key_room(sort_name(entry).size()) + entry.extension.size() + 2;
}

// Beside entry_date_key in a date record: the rest of the exact time inside the key's
// microsecond, later first, so that the date order needs the entries only for equal times.
// Times beyond the date key's range share one key and are told apart by the entries.
constexpr std::uint64_t compare_entries = ~std::uint64_t{0};

// A later time gives a smaller value: 5,000,250 ns is 5000 whole microseconds and yields 749,
// while 5,000,900 ns yields 99 and comes first. Rounding toward zero leaves a rest of -999 to 999,
// so the result lies in 0 to 1998 and cannot be mistaken for compare_entries.
std::uint64_t date_tie_break(const MenuEntry& entry) {
    // Entries without a time also share one date key, so they form a single group that is ordered
    // by name.
    if (!entry.mtime.known()) return 0;
    constexpr int128 limit = int128{1} << 61;
    const int128 nanos = int128{entry.mtime.seconds} * 1'000'000'000 + entry.mtime.nanos;
    const int128 micros = nanos / 1000;  // toward zero, as in entry_date_key
    // The bounds are the points where entry_date_key clamps: limit - 1 already maps to its newest
    // key and -limit to its oldest.
    if (micros >= limit - 1 || micros <= -limit) return compare_entries;
    return static_cast<std::uint64_t>(micros * 1000 + 999 - nanos);
}

// How the records of menu entries are built and ordered in one mode.
struct EntryPolicy {
    // Records refer to entries by index, so the entries must not move until the ordering is
    // finished.
    std::span<const MenuEntry> entries;
    SortMode mode;

    void build(std::size_t begin, std::size_t end, key_sort::KeyArena& keys, SortRecord* out) const {
        if (is_date_mode(mode)) {
            for (std::size_t i = begin; i < end; ++i) {
                // out starts at the record for begin, while position is the index in the whole
                // span and has to fit in 32 bits. No name key is written yet; order adds one where
                // times are equal.
                out[i - begin].prefix_high = entry_date_key(entries[i], mode);
                out[i - begin].prefix_low = date_tie_break(entries[i]);
                out[i - begin].position = static_cast<std::uint32_t>(i);
            }
            return;
        }
        key_sort::build_key_records(
            begin, end, keys, out, [&](std::size_t i) { return entry_key_room(entries[i]); },
            [&](unsigned char* at, std::size_t i) { return write_entry_key(at, entries[i], mode); });
    }

    void order(std::span<SortRecord> records, SortRecord* scratch) const {
        const auto name_of = [&](std::size_t i) { return sort_name(entries[i]); };
        if (!is_date_mode(mode)) {
            key_sort::order_key_records(records, scratch, name_of);
            return;
        }
        // Date key, then the exact time; entries of equal times are put in the natural order
        // of their names afterwards, group by group.
        key_sort::stable_run_sort(records.data(), records.size(), scratch, [&](const SortRecord& a, const SortRecord& b) {
            if (a.prefix_high != b.prefix_high) return a.prefix_high < b.prefix_high;
            if (a.prefix_low != b.prefix_low) return a.prefix_low < b.prefix_low;
            // An ordinary tie counts as equal here and is settled by name below, without a visit
            // to the entries. Only clamped times, whose integers no longer tell the exact time,
            // are compared in full.
            if (a.prefix_low != compare_entries) return false;
            const MenuEntry& ea = entries[a.position];
            const MenuEntry& eb = entries[b.position];
            if (ea.mtime != eb.mtime) return later_time_first(ea.mtime, eb.mtime);
            return natural_compare(sort_name(ea), sort_name(eb)) < 0;
        });
        // The groups of equal times; their entries lie anywhere, so the keys of all grouped
        // records are written in one pass that fetches entries and names ahead.
        std::vector<std::pair<std::size_t, std::size_t>> groups;
        std::vector<std::uint32_t> grouped;
        for (std::size_t begin = 0; begin < records.size();) {
            const SortRecord& first = records[begin];
            std::size_t end = begin + 1;
            while (end < records.size() && records[end].prefix_high == first.prefix_high &&
                   records[end].prefix_low == first.prefix_low)
                ++end;
            // A group of clamped times has been fully ordered by the comparator already, and a
            // single record needs no name key.
            if (end - begin > 1 && first.prefix_low != compare_entries) {
                groups.emplace_back(begin, end);
                for (std::size_t i = begin; i < end; ++i) grouped.push_back(static_cast<std::uint32_t>(i));
            }
            begin = end;
        }
        if (groups.empty()) return;
        const auto entry_at = [&](std::size_t k) -> const MenuEntry& { return entries[records[grouped[k]].position]; };
        key_sort::KeyArena keys;
        for (std::size_t k = 0; k < grouped.size(); ++k) {
            // An entry is fetched 16 steps ahead so that it is likely in the cache 8 steps later,
            // when its name pointer is read to fetch the text.
            if (k + 16 < grouped.size()) __builtin_prefetch(&entry_at(k + 16));
            if (k + 8 < grouped.size()) __builtin_prefetch(sort_name(entry_at(k + 8)).data());
            SortRecord& r = records[grouped[k]];
            const std::string_view name = name_of(r.position);
            // The room asked for is an upper bound, and commit is told how far the key really
            // went. The arena belongs to this call, so r.key of a date record must not be read
            // after it returns.
            unsigned char* at = keys.room(key_sort::natural_key_room(name.size()));
            unsigned char* key_end = key_sort::write_natural_key(at, name);
            keys.commit(key_end);
            r.key = at;
            r.key_len = static_cast<std::uint32_t>(key_end - at);
        }
        for (const auto& [begin, end] : groups) {
            const auto group = records.subspan(begin, end - begin);
            // load_chunk puts key bytes into the prefixes for the sort by name, so the date values
            // are saved first and restored afterwards. The records then compare by time again.
            const std::uint64_t high = group.front().prefix_high, low = group.front().prefix_low;
            for (SortRecord& r : group) key_sort::load_chunk(r, 0);
            key_sort::order_key_records(group, scratch, name_of);
            for (SortRecord& r : group) {
                r.prefix_high = high;
                r.prefix_low = low;
            }
        }
    }

    void reload(std::span<SortRecord> records) const {
        // order has already restored the prefixes of date records.
        if (is_date_mode(mode)) return;
        for (SortRecord& r : records) key_sort::load_chunk(r, 0);
    }
};

}  // namespace

bool is_date_mode(SortMode mode) {
    return mode == SortMode::type_and_date || mode == SortMode::files_and_date || mode == SortMode::date;
}

void entry_sort_key(std::string& buffer, const MenuEntry& entry, SortMode mode) {
    const std::size_t old_size = buffer.size();
    // The string is cut to the returned length, so that length counts from the start of the buffer
    // and includes the old content, which is kept.
    buffer.resize_and_overwrite(old_size + entry_key_room(entry), [&](char* data, std::size_t) {
        auto* start = reinterpret_cast<unsigned char*>(data);
        return static_cast<std::size_t>(write_entry_key(start + old_size, entry, mode) - start);
    });
}

std::uint64_t entry_date_key(const MenuEntry& entry, SortMode mode) {
    constexpr std::uint64_t no_time_key = std::uint64_t{1} << 62;
    constexpr int128 newest = (int128{1} << 62) - 1;
    std::uint64_t key = no_time_key;
    if (entry.mtime.known()) {
        int128 nanos = int128{entry.mtime.seconds} * 1'000'000'000 + entry.mtime.nanos;
        int128 micros = nanos / 1000;  // toward zero
        // Shifting by 2^61 and clamping puts the time in 0 to 2^62 - 1, and the subtraction makes
        // later times smaller: time 0 gives 2^61 - 1, one microsecond later gives 2^61 - 2.
        // no_time_key lies just above this range and below the group bit, so entries without time
        // come last within their group.
        micros = std::max(micros, -(int128{1} << 61)) + (int128{1} << 61);
        micros = std::min(micros, newest);
        key = static_cast<std::uint64_t>(newest - micros);
    }
    const bool folder = entry.kind == DisplayKind::folder;
    if ((mode == SortMode::type_and_date && !folder) || (mode == SortMode::files_and_date && folder)) {
        key |= std::uint64_t{1} << 63;
    }
    return key;
}

void sort_entries_by_key(std::span<MenuEntry> entries, SortMode mode) {
    key_sort::sort_by_records(entries, EntryPolicy{entries, mode}, 1);
}

// The division rounds down: at 4096 per part, 10000 entries with a budget of 8 make 2 parts, and
// fewer than 4096 make 0, which sort_by_records has to accept.
std::size_t sort_part_count(std::size_t count, std::size_t thread_budget) {
    return std::min(thread_budget, count / key_sort::items_per_part);
}

void sort_part_parallel(std::span<MenuEntry> entries, SortMode mode, std::size_t thread_budget) {
    key_sort::sort_by_records(entries, EntryPolicy{entries, mode}, sort_part_count(entries.size(), thread_budget));
}

void sort_part_parallel(std::span<MenuEntry> entries, SortMode mode) {
    sort_part_parallel(entries, mode, helper_thread_budget());
}

}  // namespace kvn
