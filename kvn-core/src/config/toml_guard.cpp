#include "config/toml_guard.h"

#include <algorithm>
#include <cstdio>

namespace kvn {

namespace {

// What the library's white-space test does: ranges of 0x3FA code points from U+00A0, a bit
// mask of the ranges without white space, three single letters, two ranges with a switch;
// every other range falls through to an unreachable point.
constexpr std::uint64_t ranges_without_whitespace = 0x7FFFFFFFFFFFF75Eull;

constexpr char rejected_stand_in = '\x01';

struct Letter {
    char32_t code = 0;
    std::size_t size = 1;  // bytes; 1 for an ASCII byte and for a byte that is not UTF-8
};

Letter letter_at(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {lead, 1};
    std::size_t size = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        size = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4;
        code = lead & 0x07;
    } else {
        return {0xFFFD, 1};
    }
    if (pos + size > text.size()) return {0xFFFD, 1};
    for (std::size_t i = 1; i < size; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, size};
}

enum class Mode { normal, comment, basic, literal, multi_basic, multi_literal };

class Guard {
public:
    explicit Guard(std::string_view text) : text_(text) {}

    GuardedToml run() {
        while (pos_ < text_.size()) step();
        if (copied_) out_.append(text_.substr(kept_));
        GuardedToml result;
        if (copied_) result.text = std::move(out_);
        result.rejected = std::move(rejected_);
        result.escaped = std::move(escaped_);
        return result;
    }

private:
    char at(std::size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }

    // Moves past one letter, counting lines and columns as the library does.
    void pass() {
        const Letter letter = letter_at(text_, pos_);
        pos_ += letter.size;
        if (letter.code == U'\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }

    void replace_here(std::string_view with, std::vector<TomlGuardMark>& marks) {
        const Letter letter = letter_at(text_, pos_);
        marks.push_back({line_, column_, letter.code});
        if (!copied_) out_.reserve(text_.size() + 16);
        copied_ = true;
        out_.append(text_.substr(kept_, pos_ - kept_));
        out_.append(with);
        pos_ += letter.size;
        kept_ = pos_;
        ++column_;
    }

    bool undefined_here() const {
        return static_cast<unsigned char>(at(pos_)) >= 0x80 && toml_whitespace_test_undefined(letter_at(text_, pos_).code);
    }

    void reject_if_undefined() {
        if (undefined_here()) {
            replace_here(std::string_view(&rejected_stand_in, 1), rejected_);
        } else {
            pass();
        }
    }

    // Length of a run of the quote at the current place.
    std::size_t quote_run(char quote) const {
        std::size_t n = 0;
        while (at(pos_ + n) == quote) ++n;
        return n;
    }

    void open_string(char quote, Mode single, Mode multi) {
        if (at(pos_ + 1) == quote && at(pos_ + 2) == quote) {
            for (int i = 0; i < 3; ++i) pass();
            mode_ = multi;
        } else {
            pass();
            mode_ = single;
        }
    }

    // A multi-line string ends at three quotes, of which up to two more belong to its text.
    void quote_in_multi(char quote) {
        const std::size_t run = quote_run(quote);
        if (run < 3) {
            for (std::size_t i = 0; i < run; ++i) pass();
            return;
        }
        for (std::size_t i = 0; i < std::min<std::size_t>(run, 5); ++i) pass();
        mode_ = Mode::normal;
    }

    void backslash_in_multi_basic() {
        pass();
        if (pos_ >= text_.size()) return;
        const char next = at(pos_);
        if (next != ' ' && next != '\t' && next != '\r' && next != '\n') {
            // An escape: the library asks whether its letter is white space.
            if (undefined_here()) {
                reject_if_undefined();
            } else {
                pass();
            }
            return;
        }
        while (at(pos_) == ' ' || at(pos_) == '\t') pass();
        if (at(pos_) == '\r' && at(pos_ + 1) == '\n') pass();
        if (at(pos_) != '\n') {
            reject_if_undefined();
            return;
        }
        while (at(pos_) == ' ' || at(pos_) == '\t' || at(pos_) == '\r' || at(pos_) == '\n') pass();
        if (undefined_here()) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(letter_at(text_, pos_).code));
            replace_here(escape, escaped_);
        }
    }

