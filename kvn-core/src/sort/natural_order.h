#pragma once

#include <compare>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kvn {

// The natural name order of two UTF-8 texts: digit runs compare as numbers (fewer leading
// zeros first on equal value), letters without accents and case, combining marks
// (U+0300–U+037F) ignored; texts that still tie compare as plain bytes.
std::strong_ordering natural_compare(std::string_view a, std::string_view b);

// Appends the byte key of `name` whose plain byte order is the natural order up to the final
// byte tie-break. Sorting by keys built once is much cheaper than natural_compare per pair.
void append_natural_key(std::string& key, std::string_view name);

// Sorts texts by the natural order, stably; many texts are sorted in slices on "sort-part"
// threads, as many as helper_thread_budget allows (or `thread_budget`).
void natural_sort(std::span<std::string_view> texts);
void natural_sort(std::span<std::string_view> texts, std::size_t thread_budget);

// One character folded for the natural order: Latin letters with diacritics become their base
// letter, ß and ſ become s, other letters their lower case. U+0300–U+037F never get here.
char32_t fold_sort_char(char32_t c);

}  // namespace kvn
