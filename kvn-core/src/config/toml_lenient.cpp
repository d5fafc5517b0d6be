/*
 * Parses a TOML text by removing lines until the rest is accepted. Each round of
 * LenientParser::run joins the remaining lines, parses them and turns the error position into a
 * line index; choose_line then decides whether that line or one above it is to blame. All rounds
 * draw on one budget of bytes, which bounds the work on large damaged files. Running out of
 * budget, reaching the removal limit or meeting an error without a position ends in an empty table
 * and "*". The text helpers at the end shorten and join the reported items.
 */
#include "config/toml_lenient.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "config/toml_parse.h"
#include "log/safe_text.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// A dropped line is reported with at most 40 characters plus two quotation marks, 42 in all, so
// the limit of 60 for a skipped item does not cut it again.
constexpr std::size_t dropped_line_chars = 40;
constexpr std::size_t skipped_item_chars = 60;
constexpr std::size_t skipped_items_shown = 10;

struct ParseAttempt {
    std::optional<toml::table> table;  // set when the text parsed
    bool has_position = false;
    std::size_t offset = 0;  // where the error starts, in bytes; may lie beyond the text
};

// The reader counts lines from 1 and columns in characters from 1.
std::size_t byte_offset(std::string_view text, std::uint32_t line, std::uint32_t column) {
    std::size_t pos = 0;
    for (std::uint32_t l = 1; l < line; ++l) {
        const std::size_t line_feed = text.find('\n', pos);
        if (line_feed == std::string_view::npos) return text.size();
        pos = line_feed + 1;
    }
    // Columns count characters, not bytes, so the position advances by whole UTF-8 sequences: in
    // "ä = x", column 3 is byte offset 3.
    for (std::uint32_t c = 1; c < column && pos < text.size(); ++c) decode_utf8(text, pos);
    return pos;
}

ParseAttempt parse_attempt(std::string_view text) {
    auto parsed = parse_toml(text);
    if (parsed) return {std::move(*parsed), false, 0};
    const TomlParseError& error = parsed.error();
    if (error.line == 0) return {};
    return {std::nullopt, true, byte_offset(text, error.line, error.column)};
}

bool parses(std::string_view text) {
    return parse_toml(text).has_value();
}

// The current lines of the text, which joined with line feeds give the text back.
class Lines {
public:
    // The lines are views into `text`, which must outlive this object. An empty text gives one
    // empty line, and a final line feed gives an empty last line.
    explicit Lines(std::string_view text) {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            lines_.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        // One byte is counted per line for its line feed, the last line included, so "a\nb" has
        // size 4. remove() subtracts by the same rule.
        for (const auto line : lines_) size_ += line.size() + 1;
    }

    std::size_t count() const { return lines_.size(); }
    std::uint64_t size() const { return size_; }
    std::string_view operator[](std::size_t i) const { return lines_[i]; }

    // Lines [0, end) joined, without the line `skip`.
    std::string join(std::size_t end, std::size_t skip = std::string_view::npos) const {
        std::string out;
        out.reserve(static_cast<std::size_t>(size_));
        bool first = true;
        for (std::size_t i = 0; i < end; ++i) {
            if (i == skip) continue;
            if (!first) out += '\n';
            out += lines_[i];
            first = false;
        }
        return out;
    }
    std::string join_all() const { return join(lines_.size()); }

    void remove(std::size_t i) {
        size_ -= lines_[i].size() + 1;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    }

private:
    std::vector<std::string_view> lines_;
    std::uint64_t size_ = 0;
};

// The index of the line holding `offset`: the line feeds before it, at most the last line.
std::size_t line_of(std::string_view text, std::size_t offset, std::size_t line_count) {
    const auto before = text.substr(0, std::min(offset, text.size()));
    const auto feeds = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    return std::min(feeds, line_count - 1);
}

// A line that, parsed alone, fails at a point after which only white space or a comment
// follows: it opens something it does not close.
bool opens_without_closing(std::string_view line) {
    const ParseAttempt alone = parse_attempt(line);
    if (alone.table || !alone.has_position) return false;
    // What decides is the text after the error: if `a = [` fails at its end, nothing is left and
    // the line counts as an opener. An error with more text behind it is a fault within the line.
    std::string_view rest = line.substr(std::min(alone.offset, line.size()));
    const std::size_t first = rest.find_first_not_of(" \t\r");
    return first == std::string_view::npos || rest[first] == '#';
}

// The default comparison goes by member order, so kind outweighs line: {2, 3} beats {1, 50}.
// Swapping the members would change which line is removed.
struct Score {
    int kind = 0;
    std::size_t line = 0;
    auto operator<=>(const Score&) const = default;
};

class LenientParser {
public:
    LenientParser(std::string_view text, const LenientLimits& limits)
        : lines_(text), limits_(limits), budget_(limits.budget) {}