    // Where a quote opens a string. The library reads a bare value ahead to its end, quotes
    // included (1"à" is one value to it), so a quote inside a bare word opens nothing, and a
    // dot separates only the parts of a key.
    void follow_structure(char c) {
        const bool in_inline_table = !open_.empty() && open_.back() == '{';
        switch (c) {
            case '=': in_value_ = true; break;
            case '[':
                if (in_value_) open_.push_back('[');
                break;
            case '{':
                if (in_value_) open_.push_back('{');
                in_value_ = false;
                break;
            case ',':
                if (in_inline_table) in_value_ = false;
                break;
            case ']':
                if (!open_.empty() && open_.back() == '[') open_.pop_back();
                break;
            case '}':
                if (in_inline_table) open_.pop_back();
                in_value_ = true;
                break;
            case '\n':
                if (open_.empty()) in_value_ = false;
                break;
            default: break;
        }
        const bool digit = c >= '0' && c <= '9';
        swallow_next_ = digit && token_.empty() && after_date_space_;
        after_date_space_ = c == ' ' && date_like(token_);
        token_start_ = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=' || c == '[' || c == '{' ||
                       c == ',' || (c == '.' && !in_value_);
        if (token_start_) {
            token_.clear();
        } else if (c != '_') {
            token_ += c;
        }
    }

    // What the library takes for a date that a time may follow after a blank.
    static bool date_like(std::string_view token) {
        if (token.size() != 10 || token[4] != '-' || token[7] != '-' || token[0] < '0' || token[0] > '9') return false;
        return std::all_of(token.begin(), token.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
    }

    void step() {
        const char c = at(pos_);
        switch (mode_) {
            case Mode::normal:
                if (swallow_next_) {
                    // The library reads the letter after "<date> <digit>" as part of the value,
                    // whatever it is.
                    swallow_next_ = false;
                    token_.clear();
                    token_start_ = false;
                    reject_if_undefined();
                } else if (c == '#') {
                    mode_ = Mode::comment;
                    pass();
                } else if ((c == '"' || c == '\'') && token_start_) {
                    token_start_ = false;
                    if (c == '"') {
                        open_string('"', Mode::basic, Mode::multi_basic);
                    } else {
                        open_string('\'', Mode::literal, Mode::multi_literal);
                    }
                } else {
                    follow_structure(c);
                    reject_if_undefined();
                }
                return;
            case Mode::comment:
                if (c == '\n') {
                    mode_ = Mode::normal;
                    follow_structure(c);
                }
                pass();
                return;
            case Mode::basic:
                if (c == '\\' && at(pos_ + 1) != '\n') {
                    pass();
                } else if (c == '"' || c == '\n') {
                    mode_ = Mode::normal;
                }
                pass();
                return;
            case Mode::literal:
                if (c == '\'' || c == '\n') mode_ = Mode::normal;
                pass();
                return;
            case Mode::multi_basic:
                if (c == '\\') {
                    backslash_in_multi_basic();
                } else if (c == '"') {
                    quote_in_multi('"');
                } else {
                    pass();
                }
                return;
            case Mode::multi_literal:
                if (c == '\'') {
                    quote_in_multi('\'');
                } else {
                    pass();
                }
                return;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint32_t line_ = 1;
    std::uint32_t column_ = 1;
    Mode mode_ = Mode::normal;
    bool token_start_ = true;
    std::string token_;  // the bare word so far, without its underscores
    bool after_date_space_ = false;
    bool swallow_next_ = false;
    bool in_value_ = false;
    std::string open_;  // the arrays and inline tables open around the place
    bool copied_ = false;
    std::size_t kept_ = 0;  // the text before this is in out_
    std::string out_;
    std::vector<TomlGuardMark> rejected_;
    std::vector<TomlGuardMark> escaped_;
};

}  // namespace

bool toml_whitespace_test_undefined(char32_t c) {
    if (c < 0xA0 || c > 0xFEFF) return false;
    const std::uint64_t range = (static_cast<std::uint64_t>(c) - 0xA0) / 0x3FA;
    if ((1ull << range) & ranges_without_whitespace) return false;
    if (c == 0xA0 || c == 0x3000 || c == 0xFEFF) return false;
    return range != 5 && range != 7;
}

GuardedToml guard_toml_text(std::string_view text) {
    // Only letters beyond ASCII can need a change, and the lenient reader guards its text
    // again for every attempt: a plain text is told in one pass the compiler can widen.
    unsigned char beyond_ascii = 0;
    for (const char c : text) beyond_ascii |= static_cast<unsigned char>(c);
    if (beyond_ascii < 0x80) return {};
    return Guard(text).run();
}

std::uint32_t original_toml_column(const GuardedToml& guarded, std::uint32_t line, std::uint32_t column) {
    // Each escape is six characters for one.
    std::uint32_t shift = 0;
    for (const TomlGuardMark& mark : guarded.escaped) {
        if (mark.line == line && column > mark.column + shift + 5) shift += 5;
    }
    return column - shift;
}

}  // namespace kvn
