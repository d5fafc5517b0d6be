#pragma once

#include <cstdint>

namespace kvn {

// The sort order of a folder. The values are stored by index (in the configuration and in
// caches), so the order of the enumerators never changes.
enum class SortMode : std::uint8_t {
    type_and_name,
    type_and_date,
    extension_and_name,
    files_and_name,
    files_and_date,
    name,
    date,
    usage,
};

inline constexpr int sort_mode_count = 8;

}  // namespace kvn
