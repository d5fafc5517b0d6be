#include "search/search_match.h"

#include <algorithm>
#include <bit>
#include <string>

#include "search/search_fold.h"

namespace kvn {

namespace {

// One walk over the text: whether the word's letters occur in it in order, and which of the
// word's first 64 positions have their letter somewhere in the text.
struct LetterScan {
    bool in_order = false;
    std::uint64_t present = 0;
};

LetterScan scan_letters(const FuzzyTerm& term, std::string_view text) {
    LetterScan scan;
    std::size_t next = 0;
    const std::size_t m = term.chars.size();
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = next_search_char(text, pos);
        scan.present |= term.mask(c);
        if (next < m && c == term.chars[next]) ++next;
    }
    scan.in_order = next == m;
    return scan;
}

// The scratch buffer of matches_search_text; a nested call on the same thread gets its own.
struct ScratchSlot {
    std::string buffer;
    bool busy = false;
};

}  // namespace

bool within_typos(const FuzzyTerm& term, std::string_view folded) {
    const std::size_t m = term.chars.size();
    if (m == 0 || m > 64 || folded.empty()) return false;
    const std::uint64_t last = std::uint64_t{1} << (m - 1);
    const std::uint64_t k = term.max_typos;
    // Myers' column vectors in Hyyrö's form, with his term for swapped neighbours.
    std::uint64_t vp = ~std::uint64_t{0};
    std::uint64_t vn = 0;
    std::uint64_t d0 = 0;
    std::uint64_t previous_eq = 0;
    std::uint64_t score = m;
    for (std::size_t pos = 0; pos < folded.size();) {
        const std::uint64_t eq = term.mask(next_search_char(folded, pos));
        const std::uint64_t swapped = ((~d0 & eq) << 1) & previous_eq;
        d0 = (((eq & vp) + vp) ^ vp) | eq | vn | swapped;
        std::uint64_t hp = vn | ~(d0 | vp);
        std::uint64_t hn = vp & d0;
        if (hp & last) ++score;
        if (hn & last) --score;
        if (score <= k) return true;
        // No carry into the lowest bit: a match may start at any character.
        hp <<= 1;
        hn <<= 1;
        vp = hn | ~(d0 | hp);
        vn = hp & d0;
        previous_eq = eq;
    }
    return false;
}

bool matches_word_starts(const FuzzyTerm& term, std::string_view folded) {
    const std::size_t m = term.chars.size();
    if (m == 0 || m > 64) return false;
    const std::uint64_t last = std::uint64_t{1} << (m - 1);
    std::uint64_t state = 0;
    std::uint64_t seen = 0;
    bool previous_alnum = false;
    for (std::size_t pos = 0; pos < folded.size();) {
        const char32_t c = next_search_char(folded, pos);
        const bool alnum = is_search_alphanumeric(c);
        const std::uint64_t mask = term.mask(c);
        const std::uint64_t next = (alnum && !previous_alnum) ? (((state | seen) << 1) | 1) & mask : (state << 1) & mask;
        if (next & last) return true;
        seen |= state;
        state = next;
        previous_alnum = alnum;
    }
    return false;
}

std::optional<std::uint8_t> grade_fuzzy_word(const FuzzyTerm& term, std::string_view folded) {
    const std::size_t m = term.chars.size();
    const bool typos_allowed = term.max_typos > 0;
    const LetterScan scan = scan_letters(term, folded);
    if (!scan.in_order) {
        // Each position of the word whose letter the text lacks costs an edit, so with too many
        // of them the bit-parallel walk cannot succeed.
        const auto missing = m - static_cast<std::size_t>(std::popcount(scan.present));
        if (typos_allowed && missing <= term.max_typos && within_typos(term, folded)) return search_rank::typos;
        return std::nullopt;
    }
    if (m <= 64 && !folded.empty() && matches_word_starts(term, folded)) return search_rank::word_starts;
    if (typos_allowed && within_typos(term, folded)) return search_rank::typos;
    return search_rank::scattered;
}

std::uint8_t search_matches(const SearchQuery& query, std::string_view folded) {
    std::uint8_t rank = search_rank::all_words;
    for (std::size_t t = 0; t < query.terms.size(); ++t) {
        std::size_t from = 0;
        bool found = true;
        for (const std::string& piece : query.terms[t]) {
            const std::size_t at = piece.empty() ? from : folded.find(piece, from);
            if (at == std::string_view::npos) {
                found = false;
                break;
            }
            from = at + piece.size();
        }
        if (found) continue;
        if (t >= query.fuzzy_terms.size() || !query.fuzzy_terms[t]) return search_rank::none;
        const std::optional<std::uint8_t> grade = grade_fuzzy_word(*query.fuzzy_terms[t], folded);
        if (!grade) return search_rank::none;
        rank = std::max(rank, *grade);
    }
    if (rank == search_rank::all_words && folded.starts_with(query.prefix)) return search_rank::starts_with_prefix;
    return rank;
}

std::uint8_t matches_search_text(const SearchQuery& query, std::string_view text) {
    thread_local ScratchSlot slot;
    if (slot.busy) {
        std::string fresh;
        search_text_fold(fresh, text);
        return search_matches(query, fresh);
    }
    slot.busy = true;
    slot.buffer.clear();
    search_text_fold(slot.buffer, text);
    const std::uint8_t rank = search_matches(query, slot.buffer);
    slot.busy = false;
    return rank;
}

}  // namespace kvn
