#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "lib/thread_budget.h"

namespace kvn {

class EntryList;
struct MenuEntry;
struct SearchQuery;
struct SearchTexts;
class SearchOverrides;

// How a search splits its candidates: parts of at least 4096 candidates, no more parts than
// threads in the budget; part p covers [p * size, min((p + 1) * size, count)).
struct SearchPartPlan {
    std::size_t count = 0;
    std::size_t parts = 1;
    std::size_t size = 1;
};

SearchPartPlan plan_search_parts(std::size_t count, std::size_t budget);

// Runs body(part, begin, end) for every part: part 0 on the calling thread, the others on
// "search-part" threads; a part whose thread cannot start runs on the calling thread in its
// turn. Returns once every part is done.
void run_search_parts(const SearchPartPlan& plan,
                      const std::function<void(std::size_t part, std::size_t begin, std::size_t end)>& body);

// The hits of one part, one list per rank 0..4, each in the order the part visited them.
struct HitsByRank {
    std::array<std::vector<std::size_t>, 5> by_rank;

    void add(std::uint8_t rank, std::size_t hit) {
        if (rank < by_rank.size()) by_rank[rank].push_back(hit);
    }
};

// All rank-0 hits of part 0, 1, ..., then the rank-1 hits in part order, and so on.
std::vector<std::size_t> collect_search_hits(const std::vector<HitsByRank>& parts);

// A hit list (ascending runs, one per rank) back in listing order.
std::vector<std::size_t> merge_search_runs(std::vector<std::size_t> positions);

using SearchPartWorker = std::function<HitsByRank(std::size_t begin, std::size_t end)>;

// Splits `count` candidates into parts, runs the worker on each and collects the hits by rank,
// then by candidate order.
std::vector<std::size_t> search_in_parts(std::size_t count, const SearchPartWorker& worker,
                                         std::size_t budget = helper_thread_budget());

// One listing entry among several listings (sub-folder search).
struct ListingPosition {
    const EntryList* entries = nullptr;
    std::size_t position = 0;
};

// The members of the family, each over candidates [begin, end). Divider lines are never hits.
// Positions in one listing, ranked from its folded texts; a hit is the listing position.
HitsByRank search_chunk_a(const SearchQuery& query, const SearchTexts& texts, std::span<const std::size_t> positions,
                          std::size_t begin, std::size_t end);
// Every position of the listing in the range; a hit is the listing position.
HitsByRank search_chunk_b(const SearchQuery& query, const SearchTexts& texts, std::size_t begin, std::size_t end);
// Positions in one listing, ranked from the entries themselves; a hit is the candidate number.
HitsByRank search_chunk_paths(const SearchQuery& query, std::span<const MenuEntry> entries,
                              std::span<const std::size_t> positions, const SearchOverrides& overrides,
                              std::size_t begin, std::size_t end);
HitsByRank search_chunk_paths(const SearchQuery& query, const EntryList& entries,
                              std::span<const std::size_t> positions, const SearchOverrides& overrides,
                              std::size_t begin, std::size_t end);
// Entries of several listings; a hit is the candidate number.
HitsByRank search_chunk_paths_b(const SearchQuery& query, std::span<const ListingPosition> candidates,
                                const SearchOverrides& overrides, std::size_t begin, std::size_t end);

// The whole searches built from them.
std::vector<std::size_t> search_listing(const SearchQuery& query, const SearchTexts& texts,
                                        std::size_t budget = helper_thread_budget());
std::vector<std::size_t> search_listing_positions(const SearchQuery& query, const SearchTexts& texts,
                                                  std::span<const std::size_t> positions,
                                                  std::size_t budget = helper_thread_budget());
std::vector<std::size_t> search_entries(const SearchQuery& query, std::span<const MenuEntry> entries,
                                        std::span<const std::size_t> positions, const SearchOverrides& overrides,
                                        std::size_t budget = helper_thread_budget());
std::vector<std::size_t> search_entries(const SearchQuery& query, const EntryList& entries,
                                        std::span<const std::size_t> positions, const SearchOverrides& overrides,
                                        std::size_t budget = helper_thread_budget());
std::vector<std::size_t> search_entries_below(const SearchQuery& query,
                                                        std::span<const ListingPosition> candidates,
                                                        const SearchOverrides& overrides,
                                                        std::size_t budget = helper_thread_budget());

}  // namespace kvn
