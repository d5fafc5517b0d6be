#include "lib/parent_name.h"

namespace kvn {

std::optional<ParentName> split_parent_name(std::string_view text) {
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view name = text.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return ParentName{slash == 0 ? text.substr(0, 1) : text.substr(0, slash), name};
}

}  // namespace kvn
