#include "lib/path_key.h"

#include <algorithm>

namespace kvn {

bool PathComponents::next(std::string_view& part) {
    if (!started_) {
        started_ = true;
        if (text_.starts_with('/')) {
            part = {};
            return true;
        }
        if (text_ == "." || text_.starts_with("./")) {
            part = ".";
            pos_ = 1;
            return true;
        }
    }
    while (pos_ < text_.size()) {
        const std::size_t end = std::min(text_.find('/', pos_), text_.size());
        const std::string_view step = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (!step.empty() && step != ".") {
            part = step;
            return true;
        }
    }
    return false;
}

std::strong_ordering compare_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
    PathComponents left(a.native());
    PathComponents right(b.native());
    std::string_view x, y;
    while (true) {
        const bool more_left = left.next(x);
        const bool more_right = right.next(y);
        if (!more_left || !more_right) return more_left <=> more_right;
        if (x != y) return x <=> y;
    }
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.native() == b.native() || compare_paths(a, b) == 0;
}

namespace {

// Whether the text is a key's normal form already, as nearly every path the program meets is:
// then the key is a plain copy.
bool in_key_form(std::string_view path) {
    if (path.size() <= 1) return true;
    for (std::size_t i = path.find('/'); i != std::string_view::npos; i = path.find('/', i + 1)) {
        if (i + 1 == path.size()) return false;  // a trailing separator
        const char next = path[i + 1];
        if (next == '/') return false;
        if (next == '.' && (i + 2 == path.size() || path[i + 2] == '/')) return false;
    }
    return true;
}

}  // namespace

PathKey::PathKey(std::string_view path) {
    if (in_key_form(path)) {
        text_.assign(path);
        return;
    }
    text_.reserve(path.size());
    PathComponents parts(path);
    std::string_view part;
    while (parts.next(part)) {
        if (!text_.empty() && text_.back() != '/') text_.push_back('/');
        text_.append(part.empty() ? std::string_view("/") : part);
    }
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
