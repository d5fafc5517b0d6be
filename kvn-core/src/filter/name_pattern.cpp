/*
 * Splits pattern lists into pieces, compiles each piece to a wildcard or a regular expression, and
 * tests names and paths against the results. Wildcards compare with lower-cased UTF-32 text,
 * expressions with UTF-8 text and a case-insensitive option, so the matching functions carry both
 * forms of the same text. Compiled expressions are shared through one process-wide cache guarded
 * by a mutex. The list functions all read through next_pattern, so they agree on where a piece
 * ends, and join_pattern_list writes lists in an order that next_pattern can split again.
 */
#include "filter/name_pattern.h"

#include <re2/re2.h>
#include <unicode/uchar.h>

#include <deque>
#include <mutex>
#include <unordered_map>

#include "log/log.h"
#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// ASCII is decided without the Unicode lookup: the blank and the range from tab to carriage
// return.
bool is_space_char(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Every expression compiles once per process; failures are remembered too. The oldest
// expression leaves once the limit is reached: patterns holding it keep it alive.
struct RegexCache {
    // Guards both containers, which must hold the same keys.
    std::mutex mutex;
    // A null value stands for an expression that failed to compile.
    std::unordered_map<std::string, std::shared_ptr<const re2::RE2>> map;
    // Keys in order of insertion, each once; a cache hit does not move its key.
    std::deque<std::string> order;
};

RegexCache& regex_cache() {
    static auto* cache = new RegexCache;  // never destroyed: used from threads until exit
    return *cache;
}

re2::RE2::Options pattern_regex_options() {
    re2::RE2::Options options;
    options.set_case_sensitive(false);
    options.set_log_errors(false);
    return options;
}

// The lock is held while compiling, so two threads cannot compile the same expression twice, but
// other lookups wait meanwhile. The key is the expression without its "re:" prefix.
std::shared_ptr<const re2::RE2> cached_regex(std::string_view expression) {
    auto& cache = regex_cache();
    std::lock_guard lock(cache.mutex);
    const std::string key(expression);
    if (auto it = cache.map.find(key); it != cache.map.end()) return it->second;

    auto compiled = std::make_shared<const re2::RE2>(key, pattern_regex_options());
    std::shared_ptr<const re2::RE2> outcome;
    if (compiled->ok()) {
        outcome = std::move(compiled);
    } else {
        // `outcome` stays null and is cached below, so the message is not repeated while the entry
        // remains.
        log_line("Regulärer Ausdruck ungültig, passt auf nichts: {} ({})", key, compiled->error());
    }
    if (cache.map.size() >= regex_cache_limit) {
        // front() is a reference into the deque, so the map entry has to go before the pop.
        cache.map.erase(cache.order.front());
        cache.order.pop_front();
    }
    cache.map.emplace(key, outcome);
    cache.order.push_back(key);
    return outcome;
}

// The whole of `text` against the whole of `pattern`; a "*" gives back one character at a
// time when the rest fails, so the work stays linear apart from that.
bool wildcard_matches(std::u32string_view pattern, std::u32string_view text) {
    // `star` is the last "*" seen and `star_t` the text position where its rest was last tried.
    // For "*.tar" and "a.b.tar" the rest is tried at 0, 1, 2 and 3, and fits at 3. Going back to
    // the last "*" is enough, since an earlier one could gain nothing by taking more.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::u32string_view::npos;
    std::size_t star_t = 0;
    while (t < text.size()) {
        // Tested before the literal comparison, so a "*" in the text is not used up as an ordinary
        // character.
        if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            star_t = t;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::u32string_view::npos) {
            p = star + 1;
            t = ++star_t;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    // Trailing "*" may stand for nothing, so "a*" matches "a"; an empty pattern matches only empty
    // text.
    return p == pattern.size();
}

bool any_regex(const std::vector<NamePattern>& patterns) {
    for (const auto& p : patterns) {
        if (p.kind == NamePattern::Kind::regex) return true;
    }
    return false;
}

bool any_wildcard(const std::vector<NamePattern>& patterns) {
    for (const auto& p : patterns) {
        if (p.kind == NamePattern::Kind::wildcard) return true;
    }
    return false;
}

// `text` is read by expressions and `lower` by wildcards; a caller may leave one empty when no
// pattern of that kind is in the list.
bool any_matches(const std::vector<NamePattern>& patterns, std::string_view text,
                 std::u32string_view lower) {
    for (const auto& p : patterns) {
        if (pattern_matches(p, text, lower)) return true;
    }
    return false;
}

}  // namespace

// Steps by whole characters, so Unicode spaces such as U+3000 go too. The result is a view into
// the caller's buffer.
std::string_view trim_space_start(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        if (!is_space_char(decode_utf8(text, next))) break;
        pos = next;
    }
    return text.substr(pos);
}

