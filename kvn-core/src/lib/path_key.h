#pragma once

#include <compare>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvn {

// What makes two paths the same path, everywhere in the program: their components. Repeated
// and trailing separators and "." steps do not count, so "/a/b", "/a//b/" and "/a/./b" are one
// path; a leading "." of a relative path does ("./a" is not "a"). No ".." is resolved and no
// link is followed; bytes are compared as the kernel has them, case and all.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);
// Paths ordered by those components, each compared byte by byte: "/a/b" before "/a-b".
std::strong_ordering compare_paths(const std::filesystem::path& a, const std::filesystem::path& b);

// A path's components as same_path sees them, one at a time: the root as an empty first
// component, a leading "." of a relative path, then every name.
class PathComponents {
public:
    explicit PathComponents(std::string_view text) : text_(text) {}

    bool next(std::string_view& part);

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool started_ = false;
};

// A path in the normal form of same_path, hashed and ordered: equal keys are the same path.
class PathKey {
public:
    PathKey() = default;
    explicit PathKey(std::string_view path);
    explicit PathKey(const char* path) : PathKey(std::string_view(path)) {}
    explicit PathKey(const std::string& path) : PathKey(std::string_view(path)) {}
    explicit PathKey(const std::filesystem::path& path) : PathKey(std::string_view(path.native())) {}

    // The normal form: single separators, no "." step but a leading one, no trailing separator
    // except for the root "/".
    const std::string& str() const { return text_; }
    std::filesystem::path path() const { return std::filesystem::path(text_); }
    bool empty() const { return text_.empty(); }

    // True when `folder`'s components are a prefix of ours (a key lies at or below itself).
    bool is_at_or_below(const PathKey& folder) const;

    bool operator==(const PathKey& other) const { return text_ == other.text_; }
    // Component order: "/a/b" < "/a-c", as comparing the component lists would say.
    std::strong_ordering operator<=>(const PathKey& other) const;

private:
    std::string text_;
};

struct PathKeyHash {
    std::size_t operator()(const PathKey& key) const noexcept {
        return std::hash<std::string>{}(key.str());
    }
};

}  // namespace kvn

template <>
struct std::hash<kvn::PathKey> : kvn::PathKeyHash {};
