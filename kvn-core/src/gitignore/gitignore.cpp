/*
 * Decides whether a directory item is hidden by ".gitignore" rules, by compiling pattern lines
 * into tokens and matching names against them. Loading rules walks from a folder up towards the
 * root, takes compiled patterns from a cache guarded by a mutex, and stops after the directory
 * that holds ".git". The result pairs each pattern list with a base, the path from that list's
 * directory down to the listed folder, so one compiled list can serve many folders. Each item is
 * then tested against those lists, and the matching steps it took are charged to a budget that the
 * reading threads of a listing share.
 */
#include "gitignore/gitignore.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include "io/whole_file.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

using Kind = GitignoreToken::Kind;
using Named = GitignoreClassMember::Named;

// Patterns with more stars than this backtrack too much to be worth it.
constexpr std::size_t max_star_tokens = 64;

// Appends to `out` without clearing it, so a caller that reuses a buffer clears it first. The
// bytes E2 82 AC give cp = 0x2, then 0x82, then 0x20AC.
void append_utf8_chars(std::string_view bytes, std::u32string& out) {
    constexpr char32_t replacement = 0xFFFD;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b0 = s[i];
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int need = 0;
        // These bounds apply to the first continuation byte only; the loop below widens them to
        // 80..BF afterwards. The narrowed cases reject overlong forms after E0 and F0, and values
        // above U+10FFFF after F4.
        unsigned char lower = 0x80;
        unsigned char upper = 0xBF;
        char32_t cp = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            cp = b0 & 0x0F;
            if (b0 == 0xE0) lower = 0xA0;
            if (b0 == 0xED) upper = 0x9F;  // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            cp = b0 & 0x07;
            if (b0 == 0xF0) lower = 0x90;
            if (b0 == 0xF4) upper = 0x8F;
        } else {
            // A stray continuation byte, C0, C1 or anything above F4 cannot start a sequence, so
            // it costs one replacement and one byte.
            out.push_back(replacement);
            ++i;
            continue;
        }
        // One replacement per maximal invalid subsequence, as the usual lossy decoders do.
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < need; ++k) {
            if (j < n && s[j] >= lower && s[j] <= upper) {
                cp = (cp << 6) | (s[j] & 0x3F);
                ++j;
                lower = 0x80;
                upper = 0xBF;
            } else {
                complete = false;
                break;
            }
        }
        // On failure `j` stands on the byte that did not fit, which is then decoded afresh: E2 82
        // 41 gives one U+FFFD followed by "A".
        out.push_back(complete ? cp : replacement);
        i = j;
    }
}

// Patterns stay in file order, which `is_gitignored` relies on when it reads them backwards to let
// the last match win.
GitignorePatterns compile_file(std::string_view bytes) {
    // A byte order mark left in place would become the first character of the first pattern, which
    // would then fail to match the intended names.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    GitignorePatterns patterns;
    std::u32string line;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        // Without a final line feed `end` is npos; substr then takes all that remains, and the
        // next line empties `bytes` so that the loop ends.
        std::string_view raw = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (raw.ends_with('\r')) raw.remove_suffix(1);
        line.clear();
        append_utf8_chars(raw, line);
        if (auto pattern = compile_gitignore_pattern(std::u32string_view(line))) {
            patterns.push_back(std::move(*pattern));
        }
    }
    return patterns;
}

// What compiled patterns hold in memory, near enough to bound the cache.
std::size_t compiled_bytes(const GitignorePatterns& patterns) {
    // Capacities are counted rather than sizes, because spare room in the vectors occupies memory
    // too.
    std::size_t bytes = sizeof(GitignorePatterns) + patterns.capacity() * sizeof(GitignorePattern);
    for (const GitignorePattern& pattern : patterns) {
        bytes += pattern.tokens.capacity() * sizeof(GitignoreToken);
        for (const GitignoreToken& token : pattern.tokens) {
            bytes += token.members.capacity() * sizeof(GitignoreClassMember);
        }
    }
    return bytes;
}

