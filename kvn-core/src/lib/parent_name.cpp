/*
 * Both functions cut a path text at its last slash and return views into the caller's text, which
 * must outlive them.
 */
#include "lib/parent_name.h"

namespace kvn {

std::optional<ParentName> split_parent_name(std::string_view text) {
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view name = text.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // "/a/b" gives "/a" and "b"; "/a" keeps the slash as its parent, since cutting before it would
    // leave an empty one.
    return ParentName{slash == 0 ? text.substr(0, 1) : text.substr(0, slash), name};
}

std::optional<std::string_view> last_normal_component(std::string_view path) {
    while (!path.empty()) {
        while (!path.empty() && path.back() == '/') path.remove_suffix(1);
        const auto slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (last == ".") {
            if (slash == std::string_view::npos) return std::nullopt;  // a leading "."
            // "a/./" is stripped to "a/.", then cut to "a", which the next round returns.
            path = path.substr(0, slash);
            continue;
        }
        if (last.empty() || last == "..") return std::nullopt;
        return last;
    }
    return std::nullopt;
}

}  // namespace kvn
