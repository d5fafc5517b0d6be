#pragma once

#include <optional>
#include <string_view>

namespace kvn {

struct ParentName {
    std::string_view parent;  // "/" for a name right under the root
    std::string_view name;
};

// A normalized path text (a PathKey's) split at its last separator. Nothing for a single
// name, the root, or a path whose last component is "." or "..": such a path names no entry
// in its parent.
std::optional<ParentName> split_parent_name(std::string_view text);

// The last component of any path text when it is a normal name: trailing separators and "."
// components do not count; ".." and the root are no names.
std::optional<std::string_view> last_normal_component(std::string_view path);

}  // namespace kvn