// The seconds are widened before multiplying, so the product is computed in 64 bits: 1'700'000'000
// s becomes 1.7e18, below the limit of about 9.2e18.
std::int64_t nanoseconds_of(const struct timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

// Names are compared exactly, case included. An unknown name yields nothing rather than
// Named::none, so that `read_class` can reject the whole line.
std::optional<Named> named_class(std::u32string_view name) {
    static constexpr std::pair<std::u32string_view, Named> names[] = {
        {U"alnum", Named::alnum}, {U"alpha", Named::alpha}, {U"blank", Named::blank},
        {U"cntrl", Named::cntrl}, {U"digit", Named::digit}, {U"graph", Named::graph},
        {U"lower", Named::lower}, {U"print", Named::print}, {U"punct", Named::punct},
        {U"space", Named::space}, {U"upper", Named::upper}, {U"xdigit", Named::xdigit},
    };
    for (const auto& [text, value] : names) {
        if (text == name) return value;
    }
    return std::nullopt;
}

// Characters above 127 belong to none of these classes. "[[:alpha:]]" therefore does not fit "ä",
// while "[^[:alpha:]]" does.
bool in_named_class(Named named, char32_t c) {
    const bool upper = c >= U'A' && c <= U'Z';
    const bool lower = c >= U'a' && c <= U'z';
    const bool digit = c >= U'0' && c <= U'9';
    switch (named) {
        case Named::alnum: return upper || lower || digit;
        case Named::alpha: return upper || lower;
        case Named::blank: return c == U'\t' || c == U' ';
        case Named::cntrl: return c <= 31 || c == 127;
        case Named::digit: return digit;
        case Named::graph: return c >= 33 && c <= 126;
        case Named::lower: return lower;
        case Named::print: return c >= 32 && c <= 126;
        case Named::punct:
            return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
                   (c >= 123 && c <= 126);
        case Named::space: return (c >= 9 && c <= 13) || c == U' ';
        case Named::upper: return upper;
        case Named::xdigit: return digit || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f');
        case Named::none: break;
    }
    return false;
}

// Reads a class starting right after its "["; `i` ends after the closing "]". False when the
// line must be passed over.
bool read_class(std::u32string_view s, std::size_t& i, GitignoreToken& token) {
    token.kind = Kind::char_class;
    if (i < s.size() && (s[i] == U'!' || s[i] == U'^')) {
        token.negated = true;
        ++i;
    }
    // A "]" in first place is an ordinary member, also after "!" or "^": "[]a]" holds "]" and "a".
    bool first = true;
    bool previous_single = false;  // the last member is a single character a "-" may extend
    while (true) {
        if (i >= s.size()) return false;
        const char32_t c = s[i];
        if (c == U']' && !first) {
            ++i;
            return true;
        }
        first = false;
        // The escaped character loses any special meaning but can still open a range, hence
        // previous_single is set.
        if (c == U'\\') {
            if (i + 1 >= s.size()) return false;
            token.members.push_back({s[i + 1], s[i + 1], Named::none});
            previous_single = true;
            i += 2;
            continue;
        }
        if (c == U'[' && i + 1 < s.size() && s[i + 1] == U':') {
            // For "[:digit:]" `close` is i + 8 and the name is the five characters from i + 2.
            // Requiring close >= i + 3 keeps the single colon of "[:]" from serving as both the
            // opening and the closing one.
            const auto close = s.find(U']', i + 2);
            if (close != std::u32string_view::npos && close >= i + 3 && s[close - 1] == U':') {
                const auto name = named_class(s.substr(i + 2, close - 1 - (i + 2)));
                if (!name) return false;
                token.members.push_back({0, 0, *name});
                previous_single = false;
                i = close + 1;
                continue;
            }
            // Not a named class: "[" is an ordinary member.
        }
        // A "-" makes a range only between a single character and something other than the closing
        // "]"; elsewhere it stands for itself. "[a-c-e]" gives the range a to c, then "-" and "e"
        // as singles, because a finished range clears previous_single.
        if (c == U'-' && previous_single && i + 1 < s.size() && s[i + 1] != U']') {
            char32_t last = s[i + 1];
            std::size_t next = i + 2;
            if (last == U'\\') {
                if (i + 2 >= s.size()) return false;
                last = s[i + 2];
                next = i + 3;
            }
            // The single member pushed before the "-" is widened in place. If the end lies below
            // the start, as in "[z-a]", no character fits the range.
            token.members.back().last = last;
            previous_single = false;
            i = next;
            continue;
        }
        token.members.push_back({c, c, Named::none});
        previous_single = true;
        ++i;
    }
}

bool class_fits(const GitignoreToken& token, char32_t c) {
    // Tested before negation is applied, so that "[!a]" does not accept a slash either and a class
    // stays within one path component.
    if (c == U'/') return false;
    bool member = false;
    for (const auto& m : token.members) {
        if (m.named != Named::none ? in_named_class(m.named, c) : (c >= m.first && c <= m.last)) {
            member = true;
            break;
        }
    }
    return member != token.negated;
}

// Star tokens have no single-character answer and yield false; `match_from` separates them out
// with `is_single` beforehand.
bool single_fits(const GitignoreToken& token, char32_t c) {
    switch (token.kind) {
        case Kind::literal: return c == token.ch;
        case Kind::any: return c != U'/';
        case Kind::char_class: return class_fits(token, c);
        default: return false;
    }
}

bool is_single(const GitignoreToken& token) {
    return token.kind == Kind::literal || token.kind == Kind::any || token.kind == Kind::char_class;
}

// `steps` counts the work: one for each call and each character compared.
GitignoreMatch match_from(std::span<const GitignoreToken> tokens, std::u32string_view text, std::uint64_t& steps) {
    std::size_t t = 0;
    std::size_t i = 0;
    ++steps;
    while (t < tokens.size() && is_single(tokens[t])) {
        ++steps;
        // The text ran out while a character was still needed. Moving an earlier star further
        // right only leaves less text, so all outer loops may stop: "*abc" on "xab" gives up at
        // the second split.
        if (i >= text.size()) return GitignoreMatch::abort_all;
        if (!single_fits(tokens[t], text[i])) return GitignoreMatch::no_match;
        ++t;
        ++i;
    }
    if (t == tokens.size()) {
        // Leftover text is only no_match, since an outer star that swallows more characters may
        // still make the ends meet.
        return i == text.size() ? GitignoreMatch::match : GitignoreMatch::no_match;
    }
    const auto rest = tokens.subspan(t + 1);
    text.remove_prefix(i);
    switch (tokens[t].kind) {
        case Kind::star: {
            if (rest.empty()) {
                return text.find(U'/') == std::u32string_view::npos ? GitignoreMatch::match
                                                                     : GitignoreMatch::no_match;
            }
            // Tries each length of the star's run, shortest first. For "*.o" on "a.b.o" the rest
            // ".o" fails at k = 0, 1 and 2 and matches at k = 3.
            for (std::size_t k = 0;; ++k) {
                // In compiled patterns a run of stars is a single token, so what follows this star
                // needs at least one character and cannot match an empty remainder.
                if (k >= text.size()) return GitignoreMatch::abort_all;
                const auto outcome = match_from(rest, text.substr(k), steps);
                // Both abort results pass straight up through nested stars, which keeps patterns
                // with many stars from retrying hopeless splits.
                if (outcome != GitignoreMatch::no_match) return outcome;
                if (text[k] == U'/') return GitignoreMatch::abort_to_star_star;
            }
        }
        case Kind::star_star_slash: {
            bool only_singles = true;
            for (const auto& token : rest) only_singles = only_singles && is_single(token);
            if (only_singles) {
                // The rest can only match the text's end: no other split is worth trying.
                const std::size_t n = rest.size();
                if (text.size() < n) return GitignoreMatch::abort_all;
                if (text.size() > n && text[text.size() - n - 1] != U'/') {
                    return GitignoreMatch::abort_all;
                }
                const auto tail = text.substr(text.size() - n);
                for (std::size_t k = 0; k < n; ++k) {
                    if (!single_fits(rest[k], tail[k])) return GitignoreMatch::abort_all;
                }
                return GitignoreMatch::match;
            }
            // First the case of zero directories, then one attempt after each slash. no_match and
            // abort_to_star_star both move on to the next slash, while abort_all ends the search
            // because later starts have even less text.
            auto outcome = match_from(rest, text, steps);
            if (outcome == GitignoreMatch::match || outcome == GitignoreMatch::abort_all) {
                return outcome;
            }
            for (std::size_t k = 0; k < text.size(); ++k) {
                if (text[k] != U'/') continue;
                outcome = match_from(rest, text.substr(k + 1), steps);
                if (outcome == GitignoreMatch::match || outcome == GitignoreMatch::abort_all) {
                    return outcome;
                }
            }
            return GitignoreMatch::abort_all;
        }
        case Kind::star_star_end:
            return GitignoreMatch::match;
        default:
            return GitignoreMatch::no_match;  // not reached: singles were consumed above
    }
}

// Uses the caller's answer when there is one and saves the system call. Otherwise links are not
// followed, so a link to a directory does not count as one, and an item that cannot be examined
// counts as no directory.
bool item_is_dir(const GitignoreItem& item) {
    if (item.is_dir) return *item.is_dir;
    struct stat st{};
    if (::fstatat(item.dir_fd, item.path, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return S_ISDIR(st.st_mode);
}

// A folder reached through a link belongs to the repository where it really lies; the path as
// given when that cannot be told.
fs::path real_folder(const fs::path& absolute) {
    std::error_code ec;
    fs::path real = fs::canonical(absolute, ec);
    return ec ? absolute : real;
}

}  // namespace

std::u32string gitignore_chars(std::string_view bytes) {
    std::u32string out;
    // Each byte yields at most one character, so this room always suffices.
    out.reserve(bytes.size());
    append_utf8_chars(bytes, out);
    return out;
}

std::optional<GitignorePattern> compile_gitignore_pattern(std::string_view line) {
    const auto chars = gitignore_chars(line);
    return compile_gitignore_pattern(std::u32string_view(chars));
}

// The steps depend on their order: trailing spaces, "#", "!", the trailing slash, then the search
// for other slashes. Escapes are still in the text during the prefix checks, so "\#a" and "\!a"
// start with a backslash and become plain patterns.
std::optional<GitignorePattern> compile_gitignore_pattern(std::u32string_view s) {
    // Trailing spaces go, but an escaped space stays.
    std::size_t end = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == U'\\') {
            i = std::min(i + 2, s.size());
            end = i;
        } else if (s[i] == U' ') {
            ++i;
        } else {
            ++i;
            end = i;
        }
    }
    s = s.substr(0, end);
    if (s.empty() || s.front() == U'#') return std::nullopt;

    GitignorePattern pattern;
    if (s.front() == U'!') {
        pattern.negated = true;
        s.remove_prefix(1);
    }
    if (!s.empty() && s.back() == U'/') {
        pattern.dir_only = true;
        s.remove_suffix(1);
    }
    // Runs after the trailing slash is gone, so "build/" stays unanchored and is matched against
    // the bare name, while "/build" and "a/b" are matched against base plus name. That joined text
    // has no leading slash, hence the pattern's is dropped.
    if (s.find(U'/') != std::u32string_view::npos) {
        pattern.anchored = true;
        if (s.front() == U'/') s.remove_prefix(1);
    }

    std::size_t stars = 0;
    bool after_slash = true;  // the start of the text counts like a preceding "/"
    std::size_t i = 0;
    while (i < s.size()) {
        const char32_t c = s[i];
        GitignoreToken token;
        if (c == U'\\') {
            if (i + 1 >= s.size()) return std::nullopt;
            token.ch = s[i + 1];
            after_slash = token.ch == U'/';
            i += 2;
        } else if (c == U'?') {
            token.kind = Kind::any;
            after_slash = false;
            ++i;
        } else if (c == U'[') {
            ++i;
            if (!read_class(s, i, token)) return std::nullopt;
            after_slash = false;
        } else if (c == U'*') {
            std::size_t run_end = i;
            while (run_end < s.size() && s[run_end] == U'*') ++run_end;
            const bool double_star = run_end - i >= 2 && after_slash;
            if (double_star && run_end < s.size() && s[run_end] == U'/') {
                token.kind = Kind::star_star_slash;
                i = run_end + 1;
                after_slash = true;
            } else if (double_star && run_end == s.size()) {
                token.kind = Kind::star_star_end;
                i = run_end;
            } else {
                token.kind = Kind::star;
                i = run_end;
                after_slash = false;
            }
            // A trailing "**" is not counted, since it matches at once and never tries several
            // splits.
            if (token.kind != Kind::star_star_end && ++stars > max_star_tokens) return std::nullopt;
        } else {
            token.ch = c;
            after_slash = c == U'/';
            ++i;
        }
        pattern.tokens.push_back(std::move(token));
    }
    // Lines such as "!" or "/" leave nothing to match and yield no pattern.
    if (pattern.tokens.empty()) return std::nullopt;
    return pattern;
}