    LenientToml run() {
        LenientToml out;
        std::size_t removed = 0;
        while (true) {
            const std::string text = lines_.join_all();
            ParseAttempt attempt = parse_attempt(text);
            if (attempt.table) {
                out.table = std::move(*attempt.table);
                return out;
            }
            if (!attempt.has_position) return given_up();
            const std::size_t error_line = line_of(text, attempt.offset, lines_.count());
            const std::size_t chosen = choose_line(error_line);

            // This view stays valid after the removal below, because it points into the caller's
            // text and not into the list of lines.
            const std::string_view line = lines_[chosen];
            lines_.remove(chosen);
            // Pays for the parse of the next round; the very first parse is not charged.
            if (!pay(lines_.size())) return given_up();
            out.problems.push_back("\u201E" + first_chars(trim_unicode_space(line), dropped_line_chars) + "\u201C");
            // Reaching the limit gives up without another parse, so with the default of 100 at
            // most 99 lines can be dropped in a successful read.
            if (++removed >= limits_.max_removed) return given_up();
        }
    }

private:
    // Discards the problems gathered so far: the result is either a table with its dropped lines
    // or nothing but "*".
    static LenientToml given_up() { return {toml::table{}, {"*"}}; }

    static std::string first_chars(std::string_view text, std::size_t max_chars) {
        std::size_t pos = 0;
        for (std::size_t n = 0; n < max_chars && pos < text.size(); ++n) decode_utf8(text, pos);
        return std::string(text.substr(0, pos));
    }

    bool can_pay(std::uint64_t cost) const { return budget_ >= cost; }
    bool pay(std::uint64_t cost) {
        if (!can_pay(cost)) return false;
        budget_ -= cost;
        return true;
    }

    std::size_t choose_line(std::size_t error_line) {
        const std::uint64_t test_cost = 2 * lines_.size();
        if (!can_pay(test_cost)) return error_line;
        // If the lines before the error parse by themselves, the error line is at fault. With `a =
        // [` above `b = 2` they do not, and the search goes upwards.
        const bool above_parses = parses(lines_.join(error_line));
        budget_ -= test_cost;
        if (above_parses) return error_line;
        return walk_back(error_line);
    }

    // The error was caused higher up, say by an array or string that is never closed: find
    // the removal that moves the first error furthest down.
    std::size_t walk_back(std::size_t error_line) {
        std::optional<std::size_t> best;
        Score best_score;
        std::size_t looked_at = 0;
        std::size_t taken = 0;
        std::size_t above = error_line;  // the next line above to look at is above - 1
        while (true) {
            std::optional<std::size_t> candidate;
            while (!candidate && above > 0 && taken < limits_.max_candidates) {
                const std::size_t i = --above;
                ++looked_at;
                // The nearest lines are tried unconditionally; further up, only lines that look
                // like openers are worth a full parse.
                if (looked_at <= limits_.free_candidates || opens_without_closing(lines_[i])) {
                    candidate = i;
                    ++taken;
                }
            }
            const bool last = !candidate;
            // With no candidates left above, the error line itself is tried as the final one.
            if (last) candidate = error_line;

            const std::uint64_t cost = 2 * lines_.size();
            // When the budget runs short, the best candidate so far still stands.
            if (!can_pay(cost)) return best.value_or(error_line);
            const std::size_t c = *candidate;
            const std::string without = lines_.join(lines_.count(), c);
            const ParseAttempt attempt = parse_attempt(without);
            if (attempt.table) return c;
            const Score score = score_of(attempt, without, c);
            budget_ -= cost;
            // Strictly greater, so on equal scores the earlier candidate wins, which is the one
            // nearer to the error.
            if (!best || score > best_score) {
                best = c;
                best_score = score;
            }
            if (last) return *best;
        }
    }

    Score score_of(const ParseAttempt& attempt, std::string_view without, std::size_t candidate) const {
        if (!attempt.has_position) return {};
        // The text without the candidate has one line less; the lower bound of 1 keeps line_of
        // from subtracting 1 from zero.
        const std::size_t e = line_of(without, attempt.offset, std::max<std::size_t>(lines_.count() - 1, 1));
        const std::size_t e_full = e >= candidate ? e + 1 : e;
        // Best kind: everything before the new error parses, so the candidate was the only trouble
        // up to there.
        if (parses(lines_.join(e_full, candidate))) return {2, e_full};
        // An error at the very end, with the lines before it not parsing either, earns the lowest
        // score: removing the candidate left something open.
        if (attempt.offset >= without.size()) return {};
        return {1, e_full};
    }

    Lines lines_;
    LenientLimits limits_;
    std::uint64_t budget_;
};

}  // namespace

LenientToml parse_toml_lenient(std::string_view text, const LenientLimits& limits) {
    return LenientParser(text, limits).run();
}

std::string shorten_text(std::string_view text, std::size_t max_chars) {
    std::size_t pos = 0;
    std::size_t chars = 0;
    while (pos < text.size() && chars < max_chars) {
        decode_utf8(text, pos);
        ++chars;
    }
    // A text of exactly `max_chars` characters comes back unchanged; a longer one yields that many
    // plus the ellipsis.
    if (pos >= text.size()) return std::string(text);
    return std::string(text.substr(0, pos)) + "\u2026";
}

std::string format_skipped_keys(std::span<const std::string> items) {
    std::string out;
    const std::size_t shown = std::min(items.size(), skipped_items_shown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) out += ", ";
        // Shortened before escaping, so the cut cannot fall inside an escape sequence.
        out += escaped_for_log(shorten_text(items[i], skipped_item_chars));
    }
    if (items.size() > skipped_items_shown) {
        // For 12 items, ten are listed and the rest is reported as "und 2 weitere".
        out += fmt::format(" \u2026 und {} weitere", items.size() - skipped_items_shown);
    }
    return out;
}

}  // namespace kvn
