#include "lib/path_key.h"

#include <algorithm>

namespace kvn {

PathKey::PathKey(std::string_view path) {
    text_.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !text_.empty() && text_.back() == '/') continue;
        text_.push_back(c);
    }
    if (text_.size() > 1 && text_.back() == '/') text_.pop_back();
}

bool PathKey::is_at_or_below(const PathKey& folder) const {
    const std::string& f = folder.text_;
    if (f.empty()) return text_.empty();
    if (text_.size() < f.size() || text_.compare(0, f.size(), f) != 0) return false;
    if (text_.size() == f.size()) return true;
    // "/" is a prefix of every absolute key; otherwise the next byte must start a component.
    return f.back() == '/' || text_[f.size()] == '/';
}

std::strong_ordering PathKey::operator<=>(const PathKey& other) const {
    // The separator sorts before every other byte, which makes byte order component order.
    auto rank = [](char c) { return c == '/' ? 0u : static_cast<unsigned char>(c) + 1u; };
    const auto n = std::min(text_.size(), other.text_.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto a = rank(text_[i]);
        auto b = rank(other.text_[i]);
        if (a != b) return a <=> b;
    }
    return text_.size() <=> other.text_.size();
}

}  // namespace kvn
