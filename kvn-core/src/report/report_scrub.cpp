/*
 * Replaces details of the user in a text with placeholders: home folders become "~", the user's
 * name "<user>", the computer's "<pc>" and mail addresses "<mail>". scrub_report_text decodes the
 * text to UTF-32, so an index is a code point, then masks folders, names and mail addresses in
 * that order. The replacing steps share one pattern: `copied` marks how far the input has been
 * taken over, and the gap up to the next match is appended before its placeholder. The host name
 * is read once and kept for the whole process.
 */
#include "report/report_scrub.h"

#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "text/utf8.h"

namespace kvn {

namespace {

constexpr std::u32string_view delimiters = U"/\\ '\"[]():;|=,+*?<>@";

char32_t fold(char32_t c) {
    // Folds ASCII letters only and maps one character to one, so positions in the text stay valid.
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

bool is_separator(char32_t c) {
    return c == U'/' || c == U'\\';
}

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool starts_with_folded(std::u32string_view text, std::size_t at, std::u32string_view word) {
    // Callers may pass a position at or past the end; this test comes before any character is
    // read.
    if (at + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (fold(text[at + i]) != fold(word[i])) return false;
    }
    return true;
}

std::size_t code_points(std::string_view text) {
    // The minimum length of three for names is counted in characters: "Jö" is three bytes but two
    // characters.
    return to_u32(text).size();
}

// Replaces whole words, ignoring ASCII case. Before a match there may be no letter or digit; after
// it, `follows` says which characters would carry the word on. With "ann" and is_report_alnum,
// "Anna, ANN" changes only at the end.
std::u32string replace_words(std::u32string_view text, std::u32string_view word, std::u32string_view replacement,
                             const std::function<bool(char32_t)>& follows) {
    // An empty word would match everywhere without moving `at`, and the loop would not end.
    if (word.empty()) return std::u32string(text);
    std::u32string out;
    std::size_t copied = 0;
    for (std::size_t at = 0; at + word.size() <= text.size();) {
        if (!starts_with_folded(text, at, word)) {
            ++at;
            continue;
        }
        const std::size_t end = at + word.size();
        const bool before_ok = at == 0 || !is_report_alnum(text[at - 1]);
        const bool after_ok = end == text.size() || !follows(text[end]);
        if (before_ok && after_ok) {
            out.append(text.substr(copied, at - copied));
            out.append(replacement);
            copied = end;
        }
        at = end;
    }
    out.append(text.substr(copied));
    return out;
}

// The plain run of a folder name: up to its first delimiter or control character.
std::size_t plain_run(std::u32string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && is_name_char(text[end])) ++end;
    return end - from;
}

// Masks "/home/<name>" and "/users/<name>" with either separator, whoever the user is. In
// "C:\Users\Jo Doe\a" the separator at 2 starts the match, the name runs from 9 to 15, and `start`
// moves back over "C:" to 0, which leaves "~\a". `known` is the user's name, if there is one.
std::u32string mask_generic_folders(std::u32string_view text, const std::optional<std::u32string>& known) {
    std::u32string out;
    std::size_t copied = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!is_separator(text[at])) {
            ++at;
            continue;
        }
        // The length found doubles as the flag, 0 meaning neither word. The separator required
        // after it keeps "/homework" out.
        std::size_t word = 0;
        if (starts_with_folded(text, at + 1, U"users")) word = 5;
        if (starts_with_folded(text, at + 1, U"home")) word = 4;
        const std::size_t after_word = at + 1 + word;
        if (word == 0 || after_word >= text.size() || !is_separator(text[after_word])) {
            ++at;
            continue;
        }
        std::size_t name = after_word;
        while (name < text.size() && is_separator(text[name])) ++name;
        // The name ends at a separator or a quote; a space or an apostrophe between two letters
        // belongs to it; anything else cuts it back to its plain run.
        std::size_t length = 0;
        for (std::size_t i = name;; ++i) {
            if (i == text.size()) {
                // At the end of the text nothing shows whether the words after a space belong to
                // the name, so only the plain run counts: "/home/ann failed" gives "~ failed".
                length = plain_run(text, name);
                break;
            }
            const char32_t c = text[i];
            if (is_separator(c) || c == U'"') {
                length = i - name;
                break;
            }
            const bool between = i > name && i + 1 < text.size() && is_report_alnum(text[i - 1]) &&
                                 is_report_alnum(text[i + 1]);
            // In "/home/ann failed: x" the space is passed for now, but the colon then cuts the
            // name back to "ann".
            if ((c == U' ' || c == U'\'') && between) continue;
            if (!is_name_char(c)) {
                length = plain_run(text, name);
                break;
            }
        }
        // The known name may hold characters that would end the scan early. For "ann+b" the plain
        // run stops after 3 characters; this raises the length to 5 and adds whatever plain
        // characters follow.
        if (known && !known->empty() && starts_with_folded(text, name, *known)) {
            length = std::max(length, known->size() + plain_run(text, name + known->size()));
        }
        if (length == 0) {
            // No name follows, as in a text ending in "/home/"; the search goes on behind the
            // separators.
            at = name;
            continue;
        }
        std::size_t start = at;
        while (start > 0 && is_separator(text[start - 1])) --start;
        // The test against 0x80 keeps the argument within the range std::isalpha accepts.
        if (start >= 2 && text[start - 1] == U':' && text[start - 2] < 0x80 &&
            std::isalpha(static_cast<int>(text[start - 2]))) {
            start -= 2;
        }
        // The step back over a drive can reach into text already replaced. In "/home/c:/users/ann"
        // the first match sets `copied` to 7 and the second moves `start` to 6; without this line
        // the length start - copied would wrap around.
        if (start < copied) start = copied;
        out.append(text.substr(copied, start - copied));
        out += U'~';
        copied = name + length;
        at = copied;
    }
    out.append(text.substr(copied));
    return out;
}