std::string_view trim_space_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        // Steps back over at most three continuation bytes to the start of the last character: for
        // U+3000 (E3 80 80) it stops at E3.
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && is_continuation(static_cast<unsigned char>(text[start])))
            --start;
        std::size_t pos = start;
        const char32_t c = decode_utf8(text, pos);
        // If decoding does not end exactly at `end`, the tail is not one whole character, and it
        // is kept.
        if (pos != end || !is_space_char(c)) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string_view trim_space(std::string_view text) {
    return trim_space_end(trim_space_start(text));
}

bool starts_with_re_prefix(std::string_view text) {
    if (text.size() < 3) return false;
    // Callers cut the text after the colon; with a continuation byte there, the rest would begin
    // inside a character, so the text counts as a wildcard.
    if (text.size() > 3 && is_continuation(static_cast<unsigned char>(text[3]))) return false;
    return (text[0] == 'r' || text[0] == 'R') && (text[1] == 'e' || text[1] == 'E') && text[2] == ':';
}

NamePattern wildcard_pattern(std::string_view text) {
    NamePattern pattern;
    pattern.kind = NamePattern::Kind::wildcard;
    pattern.wildcard = lowercase_chars(text);
    return pattern;
}

// Two outcomes must be kept apart: nothing for empty text or a bare "re:", and a pattern with a
// null regex for an invalid expression, which matches nothing.
std::optional<NamePattern> compile_name_pattern(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (!starts_with_re_prefix(text)) return wildcard_pattern(text);
    const std::string_view expression = trim_space(text.substr(3));
    if (expression.empty()) return std::nullopt;
    NamePattern pattern;
    pattern.kind = NamePattern::Kind::regex;
    pattern.regex = cached_regex(expression);
    return pattern;
}

bool pattern_matches(const NamePattern& pattern, std::string_view text, std::u32string_view lower) {
    if (pattern.kind == NamePattern::Kind::wildcard) return wildcard_matches(pattern.wildcard, lower);
    if (!pattern.regex) return false;
    // An expression may match anywhere: "re:tmp" finds "mytmp1", while the wildcard "tmp" matches
    // only the whole name.
    return re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *pattern.regex);
}

bool name_matches_rule(const std::vector<NamePattern>& patterns, std::string_view name,
                       std::string_view extension) {
    if (patterns.empty()) return true;
    const std::u32string lower = lowercase_chars(name);
    if (any_matches(patterns, name, lower)) return true;
    if (extension.empty()) return false;

    const std::u32string lower_ext = lowercase_chars(extension);
    // Avoids trying "photo.jpg.jpg": for "photo.JPG" and "jpg" the character at 9 - 3 - 1 = 5 is
    // the dot. The strict size comparison keeps that index from going below zero.
    const bool already_ends_with = lower.size() > lower_ext.size() &&
                                   lower[lower.size() - lower_ext.size() - 1] == U'.' &&
                                   std::u32string_view(lower).ends_with(lower_ext);
    if (already_ends_with) return false;

    // Second try with the extension added, so "*.jpg" matches "photo" with extension "jpg". Both
    // forms must be extended alike.
    std::string with_ext(name);
    with_ext += '.';
    with_ext += extension;
    std::u32string lower_with_ext = lower;
    lower_with_ext += U'.';
    lower_with_ext += lower_ext;
    return any_matches(patterns, with_ext, lower_with_ext);
}

// An empty hide list matches nothing, whereas an empty list in name_matches_rule matches
// everything.
bool matches_any_pattern(const FolderFilters& filters, std::string_view name, std::string_view path) {
    if (!filters.hide_name_patterns.empty()) {
        std::u32string lower;
        if (any_wildcard(filters.hide_name_patterns)) lower = lowercase_chars(name);
        if (any_matches(filters.hide_name_patterns, name, lower)) return true;
    }
    if (!filters.hide_path_patterns.empty()) {
        std::string text;
        // Expressions see the path with its case kept but with "/" as separator. Each form is
        // built only if a pattern needs it.
        if (any_regex(filters.hide_path_patterns)) {
            text = lossy_utf8(path);
            for (char& c : text) {
                if (c == '\\') c = '/';
            }
        }
        std::u32string lower;
        if (any_wildcard(filters.hide_path_patterns)) lower = lowercase_chars(path);
        if (any_matches(filters.hide_path_patterns, text, lower)) return true;
    }
    return false;
}

