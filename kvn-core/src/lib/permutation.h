#pragma once

#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace kvn {

// Moves every item once: slot i receives the item that stood at source[i] (every index once).
// `source` is used up. The permutation is followed cycle by cycle, the item moved into a slot
// being the one read from next, so that only reads go far. The cycles are first written down
// in order from the compact indices alone; the far items can then be fetched well ahead
// instead of one after the other.
template <class Item, class Index>
void apply_permutation(std::span<Item> items, std::span<Index> source) {
    static_assert(std::is_unsigned_v<Index>);
    const std::size_t n = items.size();
    std::vector<Index> cycles;  // every cycle longer than one, one after the other
    cycles.reserve(n);
    std::vector<std::size_t> cycle_ends;
    for (std::size_t i = 0; i < n; ++i) {
        if (source[i] == i) continue;
        for (std::size_t at = i; source[at] != at;) {
            cycles.push_back(static_cast<Index>(at));
            const std::size_t next = source[at];
            source[at] = static_cast<Index>(at);
            at = next;
        }
        cycle_ends.push_back(cycles.size());
    }
    constexpr std::size_t look_ahead = 16;
    std::size_t begin = 0;
    for (const std::size_t end : cycle_ends) {
        Item first = std::move(items[cycles[begin]]);
        for (std::size_t k = begin; k + 1 < end; ++k) {
            if (k + look_ahead < cycles.size()) {
                const auto* bytes = reinterpret_cast<const char*>(&items[cycles[k + look_ahead]]);
                for (std::size_t line = 0; line < sizeof(Item); line += 64) __builtin_prefetch(bytes + line);
            }
            items[cycles[k]] = std::move(items[cycles[k + 1]]);
        }
        items[cycles[end - 1]] = std::move(first);
        begin = end;
    }
}

}  // namespace kvn
