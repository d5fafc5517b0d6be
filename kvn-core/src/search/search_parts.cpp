/*
 * Runs a search over many candidates in parallel and returns the hits ordered by rank. A plan cuts
 * the candidates into ranges, each range is ranked by a chunk function into its own HitsByRank,
 * and the lists are joined once all parts are done. The parts share the query, texts and entries
 * by reference and take no lock, so that data must stay unchanged during a search. A hit is a
 * listing position in the searches over texts, but a candidate number in the searches over
 * entries.
 */
#include "search/search_parts.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "entry/entry_list.h"
#include "entry/menu_entry.h"
#include "lib/thread.h"
#include "search/entry_search.h"
#include "search/search_match.h"
#include "search/search_query.h"

namespace kvn {

namespace {

// The division by this rounds down, so fewer than 8192 candidates stay in one part and start no
// thread.
constexpr std::size_t kMinPartSize = 4096;

}  // namespace

SearchPartPlan plan_search_parts(std::size_t count, std::size_t budget) {
    SearchPartPlan plan;
    plan.count = count;
    // The outer max keeps one part for an empty input or a zero budget, so the division below has
    // a nonzero divisor. With 10001 candidates and a budget of 8, 10001 / 4096 gives 2 parts.
    plan.parts = std::max<std::size_t>(1, std::min(budget, count / kMinPartSize));
    // Rounded up, so that parts * size covers count: 10001 candidates in 2 parts give size 5001,
    // and the last part gets the remaining 5000.
    plan.size = std::max<std::size_t>(1, (count + plan.parts - 1) / plan.parts);
    return plan;
}

void run_search_parts(const SearchPartPlan& plan,
                      const std::function<void(std::size_t part, std::size_t begin, std::size_t end)>& body) {
    const auto range = [&](std::size_t part) {
        // Both ends are clamped to count, because the rounded-up size can carry the last part past
        // the end.
        const std::size_t begin = std::min(plan.count, part * plan.size);
        return std::pair{begin, std::min(plan.count, begin + plan.size)};
    };
    std::vector<std::optional<std::thread>> threads(plan.parts);
    for (std::size_t part = 1; part < plan.parts; ++part) {
        const auto [begin, end] = range(part);
        // The body is captured by reference, which holds because the joins below come before the
        // return. The part number and its bounds are copied, since they change with each turn of
        // the loop.
        threads[part] = start_named_thread("search-part", [&body, part, begin, end] { body(part, begin, end); });
    }
    const auto [begin0, end0] = range(0);
    body(0, begin0, end0);
    for (std::size_t part = 1; part < plan.parts; ++part) {
        if (threads[part]) {
            threads[part]->join();
        } else {
            // An empty slot means that no thread took this part. The range depends on the plan and
            // the part number alone, so it is the same one the thread would have had.
            const auto [begin, end] = range(part);
            body(part, begin, end);
        }
    }
}

std::vector<std::size_t> collect_search_hits(const std::vector<HitsByRank>& parts) {
    std::size_t total = 0;
    for (const HitsByRank& part : parts)
        for (const auto& list : part.by_rank) total += list.size();
    std::vector<std::size_t> hits;
    hits.reserve(total);
    // Rank is the outer loop, so a better rank in a late part goes before a worse one in an early
    // part: a rank-1 hit 7 in part 0 and a rank-0 hit 5000 in part 1 come out as 5000, 7.
    for (std::size_t rank = 0; rank < 5; ++rank)
        for (const HitsByRank& part : parts) hits.insert(hits.end(), part.by_rank[rank].begin(), part.by_rank[rank].end());
    return hits;
}

// A bottom-up merge sort that starts from the runs already there. For 2 9 4 7 5 the bounds are 0,
// 2, 4, 5; the first pass gives 2 4 7 9 | 5 with bounds 0, 4, 5, and the second gives 2 4 5 7 9.
// Repeated positions are kept.
std::vector<std::size_t> merge_search_runs(std::vector<std::size_t> positions) {
    const std::size_t n = positions.size();
    if (n < 2) return positions;
    // Starts of the maximal strictly ascending runs, closed by n.
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < n; ++i)
        if (positions[i] <= positions[i - 1]) bounds.push_back(i);
    bounds.push_back(n);
    std::vector<std::size_t> other(n);
    std::vector<std::size_t>* from = &positions;
    std::vector<std::size_t>* to = &other;
    while (bounds.size() > 2) {
        std::vector<std::size_t> merged_bounds{0};
        for (std::size_t r = 0; r + 1 < bounds.size(); r += 2) {
            const std::size_t a = bounds[r];
            const std::size_t mid = bounds[r + 1];
            // A last run without a partner gets e equal to mid, so the merge just copies it. The
            // copy is needed because the next pass reads from the other buffer.
            const std::size_t e = r + 2 < bounds.size() ? bounds[r + 2] : mid;
            std::merge(from->begin() + a, from->begin() + mid, from->begin() + mid, from->begin() + e, to->begin() + a);
            merged_bounds.push_back(e);
        }
        std::swap(from, to);
        bounds = std::move(merged_bounds);
    }
    // After the last swap, from points to the buffer written last, which may be either of the two;
    // with a single run it is still the untouched input.
    return std::move(*from);
}

