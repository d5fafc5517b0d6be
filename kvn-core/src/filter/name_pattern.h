#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace kvn {

// One show or hide pattern. A wildcard ("*" any run, "?" one character, "/" included) is kept
// in the lower-case character form; an "re:" pattern is a shared compiled expression, absent
// when the expression did not compile (such a pattern never matches).
struct NamePattern {
    enum class Kind : std::uint8_t { wildcard, regex };
    Kind kind = Kind::wildcard;
    std::u32string wildcard;
    std::shared_ptr<const re2::RE2> regex;
};

// The patterns of one folder read.
struct FolderFilters {
    std::vector<NamePattern> show_patterns;       // files only; empty lets everything through
    std::vector<NamePattern> hide_name_patterns;  // tested against the item's name
    std::vector<NamePattern> hide_path_patterns;  // tested against the item's full path
};

// Unicode white space trimmed from both ends, or from one.
std::string_view trim_space(std::string_view text);
std::string_view trim_space_start(std::string_view text);
std::string_view trim_space_end(std::string_view text);

// Whether the text starts with "re:" (letters in any case) followed by a character boundary.
bool starts_with_re_prefix(std::string_view text);

// The pattern of an already trimmed text: nothing for an empty text or a bare "re:".
std::optional<NamePattern> compile_name_pattern(std::string_view text);

// A wildcard pattern made of the text's lower-case form, whatever the text starts with.
NamePattern wildcard_pattern(std::string_view text);

// Expressions match anywhere in `text`; wildcards match the whole of `lower`, the
// lowercase_chars form of `text`.
bool pattern_matches(const NamePattern& pattern, std::string_view text, std::u32string_view lower);

// The show test: a name passes an empty list, a matching pattern, or a pattern that matches
// the name with ".extension" appended (unless the name already ends with it).
bool name_matches_rule(const std::vector<NamePattern>& patterns, std::string_view name,
                       std::string_view extension);

// The hide test on an item's readable name and its path (bytes; bad UTF-8 is replaced).
bool matches_any_pattern(const FolderFilters& filters, std::string_view name, std::string_view path);

// The next piece of a pattern list: pieces end at "|" or ";", except that an "re:" piece
// runs on to the separator that is followed by the next "re:". `rest` moves past the piece;
// nothing once the text is exhausted.
std::optional<std::string_view> next_pattern(std::string_view& rest);

// Every piece, lower-cased (recognising the built-in presets).
std::vector<std::string> split_pattern_list(std::string_view text);
// Every piece as it stands.
std::vector<std::string> split_pattern_list_b(std::string_view text);
// Every piece as a slice of `text`.
std::vector<std::string_view> split_pattern_list_c(std::string_view text);

// Why the first "re:" piece of a pattern list does not compile, as one line without the
// engine's "error: " prefix; empty when every such piece compiles. The pieces are those the
// filter reads (`next_pattern`) and the engine and options those it compiles them with.
std::string first_pattern_error(std::string_view text);

// Trimmed items joined with " | ", plain items before "re:" items so that the text splits
// back into the same items.
std::string join_pattern_list(const std::vector<std::string>& items);

// Compiled expressions kept at most, process-wide.
inline constexpr std::size_t regex_cache_limit = 512;
// Expressions the cache holds now (for tests).
std::size_t regex_cache_size();

}  // namespace kvn