// The step count is dropped here; only `is_gitignored` charges it to a budget.
GitignoreMatch match_gitignore(std::span<const GitignoreToken> tokens, std::u32string_view text) {
    std::uint64_t steps = 0;
    return match_from(tokens, text, steps);
}

GitignoreCache::GitignoreCache(Limits limits) : limits_(limits) {}

// The change time is part of the key because a rewrite can keep the size and have its modification
// time set back, yet still moves the change time.
GitignoreCache::Key GitignoreCache::key_of(const struct stat& info) {
    return Key{info.st_dev, info.st_ino, info.st_size, nanoseconds_of(info.st_mtim), nanoseconds_of(info.st_ctim)};
}

// A null result means there is no usable file, an empty list means a file without rules; only the
// latter can be cached. The mutex is released before reading, so two threads may compile the same
// version at once, and `keep` then drops the second copy.
std::shared_ptr<const GitignorePatterns> GitignoreCache::patterns_of(const fs::path& path) {
    struct stat info {};
    // A pipe named ".gitignore" is never opened; it must not block the folder read.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    Key key = key_of(info);
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
        if (it != entries_.end()) {
            // Moves the entry to the most recently used end. Splicing relinks the node without
            // invalidating `it`, so it can still be read below.
            entries_.splice(entries_.end(), entries_, it);
            return it->patterns;
        }
    }

    std::shared_ptr<const GitignorePatterns> patterns;
    auto bytes = read_whole_file(path, WholeFileRead{gitignore_file_max_bytes}, &info);
    if (bytes) {
        key = key_of(info);  // the version that was read
        patterns = std::make_shared<const GitignorePatterns>(compile_file(*bytes));
    } else if (bytes.error().kind == IoErrorKind::too_large) {
        // Kept as a file without patterns, so it is neither read nor reported again.
        patterns = std::make_shared<const GitignorePatterns>();
    } else {
        return nullptr;
    }
    // Cache hits returned earlier and are not counted; a file too large to read is.
    compiled_.fetch_add(1, std::memory_order_relaxed);

    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // With the default of two seconds, a file changed half a second ago is compiled on each
    // request until it has settled. A change time in the future gives a negative difference and is
    // not kept either.
    if (nanoseconds_of(now) - key.changed_ns >= limits_.settle.count()) keep(key, patterns, compiled_bytes(*patterns));
    return patterns;
}