bool is_local_char(char32_t c) {
    return is_report_alnum(c) || c == U'.' || c == U'_' || c == U'%' || c == U'+' || c == U'-';
}

bool is_domain_char(char32_t c) {
    return is_report_alnum(c) || c == U'-' || c == U'.';
}

std::u32string mask_mail(std::u32string_view text) {
    std::u32string out;
    std::size_t copied = 0;
    // The backward scan stops here, so it does not reach into an address already replaced or past
    // an earlier sign.
    std::size_t boundary = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t sign = 0;
        if (text[at] == U'@') sign = 1;
        if (text.substr(at, 3) == U"%40") sign = 3;
        if (sign == 0) {
            ++at;
            continue;
        }
        std::size_t local = at;
        while (local > boundary && is_local_char(text[local - 1])) --local;
        std::size_t end = at + sign;
        while (end < text.size() && is_domain_char(text[end])) ++end;
        while (end > at + sign && text[end - 1] == U'.') --end;
        const std::u32string_view domain = text.substr(at + sign, end - at - sign);
        if (local < at && domain.find(U'.') != std::u32string_view::npos && domain.front() != U'.') {
            out.append(text.substr(copied, local - copied));
            out += U"<mail>";
            copied = end;
            boundary = end;
            at = end;
        } else {
            at += sign;
            boundary = at;
        }
    }
    out.append(text.substr(copied));
    return out;
}

std::optional<std::string> read_host_name() {
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer) != 0) return std::nullopt;
    // A truncated host name may come without a terminator, so the length is searched within the
    // buffer.
    std::size_t length = 0;
    while (length < sizeof buffer && buffer[length] != '\0') ++length;
    std::string name = lossy_utf8(std::string_view(buffer, length));
    // Keeps the first label: "pc7.lan" becomes "pc7".
    name = name.substr(0, name.find('.'));
    if (code_points(name) < 3) return std::nullopt;
    return name;
}

}  // namespace

std::optional<std::string> report_home_folder() {
    for (const char* name : {"HOME", "USERPROFILE"}) {
        const char* value = std::getenv(name);
        // A value that is not valid UTF-8 is passed over for the next variable.
        if (value && is_valid_utf8(value)) return std::string(value);
    }
    return std::nullopt;
}

// Gives the last folder when its parent is "home" or "users" in any case: "/home/ann/" gives
// "ann", "/root" gives nothing.
std::optional<std::string> user_from_home(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
    const auto cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) return std::nullopt;
    const std::string_view last = path.substr(cut + 1);
    const std::string_view before = path.substr(0, cut);
    const auto previous_cut = before.find_last_of("/\\");
    const std::string_view parent = previous_cut == std::string_view::npos ? before : before.substr(previous_cut + 1);
    if (!equal_ignoring_ascii_case(parent, "home") && !equal_ignoring_ascii_case(parent, "users")) return std::nullopt;
    return std::string(last);
}

