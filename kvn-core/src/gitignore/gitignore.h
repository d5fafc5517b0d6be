#pragma once

#include <fcntl.h>

#include <cstdint>
#include <filesystem>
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

// The patterns of one ".gitignore" file, seen from the folder being listed.
struct GitignoreFile {
    // The listed folder relative to the file's directory, each component followed by "/".
    std::u32string base;
    std::vector<GitignorePattern> patterns;  // file order
};

// Every ".gitignore" that governs one folder, nearest directory first.
struct GitignoreRules {
    std::vector<GitignoreFile> files;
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

// The rules of the ".gitignore" files from `folder` up to the directory that holds ".git"
// (or up to the root); none when no file with at least one pattern was found.
std::optional<GitignoreRules> load_gitignore_rules(const std::filesystem::path& folder);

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