// Takes the mutex itself, so it must be called without it. `bytes_` has to remain the sum of the
// entries' sizes; evicted patterns live on while rules still share them.
void GitignoreCache::keep(const Key& key, std::shared_ptr<const GitignorePatterns> patterns, std::size_t bytes) {
    // Ruling out an oversized entry first ensures that the eviction loop makes enough room and
    // does not empty the cache for nothing.
    if (bytes > limits_.max_bytes || limits_.max_files == 0) return;
    std::lock_guard lock(mutex_);
    // Another reader may have compiled the same version meanwhile.
    if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; })) return;
    while (!entries_.empty() && (entries_.size() >= limits_.max_files || bytes_ + bytes > limits_.max_bytes)) {
        bytes_ -= entries_.front().bytes;
        entries_.pop_front();
    }
    entries_.push_back(Entry{key, std::move(patterns), bytes});
    bytes_ += bytes;
}

GitignoreCache& shared_gitignore_cache() {
    // Never destroyed: readers on other threads may still ask while the process ends.
    static GitignoreCache* const cache = new GitignoreCache();
    return *cache;
}

std::optional<GitignoreRules> load_gitignore_rules(const fs::path& folder) {
    return load_gitignore_rules(folder, shared_gitignore_cache());
}

// With ".git" in "/r", listing "/r/a/b" visits "/r/a/b", "/r/a" and "/r", with the bases "", "b/"
// and "a/b/". This nearest-first order decides which file wins in `is_gitignored`.
std::optional<GitignoreRules> load_gitignore_rules(const fs::path& folder, GitignoreCache& cache) {
    std::error_code ec;
    fs::path absolute = folder.is_absolute() ? folder : fs::absolute(folder, ec);
    if (ec) return std::nullopt;
    const fs::path real = real_folder(absolute);

    // The folder's names below the root; a trailing "/" or "." adds no level.
    std::vector<fs::path> names;
    for (const auto& part : real.relative_path()) {
        if (part.empty() || part == ".") continue;
        names.push_back(part);
    }
    GitignoreRules rules;
    rules.folder = absolute;
    // Each load starts a fresh budget, and copies of the rules draw on the same one through the
    // pointer.
    rules.work_left = std::make_shared<std::atomic<std::int64_t>>(gitignore_work_per_listing);
    // `level` counts the names kept, from all of them down to 0, the root itself. Starting one
    // higher allows the decrement inside the condition without the unsigned counter wrapping
    // within the loop.
    for (std::size_t level = names.size() + 1; level-- > 0;) {
        fs::path dir = real.root_path();
        for (std::size_t k = 0; k < level; ++k) dir /= names[k];

        if (auto patterns = cache.patterns_of(dir / ".gitignore"); patterns && !patterns->empty()) {
            GitignoreFile file;
            for (std::size_t k = level; k < names.size(); ++k) {
                append_utf8_chars(names[k].native(), file.base);
                file.base.push_back(U'/');
            }
            file.patterns = std::move(patterns);
            rules.files.push_back(std::move(file));
        }
        struct stat st{};
        // Tested after the directory's own patterns were taken, so the repository's top file still
        // applies. Existence is enough: ".git" may be a directory or a plain file.
        if (::stat((dir / ".git").c_str(), &st) == 0) break;
    }
    if (rules.files.empty()) return std::nullopt;
    return rules;
}

