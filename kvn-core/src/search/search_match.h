#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "search/search_query.h"

namespace kvn {

// The rank of an already folded text (see search_rank).
std::uint8_t search_matches(const SearchQuery& query, std::string_view folded);

// Whether some part of the text is within `max_typos` edits of the word (insertion, deletion,
// substitution, swap of neighbours). Words of more than 64 characters never match.
bool within_typos(const FuzzyTerm& term, std::string_view folded);

// Whether the word can be cut into pieces that each begin at a word start of the text, in order.
bool matches_word_starts(const FuzzyTerm& term, std::string_view folded);

// The fuzzy grade of a word that was not found as it stands: 2, 3, 4, or nothing.
std::optional<std::uint8_t> grade_fuzzy_word(const FuzzyTerm& term, std::string_view folded);

// Folds the text into a per-thread scratch buffer, then search_matches.
std::uint8_t matches_search_text(const SearchQuery& query, std::string_view text);

}  // namespace kvn
