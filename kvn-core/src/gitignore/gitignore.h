#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// One member of a character class: a range of code points (a single character is a range of
// one), or one of the ASCII-only named classes such as "[:digit:]".
struct GitignoreClassMember {
    enum class Named : std::uint8_t {
        none, alnum, alpha, blank, cntrl, digit, graph, lower, print, punct, space, upper, xdigit
    };
    char32_t first = 0;
    char32_t last = 0;
    Named named = Named::none;
};

struct GitignoreToken {
    enum class Kind : std::uint8_t {
        literal,          // exactly `ch`
        any,              // one character other than "/"
        char_class,       // one character other than "/" that is (negated: is not) a member
        star,             // a run without "/", empty included
        star_star_slash,  // zero or more whole directories, each with its "/"
        star_star_end,    // everything that is left
    };
    Kind kind = Kind::literal;
    bool negated = false;  // char_class only
    char32_t ch = 0;       // literal only
    std::vector<GitignoreClassMember> members;  // char_class only
};

struct GitignorePattern {
    std::vector<GitignoreToken> tokens;
    bool negated = false;   // the line began with "!"
    bool dir_only = false;  // the line ended with "/"
    bool anchored = false;  // a "/" other than a single trailing one
};

using GitignorePatterns = std::vector<GitignorePattern>;  // file order

// The patterns of one ".gitignore" file, seen from the folder being listed.
struct GitignoreFile {
    // The listed folder relative to the file's directory, each component followed by "/".
    std::u32string base;
    // Shared with the cache of compiled files and every folder below the file's directory.
    std::shared_ptr<const GitignorePatterns> patterns;
};

// Matching steps one listing may spend on its rules, about a second of work; usual rules
// take a few hundred an item.
inline constexpr std::int64_t gitignore_work_per_listing = 200'000'000;

// Every ".gitignore" that governs one folder, nearest directory first.
struct GitignoreRules {
    std::vector<GitignoreFile> files;
    std::filesystem::path folder;
    // What is left of the listing's work; shared by its reading threads. None: no bound.
    std::shared_ptr<std::atomic<std::int64_t>> work_left;
};

enum class GitignoreMatch : std::uint8_t {
    match,
    no_match,
    abort_all,           // no later split of the text can succeed
    abort_to_star_star,  // only a "**/" further out may still find a split
};

// One directory item as the folder reader sees it. Whether it is a directory is asked only
// when a directory-only pattern matches it.
struct GitignoreItem {
    int dir_fd = AT_FDCWD;      // the folder that `path` is relative to
    const char* path = "";      // NUL-terminated; relative to `dir_fd` or absolute
    std::optional<bool> is_dir;  // what the directory stream said, when it said anything
};

// Compiled ".gitignore" files by what identifies a version of a file (device, inode, size,
// modification and change time), so that a folder read or a change event compiles only the
// files that changed. Bounded in files and in memory; the oldest used file goes first. Safe
// to share between threads; no lock is held while a file is read or compiled.
class GitignoreCache {
public:
    struct Limits {
        std::size_t max_files = 256;
        std::size_t max_bytes = std::size_t{64} << 20;  // compiled patterns, estimated
        // A file changed this recently is compiled but not kept: a second change within one
        // tick of the file system's clock would keep its size and times.
        std::chrono::nanoseconds settle = std::chrono::seconds(2);
    };

    GitignoreCache() : GitignoreCache(Limits{}) {}
    explicit GitignoreCache(Limits limits);

    // The patterns of the file at `path`; none when it is missing, unreadable or no regular
    // file, an empty list when it holds no pattern or is too large to read.
    std::shared_ptr<const GitignorePatterns> patterns_of(const std::filesystem::path& path);

    // How many files were read and compiled so far.
    std::uint64_t compiled_files() const { return compiled_.load(std::memory_order_relaxed); }

private:
    struct Key {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modified_ns = 0;
        std::int64_t changed_ns = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const GitignorePatterns> patterns;
        std::size_t bytes = 0;
    };
    static Key key_of(const struct stat& info);
    void keep(const Key& key, std::shared_ptr<const GitignorePatterns> patterns, std::size_t bytes);

    Limits limits_;
    std::mutex mutex_;
    std::list<Entry> entries_;  // least recently used first
    std::size_t bytes_ = 0;
    std::atomic<std::uint64_t> compiled_{0};
};

// The cache that the folder reader and the change handler share.
GitignoreCache& shared_gitignore_cache();

// The rules of the ".gitignore" files from `folder` up to the directory that holds ".git"
// (or up to the root); none when no file with at least one pattern was found.
std::optional<GitignoreRules> load_gitignore_rules(const std::filesystem::path& folder);
std::optional<GitignoreRules> load_gitignore_rules(const std::filesystem::path& folder, GitignoreCache& cache);

// The directories above `folder` whose ".gitignore" files govern it, nearest first: the walk of
// `load_gitignore_rules` without the folder itself. Empty when the folder holds ".git".
std::vector<std::filesystem::path> gitignore_folders_above(const std::filesystem::path& folder);

// One line of a ".gitignore" file, without its line feed; nothing for empty lines, comments
// and lines that cannot be compiled.
std::optional<GitignorePattern> compile_gitignore_pattern(std::u32string_view line);
// The same for UTF-8 text (invalid sequences become U+FFFD).
std::optional<GitignorePattern> compile_gitignore_pattern(std::string_view line);

GitignoreMatch match_gitignore(std::span<const GitignoreToken> tokens, std::u32string_view text);

// True when the rules hide the item. `name` is the item's raw file name.
bool is_gitignored(const GitignoreRules& rules, std::string_view name, const GitignoreItem& item);

// Bytes to characters, each invalid UTF-8 sequence replaced by U+FFFD.
std::u32string gitignore_chars(std::string_view bytes);

}  // namespace kvn
