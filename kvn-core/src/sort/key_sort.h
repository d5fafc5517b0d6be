#pragma once

// The sort machinery behind the menu order and the natural sort of texts: one small record
// per item, keys built once into a byte buffer, a stable run-detecting merge sort over the
// records, and the items moved once at the end. Only the sort's own sources include this.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "lib/permutation.h"
#include "lib/text_arena.h"
#include "lib/thread.h"

namespace kvn::key_sort {

inline constexpr std::size_t items_per_part = 4096;

// One per item. 16 key bytes held as two integers decide nearly every comparison without
// touching the key bytes. Positions fit 32 bits for any listing that fits in memory (a menu
// entry alone is over 100 bytes).
struct SortRecord {
    std::uint64_t prefix_high;
    std::uint64_t prefix_low;
    const unsigned char* key;  // name keys: the key in its part's buffer
    std::uint32_t key_len;
    std::uint32_t position;  // index of the item in the whole slice
};

// Uninitialised storage: its pages are first touched by whoever fills them, which lets the
// parts of a parallel sort fault in their own share.
class Storage {
public:
    explicit Storage(std::size_t records)
        : bytes_(std::make_unique_for_overwrite<unsigned char[]>(std::max<std::size_t>(records, 1) * sizeof(SortRecord))),
          records_(records) {}
    SortRecord* records() { return reinterpret_cast<SortRecord*>(bytes_.get()); }
    std::size_t size() const { return records_; }
    // The same room as record positions, eight to a record.
    std::uint32_t* positions() { return reinterpret_cast<std::uint32_t*>(bytes_.get()); }

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t records_;
};

inline std::uint64_t load_be64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// Loads the 16 key bytes from `offset` on (zero-padded past the end).
inline void load_chunk(SortRecord& r, std::size_t offset) {
    if (r.key_len >= offset + 16) {
        r.prefix_high = load_be64(r.key + offset);
        r.prefix_low = load_be64(r.key + offset + 8);
        return;
    }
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

// The keys of one part, one after the other in blocks that never move (see TextArena), so
// that the records can point at them: memory grows with the keys written.
using KeyArena = TextArena;

// Key bytes a name can need at most: 4 per byte (a one-digit run is '0', two one-byte
// lengths and the digit; any other byte gives at most 2), and 8 more for a run of 255 or
// more digits, whose lengths take 5 bytes each.
constexpr std::size_t natural_key_room(std::size_t name_bytes) {
    return 4 * name_bytes + 8;
}

// Writes the natural key of `name` at `out` (room: natural_key_room) and returns its end.
unsigned char* write_natural_key(unsigned char* out, std::string_view name);

// Builds the records of items [begin, end) with their keys in `keys`; `room(i)` bounds the
// key of item i, and `write_key(out, i)` writes it at `out` and returns its end.
template <class Room, class WriteKey>
void build_key_records(std::size_t begin, std::size_t end, KeyArena& keys, SortRecord* out, const Room& room,
                       const WriteKey& write_key) {
    for (std::size_t i = begin; i < end; ++i) {
        SortRecord& r = out[i - begin];
        unsigned char* at = keys.room(room(i));
        unsigned char* key_end = write_key(at, i);
        keys.commit(key_end);
        r.key = at;
        r.key_len = static_cast<std::uint32_t>(key_end - at);
        r.position = static_cast<std::uint32_t>(i);
        load_chunk(r, 0);
    }
}

template <class Less>
void insertion_sort(SortRecord* first, SortRecord* sorted_end, SortRecord* last, const Less& less) {
    for (SortRecord* it = sorted_end; it < last; ++it) {
        if (!less(*it, *(it - 1))) continue;
        SortRecord moving = *it;
        SortRecord* hole = it;
        do {
            *hole = *(hole - 1);
            --hole;
        } while (hole > first && less(moving, *(hole - 1)));
        *hole = moving;
    }
}

// Merges the ordered runs [first, mid) and [mid, last) in place, stably, through `scratch`,
// which holds the smaller of the two.
template <class Less>
void merge_runs(SortRecord* first, SortRecord* mid, SortRecord* last, SortRecord* scratch, const Less& less) {
    if (mid - first <= last - mid) {
        SortRecord* left = scratch;
        SortRecord* left_end = std::copy(first, mid, scratch);
        SortRecord* right = mid;
        SortRecord* out = first;
        while (left < left_end && right < last) *out++ = less(*right, *left) ? *right++ : *left++;
        std::copy(left, left_end, out);
    } else {
        SortRecord* right = std::copy(mid, last, scratch);
        SortRecord* left = mid;
        SortRecord* out = last;
        while (right > scratch && left > first) {
            // On a tie the right run's element goes last, as in a forward merge.
            *--out = less(*(right - 1), *(left - 1)) ? *--left : *--right;
        }
        std::copy(scratch, right, first);
    }
}

// Merges the ordered runs between `bounds` (0, the end of each run) level by level, stably;
// runs that already follow each other cost one comparison. `scratch` holds half the records.
template <class Less>
void merge_ordered_runs(SortRecord* data, std::vector<std::size_t> bounds, SortRecord* scratch, const Less& less) {
    std::vector<std::size_t> next;
    while (bounds.size() > 2) {
        next.assign(1, 0);
        for (std::size_t r = 0; r + 1 < bounds.size(); r += 2) {
            const std::size_t lo = bounds[r], mid = bounds[r + 1];
            const std::size_t hi = r + 2 < bounds.size() ? bounds[r + 2] : mid;
            if (hi != mid && less(data[mid], data[mid - 1])) merge_runs(data + lo, data + mid, data + hi, scratch, less);
            next.push_back(hi);
        }
        bounds.swap(next);
    }
}

// Stable merge sort over the runs already in order, so merging a few sorted parts costs one
// pass per level and an ordered slice one scan. A long slice is sorted block by block first,
// each block small enough to stay in a core's cache through all of its levels, so that only
// the few levels above the blocks stream through memory. `scratch` holds at least (n + 1) / 2
// records.
template <class Less>
void stable_run_sort(SortRecord* data, std::size_t n, SortRecord* scratch, const Less& less) {
    if (n <= 20) {
        if (n > 1) insertion_sort(data, data + 1, data + n, less);
        return;
    }
    constexpr std::size_t cache_block = 16384;  // 512 KB of records
    std::vector<std::size_t> bounds{0};
    if (n > cache_block) {
        for (std::size_t begin = 0; begin < n; begin += cache_block) {
            const std::size_t length = std::min(cache_block, n - begin);
            stable_run_sort(data + begin, length, scratch, less);
            bounds.push_back(begin + length);
        }
    } else {
        constexpr std::size_t min_run = 32;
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
                const std::size_t end = std::min(n, i + min_run);
                insertion_sort(data + i, data + j, data + end, less);
                j = end;
            }
            bounds.push_back(j);
            i = j;
        }
    }
    merge_ordered_runs(data, std::move(bounds), scratch, less);
}