bool is_report_alnum(char32_t c) {
    // Letters and numbers of all scripts, by their Unicode category.
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool is_name_char(char32_t c) {
    return !is_control(c) && delimiters.find(c) == std::u32string_view::npos;
}

std::string replace_word_occurrences(std::string_view text, std::string_view word, std::string_view replacement,
                                     const std::function<bool(char32_t)>& follows) {
    return to_utf8(replace_words(to_u32(text), to_u32(word), to_u32(replacement), follows));
}

namespace {

std::optional<std::string> usable_user(const std::optional<std::string>& home) {
    if (!home) return std::nullopt;
    auto user = user_from_home(*home);
    // A shorter name would turn up as an ordinary word too often; mask_generic_folders still masks
    // its folder by the shape of the path.
    if (!user || code_points(*user) < 3) return std::nullopt;
    return user;
}

std::u32string mask_home_u32(std::u32string text, const std::optional<std::string>& home) {
    if (home) {
        std::string trimmed = *home;
        while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
        // A home such as "/root" has no shape that mask_generic_folders knows, so it is replaced
        // literally: "/root/x" becomes "~/x" and "/root2" stays. A home of "/" is empty once
        // trimmed and is skipped.
        if (trimmed.size() >= 2 && !user_from_home(trimmed)) {
            text = replace_words(text, to_u32(trimmed), U"~", is_name_char);
            if (trimmed.find('\\') != std::string::npos) {
                std::string quoted;
                // Quoted texts carry paths with doubled backslashes, so that spelling is searched
                // for as well.
                for (const char c : trimmed) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
                text = replace_words(text, to_u32(quoted), U"~", is_name_char);
            }
        }
    }
    const auto user = usable_user(home);
    return mask_generic_folders(text, user ? std::optional(to_u32(*user)) : std::nullopt);
}

}  // namespace

std::string mask_home_folders(std::string_view text, const std::optional<std::string>& home) {
    return to_utf8(mask_home_u32(to_u32(text), home));
}

std::string scrub_report_text(std::string_view text, const std::optional<std::string>& home,
                              const std::optional<std::string>& host) {
    // Folders come before names: in "/home/<user>/x" the "<" would end the folder name at once and
    // the path would stay.
    std::u32string scrubbed = mask_home_u32(to_u32(text), home);
    const auto user = usable_user(home);
    const auto pc = host && code_points(*host) >= 3 ? host : std::nullopt;
    struct Name {
        std::optional<std::string> word;
        std::u32string_view placeholder;
    };
    Name names[] = {{user, U"<user>"}, {pc, U"<pc>"}};
    // The longer name goes first. With the user "ann" and the computer "ann-pc", the other order
    // would make "<user>-pc", and the computer's name would no longer be found.
    if (user && pc && pc->size() > user->size()) std::swap(names[0], names[1]);
    for (const auto& name : names) {
        if (name.word) scrubbed = replace_words(scrubbed, to_u32(*name.word), name.placeholder, is_report_alnum);
    }
    return to_utf8(mask_mail(scrubbed));
}

std::string scrub_report_text(std::string_view text, const std::optional<std::string>& home) {
    return scrub_report_text(text, home, scrub_host_name());
}

const std::optional<std::string>& scrub_host_name() {
    static const std::optional<std::string> name = read_host_name();
    return name;
}

std::string scrub_log_tail(std::string_view bytes, const std::optional<std::string>& home) {
    // Scrubbed before the cut, so a path or name lying across the cut is still recognised whole;
    // the limit applies to the scrubbed text.
    std::string text = scrub_report_text(lossy_utf8(bytes), home);
    if (text.size() <= log_tail_max_bytes) return text;
    std::size_t start = text.size() - log_tail_max_bytes;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    // Drops the line the cut fell into. Without a later line break the tail starts in the middle
    // of a line, but at a whole character.
    if (const auto line = text.find('\n', start); line != std::string::npos) start = line + 1;
    return text.substr(start);
}

}  // namespace kvn
