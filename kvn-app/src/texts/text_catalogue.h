#pragma once
// The numbered text catalogue: 819 texts in 28 languages, German the source, each language
// inflated from the compiled resource the first time one of its texts is asked for.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "texts/text_id.h"

namespace kvn {

inline constexpr std::size_t catalogue_language_count = 28;
inline constexpr std::uint32_t catalogue_text_count = 819;
inline constexpr std::array<std::string_view, catalogue_language_count> catalogue_languages = {
    "de", "ar", "cs", "da", "el", "en", "es", "fa", "fi", "fr", "he", "hu", "id", "it",
    "ja", "ko", "nb", "nl", "pl", "pt", "ro", "ru", "sv", "th", "tr", "uk", "vi", "zh"};

struct TextCatalogue {
    std::string text;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
};

// Inflates one language from the compiled resource; a chunk that is damaged or not UTF-8
// gives a language without texts.
TextCatalogue load_catalogue(std::size_t language);
// The same from any chunk: the tests feed their own.
TextCatalogue catalogue_from_chunk(std::span<const unsigned char> chunk);

// The slot of a language, filled on first use and kept for the life of the process.
const TextCatalogue& catalogue_slot(std::size_t language);
bool catalogue_slot_filled(std::size_t language);

// The raw text in a language, falling back to German text by text; empty when German has none.
std::string_view catalogue_text(std::size_t language, TextId text);

// "{}" takes the arguments in order, "{0}"/"{1}" by index, "{{"/"}}" are literal braces;
// anything that selects nothing stays as written. `count` also fills "{n}".
std::string format_placeholders(std::string_view text, std::span<const std::string> arguments,
                                std::optional<std::int32_t> count = std::nullopt);

}  // namespace kvn