// Must visit the same directories as `load_gitignore_rules`, or changes to a governing file could
// be missed. For "/r/a/b" with ".git" in "/r" it gives "/r/a" and "/r"; with no ".git" it goes on
// to include the root.
std::vector<fs::path> gitignore_folders_above(const fs::path& folder) {
    std::error_code ec;
    const fs::path absolute = folder.is_absolute() ? folder : fs::absolute(folder, ec);
    std::vector<fs::path> above;
    if (ec) return above;
    fs::path dir = real_folder(absolute).lexically_normal();
    if (dir.has_relative_path() && !dir.has_filename()) dir = dir.parent_path();  // a trailing "/"
    struct stat st{};
    if (::stat((dir / ".git").c_str(), &st) == 0) return above;
    while (dir.has_relative_path()) {
        dir = dir.parent_path();
        above.push_back(dir);
        if (::stat((dir / ".git").c_str(), &st) == 0) break;
    }
    return above;
}

// The first match found decides: files run from nearest to farthest and patterns from last to
// first. With "*.log" followed by "!keep.log", keep.log meets the negated pattern first and stays
// visible.
bool is_gitignored(const GitignoreRules& rules, std::string_view name, const GitignoreItem& item) {
    // A hostile file (a megabyte of star patterns against long names) would cost minutes a
    // folder: once a listing's share of work is spent its items are no longer hidden.
    std::atomic<std::int64_t>* work_left = rules.work_left.get();
    // Checked only on entry, so an item already being matched is finished and may take the balance
    // below zero.
    if (work_left && work_left->load(std::memory_order_relaxed) <= 0) return false;
    const std::u32string chars = gitignore_chars(name);
    std::u32string joined;
    std::optional<bool> is_dir;
    std::uint64_t steps = 0;
    const auto charge = [&] {
        if (!work_left) return;
        // Only the charge that crosses zero logs, whatever other reading threads do meanwhile.
        const std::int64_t before = work_left->fetch_sub(std::int64_t(steps), std::memory_order_relaxed);
        if (before > 0 && before - std::int64_t(steps) <= 0) {
            log_line(".gitignore-Regeln zu aufwendig, für diesen Ordner nicht weiter angewandt: {}",
                     rules.folder.string());
        }
    };
    for (const auto& file : rules.files) {
        if (!file.patterns) continue;
        // The joined text depends on the file's base, so it is rebuilt for each file, and only
        // once an anchored pattern needs it.
        bool joined_ready = false;
        for (auto it = file.patterns->rbegin(); it != file.patterns->rend(); ++it) {
            const GitignorePattern& pattern = *it;
            std::u32string_view text = chars;
            if (pattern.anchored) {
                if (!joined_ready) {
                    joined = file.base;
                    joined += chars;
                    joined_ready = true;
                }
                text = joined;
            }
            if (match_from(pattern.tokens, text, steps) != GitignoreMatch::match) continue;
            if (pattern.dir_only) {
                // Asked after the text has matched, and at most once per item across all files, as
                // it may cost a system call. If the item is no directory, the search goes on to
                // earlier patterns.
                if (!is_dir) is_dir = item_is_dir(item);
                if (!*is_dir) continue;
            }
            charge();
            return !pattern.negated;
        }
    }
    // Items that match nothing pay as well; they have usually been compared with the whole rule
    // set.
    charge();
    return false;
}

}  // namespace kvn