std::vector<std::size_t> search_in_parts(std::size_t count, const SearchPartWorker& worker, std::size_t budget) {
    const SearchPartPlan plan = plan_search_parts(count, budget);
    std::vector<HitsByRank> results(plan.parts);
    // Each part assigns its own element of a vector sized beforehand, so the threads never touch
    // the same one. The worker itself may run on several threads at once.
    run_search_parts(plan, [&](std::size_t part, std::size_t begin, std::size_t end) { results[part] = worker(begin, end); });
    return collect_search_hits(results);
}

HitsByRank search_chunk_a(const SearchQuery& query, const SearchTexts& texts, std::span<const std::size_t> positions,
                          std::size_t begin, std::size_t end) {
    HitsByRank hits;
    for (std::size_t i = begin; i < end; ++i) {
        const std::size_t position = positions[i];
        if (texts.separator[position]) continue;
        // A rank above 4 is dropped by add, so this needs no test for a match.
        hits.add(texts_search_rank(query, texts, position), position);
    }
    return hits;
}

HitsByRank search_chunk_b(const SearchQuery& query, const SearchTexts& texts, std::size_t begin, std::size_t end) {
    HitsByRank hits;
    for (std::size_t position = begin; position < end; ++position) {
        if (texts.separator[position]) continue;
        hits.add(texts_search_rank(query, texts, position), position);
    }
    return hits;
}

namespace {

// A template, so that one loop serves both a span and an EntryList.
template <class Entries>
HitsByRank rank_listed_entries(const SearchQuery& query, const Entries& entries, std::span<const std::size_t> positions,
                               const SearchOverrides& overrides, std::size_t begin, std::size_t end) {
    HitsByRank hits;
    for (std::size_t i = begin; i < end; ++i) {
        const MenuEntry& entry = entries[positions[i]];
        if (entry_separator_text(entry)) continue;
        // Records i, not positions[i]: if positions[3] is 40 and that entry matches, the hit is 3,
        // and the caller has to look up positions[3] to reach the entry.
        hits.add(entry_search_rank(query, entry, overrides.name_for(entry)), i);
    }
    return hits;
}

template <class Entries>
std::vector<std::size_t> search_listed_entries(const SearchQuery& query, const Entries& entries,
                                               std::span<const std::size_t> positions,
                                               const SearchOverrides& overrides, std::size_t budget) {
    return search_in_parts(
        positions.size(),
        [&](std::size_t begin, std::size_t end) {
            return rank_listed_entries(query, entries, positions, overrides, begin, end);
        },
        budget);
}

}  // namespace

HitsByRank search_chunk_paths(const SearchQuery& query, std::span<const MenuEntry> entries,
                              std::span<const std::size_t> positions, const SearchOverrides& overrides,
                              std::size_t begin, std::size_t end) {
    return rank_listed_entries(query, entries, positions, overrides, begin, end);
}

HitsByRank search_chunk_paths(const SearchQuery& query, const EntryList& entries,
                              std::span<const std::size_t> positions, const SearchOverrides& overrides,
                              std::size_t begin, std::size_t end) {
    return rank_listed_entries(query, entries, positions, overrides, begin, end);
}

HitsByRank search_chunk_paths_b(const SearchQuery& query, std::span<const ListingPosition> candidates,
                                const SearchOverrides& overrides, std::size_t begin, std::size_t end) {
    HitsByRank hits;
    for (std::size_t i = begin; i < end; ++i) {
        // Each candidate names its own listing, so its entries pointer must be set; the default is
        // null.
        const MenuEntry& entry = (*candidates[i].entries)[candidates[i].position];
        if (entry_separator_text(entry)) continue;
        hits.add(entry_search_rank(query, entry, overrides.name_for(entry)), i);
    }
    return hits;
}

std::vector<std::size_t> search_listing(const SearchQuery& query, const SearchTexts& texts, std::size_t budget) {
    return search_in_parts(
        texts.size(), [&](std::size_t begin, std::size_t end) { return search_chunk_b(query, texts, begin, end); }, budget);
}

std::vector<std::size_t> search_listing_positions(const SearchQuery& query, const SearchTexts& texts,
                                                  std::span<const std::size_t> positions, std::size_t budget) {
    return search_in_parts(
        positions.size(),
        [&](std::size_t begin, std::size_t end) { return search_chunk_a(query, texts, positions, begin, end); }, budget);
}

std::vector<std::size_t> search_entries(const SearchQuery& query, std::span<const MenuEntry> entries,
                                        std::span<const std::size_t> positions, const SearchOverrides& overrides,
                                        std::size_t budget) {
    return search_listed_entries(query, entries, positions, overrides, budget);
}

std::vector<std::size_t> search_entries(const SearchQuery& query, const EntryList& entries,
                                        std::span<const std::size_t> positions, const SearchOverrides& overrides,
                                        std::size_t budget) {
    return search_listed_entries(query, entries, positions, overrides, budget);
}

std::vector<std::size_t> search_entries_below(const SearchQuery& query,
                                                        std::span<const ListingPosition> candidates,
                                                        const SearchOverrides& overrides, std::size_t budget) {
    return search_in_parts(
        candidates.size(),
        [&](std::size_t begin, std::size_t end) { return search_chunk_paths_b(query, candidates, overrides, begin, end); },
        budget);
}

}  // namespace kvn
