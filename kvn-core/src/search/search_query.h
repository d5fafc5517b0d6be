#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn {

// Rank of a text for a search; smaller is better.
namespace search_rank {
inline constexpr std::uint8_t starts_with_prefix = 0;  // every word found, text starts with the prefix
inline constexpr std::uint8_t all_words = 1;           // every word found
inline constexpr std::uint8_t word_starts = 2;         // fuzzy: a word matched at word starts
inline constexpr std::uint8_t typos = 3;               // fuzzy: a word found with a few edits
inline constexpr std::uint8_t scattered = 4;           // fuzzy: a word's letters in order
inline constexpr std::uint8_t none = 255;
}  // namespace search_rank

// The bit masks of one typed word for the bit-parallel fuzzy tests.
struct FuzzyTerm {
    std::u32string chars;
    // Bit i of the mask of c is set when chars[i] == c (first 64 characters only).
    std::array<std::uint64_t, 128> ascii_masks{};
    std::vector<std::pair<char32_t, std::uint64_t>> other_masks;  // in order of first appearance
    std::uint32_t max_typos = 0;

    std::uint64_t mask(char32_t c) const {
        if (c < 128) return ascii_masks[c];
        for (const auto& [ch, m] : other_masks)
            if (ch == c) return m;
        return 0;
    }
};

// The typed text, prepared once per change of the search field.
struct SearchQuery {
    std::string folded;
    std::string prefix;
    // One entry per word; each word split at every '*' (empty pieces match anywhere).
    std::vector<std::vector<std::string>> terms;
    // Only with fuzzy search: one per word, none for a word with '*'.
    std::vector<std::optional<FuzzyTerm>> fuzzy_terms;
    bool fuzzy = false;
};

// Nothing for a text that is empty after trimming (no search).
std::optional<SearchQuery> prepare_search(std::string_view typed, bool fuzzy);

std::vector<std::string> term_pieces(std::string_view word);
FuzzyTerm build_fuzzy_term(std::string_view word);

// Whether the hits of `previous` can stand in for the whole listing when searching `next`:
// the typed text only grew, the fuzzy setting is the same, and no word allows more typos.
bool search_narrows(const SearchQuery& previous, const SearchQuery& next);

}  // namespace kvn
