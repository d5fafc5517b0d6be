#pragma once

#include <compare>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvn {

// A path compared by its components: "/a/b", "/a/b/" and "/a//b" are one key. No "." or ".."
// is resolved and no link is followed; bytes stay as the kernel has them.
class PathKey {
public:
    PathKey() = default;
    explicit PathKey(std::string_view path);
    explicit PathKey(const char* path) : PathKey(std::string_view(path)) {}
    explicit PathKey(const std::string& path) : PathKey(std::string_view(path)) {}
    explicit PathKey(const std::filesystem::path& path) : PathKey(std::string_view(path.native())) {}

    // The normal form: single separators, no trailing separator except for the root "/".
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
