/*
 * Turns typed text into a SearchQuery. prepare_search trims and folds the text, splits it into
 * words at white space, cuts each word at its stars into literal pieces and, for a fuzzy search,
 * builds the letter masks that the bit-parallel matchers read. search_narrows then compares two
 * prepared queries, to tell whether the later one only tightens the earlier.
 */
#include "search/search_query.h"

#include "search/search_fold.h"

namespace kvn {

namespace {

// Returns a view into the given text; a text of white space alone gives an empty one.
std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        std::size_t pos = begin;
        if (!is_search_white_space(next_search_char(text, pos))) break;
        begin = pos;
    }
    // Walk forward to find the last non-blank character, so cuts stay on boundaries.
    std::size_t last_end = begin;
    for (std::size_t pos = begin; pos < end;) {
        const char32_t c = next_search_char(text, pos);
        if (!is_search_white_space(c)) last_end = pos;
    }
    return text.substr(begin, last_end - begin);
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t word_start = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t here = pos;
        const char32_t c = next_search_char(text, pos);
        if (is_search_white_space(c)) {
            if (word_start != std::string_view::npos) words.push_back(text.substr(word_start, here - word_start));
            word_start = std::string_view::npos;
        } else if (word_start == std::string_view::npos) {
            word_start = here;
        }
    }
    if (word_start != std::string_view::npos) words.push_back(text.substr(word_start));
    return words;
}

// Short words get no typos, as one edit would let them match too much. Beyond 64 characters a word
// no longer fits the 64-bit masks, so it gets none either.
std::uint32_t typos_for_length(std::size_t chars) {
    if (chars <= 4) return 0;
    if (chars <= 8) return 1;
    if (chars <= 64) return 2;
    return 0;
}

}  // namespace

// Gives at least one piece, and keeps empty ones: "a*b" gives "a" and "b", "a*" gives "a" and "".
// In search_matches an empty piece matches wherever the search stands.
std::vector<std::string> term_pieces(std::string_view word) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t star = word.find('*', start);
        if (star == std::string_view::npos) {
            pieces.emplace_back(word.substr(start));
            return pieces;
        }
        pieces.emplace_back(word.substr(start, star - start));
        start = star + 1;
    }
}

FuzzyTerm build_fuzzy_term(std::string_view word) {
    FuzzyTerm term;
    for (std::size_t pos = 0; pos < word.size();) term.chars.push_back(next_search_char(word, pos));
    for (std::size_t i = 0; i < term.chars.size() && i < 64; ++i) {
        const char32_t c = term.chars[i];
        // Bit i stands for position i, so a repeated letter collects several bits: in "noon", n
        // gets 0b1001 and o gets 0b0110.
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (c < 128) {
            term.ascii_masks[c] |= bit;
            continue;
        }
        bool known = false;
        for (auto& [ch, m] : term.other_masks) {
            if (ch == c) {
                m |= bit;
                known = true;
                break;
            }
        }
        if (!known) term.other_masks.emplace_back(c, bit);
    }
    term.max_typos = typos_for_length(term.chars.size());
    return term;
}

std::optional<SearchQuery> prepare_search(std::string_view typed, bool fuzzy) {
    const std::string_view trimmed = trim_white_space(typed);
    if (trimmed.empty()) return std::nullopt;
    SearchQuery query;
    query.fuzzy = fuzzy;
    // The words below are views into query.folded, so it must not change while they are in use.
    // The pieces and fuzzy terms made from them hold their own copies.
    search_text_fold(query.folded, trimmed);
    // Lower-casing never makes a text blank, but the words are taken from the folded form.
    const std::vector<std::string_view> words = split_words(query.folded);
    if (words.empty()) return std::nullopt;
    std::string_view first = words.front();
    const std::size_t lead = first.find_first_not_of('*');
    first = lead == std::string_view::npos ? std::string_view() : first.substr(lead);
    // The literal start of the first word, past any leading stars: "*foo*bar" gives "foo", and a
    // word of stars alone gives an empty prefix, which every text starts with.
    query.prefix = std::string(first.substr(0, first.find('*')));
    for (std::string_view word : words) {
        query.terms.push_back(term_pieces(word));
        if (fuzzy) {
            // A word with a star gets an empty slot, which keeps fuzzy_terms[i] in step with
            // terms[i].
            if (word.find('*') == std::string_view::npos) query.fuzzy_terms.emplace_back(build_fuzzy_term(word));
            else query.fuzzy_terms.emplace_back(std::nullopt);
        }
    }
    return query;
}

bool search_narrows(const SearchQuery& previous, const SearchQuery& next) {
    if (previous.fuzzy != next.fuzzy) return false;
    if (!next.folded.starts_with(previous.folded)) return false;
    // A later word may only be as lenient as the word it grew from.
    const std::size_t common = std::min(previous.fuzzy_terms.size(), next.fuzzy_terms.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto& before = previous.fuzzy_terms[i];
        const auto& now = next.fuzzy_terms[i];
        const std::uint32_t allowed_before = before ? before->max_typos : 0;
        const std::uint32_t allowed_now = now ? now->max_typos : 0;
        // Growing "fold" to "folde" raises the allowance from 0 to 1, so the longer word could
        // match texts the shorter one had ruled out.
        if (allowed_now > allowed_before) return false;
    }
    return true;
}

}  // namespace kvn
