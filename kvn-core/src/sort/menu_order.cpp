#include "sort/menu_order.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "entry/menu_entry.h"
#include "lib/thread.h"
#include "lib/thread_budget.h"
#include "sort/natural_order.h"

namespace kvn {

namespace {

__extension__ using int128 = __int128;

constexpr std::size_t entries_per_part = 4096;

// One per entry, built for one sort. The first 16 key bytes as two integers decide nearly
// every comparison without touching the key buffer. Offsets and positions fit 32 bits for
// any listing that fits in memory (an entry alone is over 100 bytes).
struct SortRecord {
    std::uint64_t prefix_high = 0;
    std::uint64_t prefix_low = 0;
    std::uint64_t key_start = 0;
    std::uint32_t key_len = 0;
    std::uint32_t position = 0;
};

inline std::uint64_t load_be64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

template <class T, class Less>
void insertion_sort(T* first, T* sorted_end, T* last, Less& less) {
    for (T* it = sorted_end; it < last; ++it) {
        if (!less(*it, *(it - 1))) continue;
        T moving = std::move(*it);
        T* hole = it;
        do {
            *hole = std::move(*(hole - 1));
            --hole;
        } while (hole > first && less(moving, *(hole - 1)));
        *hole = std::move(moving);
    }
}

// Stable merge sort over the runs already in order, so merging a few sorted parts costs
// one pass per level and an ordered slice costs one scan.
template <class T, class Less>
void stable_run_sort(std::vector<T>& items, Less less) {
    const std::size_t n = items.size();
    T* data = items.data();
    if (n <= 20) {
        if (n > 1) insertion_sort(data, data + 1, data + n, less);
        return;
    }
    constexpr std::size_t min_run = 32;
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        if (j < n && less(data[j], data[j - 1])) {
            // Strictly descending, so no two are equal: reversing keeps the sort stable.
            while (j < n && less(data[j], data[j - 1])) ++j;
            std::reverse(data + i, data + j);
        } else {
            while (j < n && !less(data[j], data[j - 1])) ++j;
        }
        if (j - i < min_run && j < n) {
            std::size_t end = std::min(n, i + min_run);
            insertion_sort(data + i, data + j, data + end, less);
            j = end;
        }
        bounds.push_back(j);
        i = j;
    }
    if (bounds.size() <= 2) return;

    std::vector<T> buffer(n);
    T* src = data;
    T* dst = buffer.data();
    std::vector<std::size_t> next;
    while (bounds.size() > 2) {
        next.assign(1, 0);
        for (std::size_t r = 0; r + 1 < bounds.size(); r += 2) {
            std::size_t lo = bounds[r], mid = bounds[r + 1];
            std::size_t hi = r + 2 < bounds.size() ? bounds[r + 2] : mid;
            if (hi == mid || !less(src[mid], src[mid - 1])) {
                std::copy(src + lo, src + hi, dst + lo);
            } else {
                std::merge(src + lo, src + mid, src + mid, src + hi, dst + lo, less);
            }
            next.push_back(hi);
        }
        bounds.swap(next);
        std::swap(src, dst);
    }
    if (src != data) std::copy(src, src + n, data);
}

// Moves every entry once: slot i receives the entry that stood at records[i].position.
void apply_permutation(std::span<MenuEntry> entries, std::vector<SortRecord>& records) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::size_t from = records[i].position;
        if (from == i) continue;
        MenuEntry first = std::move(entries[i]);
        std::size_t hole = i;
        while (from != i) {
            entries[hole] = std::move(entries[from]);
            records[hole].position = static_cast<std::uint32_t>(hole);
            hole = from;
            from = records[hole].position;
        }
        entries[hole] = std::move(first);
        records[hole].position = static_cast<std::uint32_t>(hole);
    }
}

bool later_time_first(const FileTime& a, const FileTime& b) {
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    return a.nanos > b.nanos;
}

}  // namespace

bool is_date_mode(SortMode mode) {
    return mode == SortMode::type_and_date || mode == SortMode::files_and_date || mode == SortMode::date;
}

std::string_view sort_name(const MenuEntry& entry) {
    if (entry.link && entry.link->display_name) return *entry.link->display_name;
    return entry.name;
}

void entry_sort_key(std::string& buffer, const MenuEntry& entry, SortMode mode) {
    const bool folder = entry.kind == DisplayKind::folder;
    switch (mode) {
        case SortMode::type_and_name:
        case SortMode::type_and_date:
        case SortMode::extension_and_name:
        case SortMode::usage: buffer.push_back(folder ? '\0' : '\1'); break;
        case SortMode::files_and_name:
        case SortMode::files_and_date: buffer.push_back(folder ? '\1' : '\0'); break;
        case SortMode::date: buffer.push_back('\0'); break;
        case SortMode::name: break;
    }
    if (mode == SortMode::extension_and_name) {
        buffer.append(entry.extension);
        buffer.push_back('\0');
    }
    append_natural_key(buffer, sort_name(entry));
}

