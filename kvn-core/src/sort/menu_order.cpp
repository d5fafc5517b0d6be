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

// One per entry, built for one sort. 16 key bytes held as two integers decide nearly every
// comparison without touching the key bytes; positions fit 32 bits for any listing that fits
// in memory (an entry alone is over 100 bytes).
struct SortRecord {
    std::uint64_t prefix_high = 0;
    std::uint64_t prefix_low = 0;
    const unsigned char* key = nullptr;  // name modes: the key in its part's buffer
    std::uint32_t key_len = 0;
    std::uint32_t position = 0;  // index into the whole slice
};

inline std::uint64_t load_be64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// Loads the 16 key bytes from `offset` on (zero-padded past the end).
inline void load_chunk(SortRecord& r, std::size_t offset) {
    unsigned char chunk[16] = {};
    if (r.key_len > offset) std::memcpy(chunk, r.key + offset, std::min<std::size_t>(r.key_len - offset, 16));
    r.prefix_high = load_be64(chunk);
    r.prefix_low = load_be64(chunk + 8);
}

inline bool chunk_less(const SortRecord& a, const SortRecord& b) {
    return a.prefix_high != b.prefix_high ? a.prefix_high < b.prefix_high : a.prefix_low < b.prefix_low;
}

inline bool same_chunk(const SortRecord& a, const SortRecord& b) {
    return a.prefix_high == b.prefix_high && a.prefix_low == b.prefix_low;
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

// Merges the ordered runs [first, mid) and [mid, last) in place, stably.
template <class T, class Less>
void merge_runs(T* first, T* mid, T* last, std::vector<T>& buffer, Less& less) {
    if (mid - first <= last - mid) {
        buffer.assign(first, mid);
        T* left = buffer.data();
        T* left_end = left + buffer.size();
        T* right = mid;
        T* out = first;
        while (left < left_end && right < last) *out++ = less(*right, *left) ? *right++ : *left++;
        std::copy(left, left_end, out);
    } else {
        buffer.assign(mid, last);
        T* right = buffer.data() + buffer.size();
        T* left = mid;
        T* out = last;
        while (right > buffer.data() && left > first) {
            // On a tie the right run's element goes last, as in a forward merge.
            *--out = less(*(right - 1), *(left - 1)) ? *--left : *--right;
        }
        std::copy(buffer.data(), right, first);
    }
}

// Stable merge sort over the runs already in order, so merging a few sorted parts costs
// one pass per level and an ordered slice costs one scan. `buffer` is scratch space.
template <class T, class Less>
void stable_run_sort(T* data, std::size_t n, std::vector<T>& buffer, Less less) {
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
    // Merge neighbouring runs level by level, in place, through a buffer holding the smaller
    // of the two runs; runs that already follow each other cost one comparison.
    std::vector<std::size_t> next;
    while (bounds.size() > 2) {
        next.assign(1, 0);
        for (std::size_t r = 0; r + 1 < bounds.size(); r += 2) {
            const std::size_t lo = bounds[r], mid = bounds[r + 1];
            const std::size_t hi = r + 2 < bounds.size() ? bounds[r + 2] : mid;
            if (hi != mid && less(data[mid], data[mid - 1])) merge_runs(data + lo, data + mid, data + hi, buffer, less);
            next.push_back(hi);
        }
        bounds.swap(next);
    }
}

// Moves every entry once: slot i receives the entry that stood at records[i].position.
void apply_permutation(std::span<MenuEntry> entries, std::span<SortRecord> records) {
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

// Records for entries[begin, end) of the slice; name modes append the keys to `keys`, which
// must not change afterwards while the records point into it.
void build_records(std::span<const MenuEntry> entries, std::size_t begin, std::size_t end, SortMode mode,
                   std::string& keys, SortRecord* out) {
    if (is_date_mode(mode)) {
        for (std::size_t i = begin; i < end; ++i) {
            out[i - begin].prefix_high = entry_date_key(entries[i], mode);
            out[i - begin].position = static_cast<std::uint32_t>(i);
        }
        return;
    }
    std::size_t capacity = 0;
    for (std::size_t i = begin; i < end; ++i) capacity += sort_name(entries[i]).size() + 8;
    keys.reserve(capacity);
    for (std::size_t i = begin; i < end; ++i) {
        std::size_t start = keys.size();
        entry_sort_key(keys, entries[i], mode);
        out[i - begin].prefix_low = start;  // the offset until the buffer has its final place
        out[i - begin].key_len = static_cast<std::uint32_t>(keys.size() - start);
        out[i - begin].position = static_cast<std::uint32_t>(i);
    }
    const auto* base = reinterpret_cast<const unsigned char*>(keys.data());
    for (std::size_t i = 0; i < end - begin; ++i) {
        out[i].key = base + out[i].prefix_low;
        load_chunk(out[i], 0);
    }
}

bool later_time_first(const FileTime& a, const FileTime& b) {
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    return a.nanos > b.nanos;
}

// Orders date-mode records stably: date key, then the exact time, then the natural order.
void order_date_records(std::span<const MenuEntry> entries, std::span<SortRecord> records,
                        std::vector<SortRecord>& buffer) {
    stable_run_sort(records.data(), records.size(), buffer, [&](const SortRecord& a, const SortRecord& b) {
        if (a.prefix_high != b.prefix_high) return a.prefix_high < b.prefix_high;
        const MenuEntry& ea = entries[a.position];
        const MenuEntry& eb = entries[b.position];
        if (ea.mtime.known() != eb.mtime.known()) return ea.mtime.known();
        if (ea.mtime.known() && ea.mtime != eb.mtime) return later_time_first(ea.mtime, eb.mtime);
        return natural_compare(sort_name(ea), sort_name(eb)) < 0;
    });
}

// Orders name-mode records (their first 16 key bytes loaded) by key bytes, then by the sort
// names' bytes, stably. Keys are compared 16 bytes at a time: all records by their first 16
// bytes, then each group that ties by the next 16, and so on, so that each key byte is
// loaded about once instead of at every comparison.
void order_name_records(std::span<const MenuEntry> entries, std::span<SortRecord> records,
                        std::vector<SortRecord>& buffer) {
    stable_run_sort(records.data(), records.size(), buffer,
                    [](const SortRecord& a, const SortRecord& b) { return chunk_less(a, b); });

    // Groups whose keys agree (zero-padded) in their first `compared` bytes.
    struct Group {
        std::size_t begin, end, compared;
    };
    std::vector<Group> pending;
    const auto push_ties = [&](std::size_t begin, std::size_t end, std::size_t compared) {
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            while (j < end && same_chunk(records[j], records[i])) ++j;
            if (j - i > 1) pending.push_back({i, j, compared});
            i = j;
        }
    };
    push_ties(0, records.size(), 16);
    while (!pending.empty()) {
        const Group g = pending.back();
        pending.pop_back();
        // A key that ends within the compared bytes is a prefix of every longer key of the
        // group: ended keys come first, shorter first, and equal keys by the names' bytes.
        std::size_t continuing = 0;
        for (std::size_t i = g.begin; i < g.end; ++i) {
            if (records[i].key_len > g.compared) {
                load_chunk(records[i], g.compared);
                ++continuing;
            }
        }
        stable_run_sort(records.data() + g.begin, g.end - g.begin, buffer, [&](const SortRecord& a, const SortRecord& b) {
            const bool a_ended = a.key_len <= g.compared, b_ended = b.key_len <= g.compared;
            if (a_ended != b_ended) return a_ended;
            if (!a_ended) return chunk_less(a, b);
            if (a.key_len != b.key_len) return a.key_len < b.key_len;
            return sort_name(entries[a.position]) < sort_name(entries[b.position]);
        });
        if (continuing > 1) push_ties(g.end - continuing, g.end, g.compared + 16);
    }
}

void order_records(std::span<const MenuEntry> entries, std::span<SortRecord> records, SortMode mode) {
    std::vector<SortRecord> buffer;
    if (is_date_mode(mode)) {
        order_date_records(entries, records, buffer);
    } else {
        order_name_records(entries, records, buffer);
    }
}

// Builds and orders the records of one part of the slice, leaving the first 16 key bytes
// loaded again for the pass that merges the parts.
void sort_part_records(std::span<const MenuEntry> entries, std::size_t begin, std::size_t end, SortMode mode,
                       std::string& keys, std::span<SortRecord> records) {
    build_records(entries, begin, end, mode, keys, records.data() + begin);
    std::span<SortRecord> part = records.subspan(begin, end - begin);
    order_records(entries, part, mode);
    if (!is_date_mode(mode)) {
        for (SortRecord& r : part) load_chunk(r, 0);
    }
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
    std::string keys;
    build_records(entries, 0, n, mode, keys, records.data());
    order_records(entries, records, mode);
    apply_permutation(entries, records);
}

std::size_t sort_part_count(std::size_t count, std::size_t thread_budget) {
    return std::min(thread_budget, count / entries_per_part);
}

void sort_part_parallel(std::span<MenuEntry> entries, SortMode mode, std::size_t thread_budget) {
    const std::size_t n = entries.size();
    const std::size_t parts = sort_part_count(n, thread_budget);
    if (parts < 2) {
        sort_entries_by_key(entries, mode);
        return;
    }
    // Each part builds its keys and orders its records on its own thread; the entries are
    // moved only once, after the ordered parts have been merged.
    const std::size_t part_size = (n + parts - 1) / parts;
    std::vector<SortRecord> records(n);
    std::vector<std::string> keys(parts);
    std::vector<std::thread> threads;
    std::vector<std::size_t> left_over;
    for (std::size_t p = 1; p * part_size < n; ++p) {
        const std::size_t begin = p * part_size, end = std::min(n, begin + part_size);
        auto thread = start_named_thread("sort-part", [&, p, begin, end] {
            sort_part_records(entries, begin, end, mode, keys[p], records);
        });
        if (thread) {
            threads.push_back(std::move(*thread));
        } else {
            left_over.push_back(p);
        }
    }
    sort_part_records(entries, 0, std::min(n, part_size), mode, keys[0], records);
    for (std::size_t p : left_over) {
        sort_part_records(entries, p * part_size, std::min(n, (p + 1) * part_size), mode, keys[p], records);
    }
    for (std::thread& thread : threads) thread.join();
    // The parts are ordered runs now, so this pass only merges them.
    order_records(entries, records, mode);
    apply_permutation(entries, records);
}

void sort_part_parallel(std::span<MenuEntry> entries, SortMode mode) {
    sort_part_parallel(entries, mode, helper_thread_budget());
}

}  // namespace kvn