// Orders key records (their first 16 key bytes loaded) by key bytes, then by the bytes of
// `name_of(position)`, stably. Keys are compared 16 bytes at a time: all records by their
// first 16 bytes, then each group that ties by the next 16, and so on, so that each key byte
// is loaded about once instead of at every comparison.
template <class NameOf>
void order_key_records(std::span<SortRecord> records, SortRecord* scratch, const NameOf& name_of) {
    stable_run_sort(records.data(), records.size(), scratch,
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
    const auto settle = [&](Group first) {
        pending.push_back(first);
        while (!pending.empty()) {
            const Group g = pending.back();
            pending.pop_back();
            // A key that ends within the compared bytes is a prefix of every longer key of the
            // group: ended keys come first, shorter first, and equal keys by their names' bytes.
            std::size_t continuing = 0;
            for (std::size_t i = g.begin; i < g.end; ++i) {
                if (records[i].key_len > g.compared) {
                    load_chunk(records[i], g.compared);
                    ++continuing;
                }
            }
            stable_run_sort(records.data() + g.begin, g.end - g.begin, scratch, [&](const SortRecord& a, const SortRecord& b) {
                const bool a_ended = a.key_len <= g.compared, b_ended = b.key_len <= g.compared;
                if (a_ended != b_ended) return a_ended;
                if (!a_ended) return chunk_less(a, b);
                if (a.key_len != b.key_len) return a.key_len < b.key_len;
                return name_of(a.position) < name_of(b.position);
            });
            if (continuing > 1) push_ties(g.end - continuing, g.end, g.compared + 16);
        }
    };
    // Each run of ties by the first 16 bytes is settled before the next is looked for: the
    // pending groups are then those of one run, not of every run in the listing (a million
    // everyday names held 3 MB of them, the read's peak).
    for (std::size_t i = 0; i < records.size();) {
        std::size_t j = i + 1;
        while (j < records.size() && same_chunk(records[j], records[i])) ++j;
        if (j - i > 1) settle({i, j, 16});
        i = j;
    }
}

// The positions of ordered records, in their order, written at `out`.
inline void write_record_positions(const SortRecord* records, std::size_t n, std::uint32_t* out) {
    for (std::size_t i = 0; i < n; ++i) out[i] = records[i].position;
}

// Sorts `items` through records. The policy provides
//   build(begin, end, keys, out): the records of items [begin, end), their keys in the
//     KeyArena `keys`;
//   order(records, scratch): orders records stably ((size + 1) / 2 scratch records);
//   reload(records): puts the first 16 key bytes back into records that `order` changed.
// With `parts` of 2 or more, the parts are built and ordered on "sort-part" threads (the first
// on the calling thread), then the ordered parts are merged, and the items are moved into
// their places at the end.
template <class Item, class Policy>
void sort_by_records(std::span<Item> items, const Policy& policy, std::size_t parts) {
    const std::size_t n = items.size();
    if (n < 2) return;
    parts = std::max<std::size_t>(parts, 1);
    const std::size_t part_size = (n + parts - 1) / parts;
    // Each part orders itself within its own share of the scratch, so a part's pages are
    // first touched by the thread that sorts it; the final merge then uses all of it.
    const std::size_t share = (part_size + 1) / 2 + 1;
    // The ordered positions are written over the scratch (n / 2 records or more, room for 4 n
    // positions), so that they add nothing to the sort's peak, when its records, scratch and
    // keys are all held; records and keys are gone before the items move.
    Storage scratch(parts * share);
    {
        Storage records(n);
        std::vector<KeyArena> keys(parts);
        if (parts < 2) {
            policy.build(0, n, keys[0], records.records());
            policy.order(std::span(records.records(), n), scratch.records());
        } else {
            const auto sort_part = [&](std::size_t p) {
                const std::size_t begin = p * part_size, end = std::min(n, begin + part_size);
                SortRecord* part = records.records() + begin;
                policy.build(begin, end, keys[p], part);
                policy.order(std::span(part, end - begin), scratch.records() + p * share);
                policy.reload(std::span(part, end - begin));
            };
            // The parts' keys start in blocks this thread has spare (a read's names leave some),
            // as many as keys of a usual length need, but no part more than its even share: a
            // part holding blocks it never fills made the calling thread's part take new ones.
            constexpr std::size_t usual_key_bytes = 32;
            const std::size_t taken = std::min(part_size * usual_key_bytes, KeyArena::spare_bytes() / parts);
            for (std::size_t p = 1; p < parts; ++p) keys[p].take_spare_blocks(taken);
            std::vector<std::thread> threads;
            std::vector<std::size_t> left_over;
            for (std::size_t p = 1; p < parts && p * part_size < n; ++p) {
                // A part whose thread does not start is sorted on the calling thread in its turn.
                if (auto thread = start_named_thread("sort-part", [&sort_part, p] { sort_part(p); })) {
                    threads.push_back(std::move(*thread));
                } else {
                    left_over.push_back(p);
                }
            }
            sort_part(0);
            for (std::size_t p : left_over) sort_part(p);
            for (std::thread& thread : threads) thread.join();
            // The parts are ordered runs now, so this pass only merges them (and settles ties
            // across parts).
            policy.order(std::span(records.records(), n), scratch.records());
        }
        write_record_positions(records.records(), n, scratch.positions());
    }
    apply_permutation(items, std::span(scratch.positions(), n));
}

}  // namespace kvn::key_sort