std::uint64_t entry_date_key(const MenuEntry& entry, SortMode mode) {
    constexpr std::uint64_t no_time_key = std::uint64_t{1} << 62;
    constexpr int128 newest = (int128{1} << 62) - 1;
    std::uint64_t key = no_time_key;
    if (entry.mtime.known()) {
        int128 nanos = int128{entry.mtime.seconds} * 1'000'000'000 + entry.mtime.nanos;
        int128 micros = nanos / 1000;  // toward zero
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
    const std::size_t n = entries.size();
    if (n < 2) return;
    std::vector<SortRecord> records(n);

    if (is_date_mode(mode)) {
        for (std::size_t i = 0; i < n; ++i) {
            records[i].prefix_high = entry_date_key(entries[i], mode);
            records[i].position = static_cast<std::uint32_t>(i);
        }
        stable_run_sort(records, [&](const SortRecord& a, const SortRecord& b) {
            if (a.prefix_high != b.prefix_high) return a.prefix_high < b.prefix_high;
            const MenuEntry& ea = entries[a.position];
            const MenuEntry& eb = entries[b.position];
            if (ea.mtime.known() != eb.mtime.known()) return ea.mtime.known();
            if (ea.mtime.known() && ea.mtime != eb.mtime) return later_time_first(ea.mtime, eb.mtime);
            return natural_compare(sort_name(ea), sort_name(eb)) < 0;
        });
        apply_permutation(entries, records);
        return;
    }

    std::size_t capacity = 0;
    for (const MenuEntry& entry : entries) capacity += sort_name(entry).size() + 8;
    std::string keys;
    keys.reserve(capacity);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t start = keys.size();
        entry_sort_key(keys, entries[i], mode);
        records[i].key_start = start;
        records[i].key_len = static_cast<std::uint32_t>(keys.size() - start);
        records[i].position = static_cast<std::uint32_t>(i);
    }
    const auto* key_bytes = reinterpret_cast<const unsigned char*>(keys.data());
    for (SortRecord& record : records) {
        unsigned char head[16] = {};
        std::memcpy(head, key_bytes + record.key_start, std::min<std::size_t>(record.key_len, 16));
        record.prefix_high = load_be64(head);
        record.prefix_low = load_be64(head + 8);
    }
    const auto key_of = [&](const SortRecord& r) { return std::string_view(keys.data() + r.key_start, r.key_len); };
    stable_run_sort(records, [&](const SortRecord& a, const SortRecord& b) {
        if (a.prefix_high != b.prefix_high) return a.prefix_high < b.prefix_high;
        if (a.prefix_low != b.prefix_low) return a.prefix_low < b.prefix_low;
        if (int c = key_of(a).compare(key_of(b)); c != 0) return c < 0;
        return sort_name(entries[a.position]) < sort_name(entries[b.position]);
    });
    apply_permutation(entries, records);
}

std::size_t sort_part_count(std::size_t count, std::size_t thread_budget) {
    return std::min(thread_budget, count / entries_per_part);
}

void sort_part_parallel(std::span<MenuEntry> entries, SortMode mode, std::size_t thread_budget) {
    const std::size_t parts = sort_part_count(entries.size(), thread_budget);
    if (parts < 2) {
        sort_entries_by_key(entries, mode);
        return;
    }
    const std::size_t part_size = (entries.size() + parts - 1) / parts;
    std::vector<std::thread> threads;
    for (std::size_t begin = part_size; begin < entries.size(); begin += part_size) {
        std::span<MenuEntry> part = entries.subspan(begin, std::min(part_size, entries.size() - begin));
        // A part whose thread does not start stays unsorted; the final pass sorts it anyway.
        if (auto thread = start_named_thread("sort-part", [part, mode] { sort_entries_by_key(part, mode); })) {
            threads.push_back(std::move(*thread));
        }
    }
    sort_entries_by_key(entries.first(part_size), mode);
    for (std::thread& thread : threads) thread.join();
    // The parts are ordered runs now, so this pass only merges them.
    sort_entries_by_key(entries, mode);
}

void sort_part_parallel(std::span<MenuEntry> entries, SortMode mode) {
    sort_part_parallel(entries, mode, helper_thread_budget());
}

}  // namespace kvn