// Cuts the next piece off `rest` and returns a view into the same text. A plain piece ends at the
// first "|" or ";". An expression may contain both, so it ends only where another "re:" follows:
// "re:a|b | re:c" gives "re:a|b" and then "re:c".
std::optional<std::string_view> next_pattern(std::string_view& rest) {
    for (;;) {
        rest = trim_space_start(rest);
        if (rest.empty()) return std::nullopt;

        std::size_t end = std::string_view::npos;
        if (starts_with_re_prefix(rest)) {
            for (std::size_t i = 3; i < rest.size(); ++i) {
                if ((rest[i] == '|' || rest[i] == ';') &&
                    starts_with_re_prefix(trim_space_start(rest.substr(i + 1)))) {
                    end = i;
                    break;
                }
            }
        } else {
            end = rest.find_first_of("|;");
        }

        std::string_view piece = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        piece = trim_space_end(piece);
        // Empty pieces, as in "a||b", are passed over, so a result is never empty.
        if (!piece.empty()) return piece;
    }
}

std::string first_pattern_error(std::string_view text) {
    while (auto piece = next_pattern(text)) {
        if (!starts_with_re_prefix(*piece)) continue;
        // Compiled apart from the cache: a check runs while the user types, and a half-typed
        // expression is neither kept nor logged.
        const re2::RE2 compiled(re2::StringPiece(trim_space(piece->substr(3))), pattern_regex_options());
        if (compiled.ok()) continue;
        // A view into the string `compiled` owns, so the text is copied on return.
        std::string_view message = compiled.error();
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.remove_suffix(1);
        if (const auto line = message.find_last_of('\n'); line != std::string_view::npos) message.remove_prefix(line + 1);
        if (message.starts_with("error: ")) message.remove_prefix(7);
        // An empty result means no error, so an error without text is reported as "?".
        return message.empty() ? std::string("?") : std::string(message);
    }
    return {};
}

// The views point into `text`, which must outlive them.
std::vector<std::string_view> split_pattern_list_c(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (auto piece = next_pattern(text)) pieces.push_back(*piece);
    return pieces;
}

std::vector<std::string> split_pattern_list_b(std::string_view text) {
    std::vector<std::string> pieces;
    while (auto piece = next_pattern(text)) pieces.emplace_back(*piece);
    return pieces;
}

std::vector<std::string> split_pattern_list(std::string_view text) {
    std::vector<std::string> pieces;
    while (auto piece = next_pattern(text)) {
        // Lower-cased as text: a backslash stays a backslash here.
        std::u32string lower;
        // decode_utf8 moves `pos` forward, so the loop header has no step.
        for (std::size_t pos = 0; pos < piece->size();) {
            const char32_t c = decode_utf8(*piece, pos);
            if (c == U'\\') {
                lower.push_back(c);
            } else {
                append_lowercase_char(lower, c);
            }
        }
        pieces.push_back(to_utf8(lower));
    }
    return pieces;
}

// Plain items go first because an expression swallows a plain item after it: "re:a | *.txt" would
// be read back as one expression, while "*.txt | re:a" splits into two.
std::string join_pattern_list(const std::vector<std::string>& items) {
    std::vector<std::string_view> plain;
    std::vector<std::string_view> expressions;
    for (const auto& item : items) {
        const std::string_view trimmed = trim_space(item);
        (starts_with_re_prefix(trimmed) ? expressions : plain).push_back(trimmed);
    }
    std::string out;
    bool first = true;
    for (const auto* group : {&plain, &expressions}) {
        for (const auto piece : *group) {
            if (!first) out += " | ";
            out += piece;
            first = false;
        }
    }
    return out;
}

// Remembered failures count as well.
std::size_t regex_cache_size() {
    auto& cache = regex_cache();
    std::lock_guard lock(cache.mutex);
    return cache.map.size();
}

}  // namespace kvn
