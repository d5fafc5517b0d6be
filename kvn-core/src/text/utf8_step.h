#pragma once

#include <cstddef>
#include <string_view>

namespace kvn {

// One step of a UTF-8 scan at `i` (before the end): the length of a well-formed character,
// or of the maximal ill-formed subpart; `cut` when that subpart is a well-formed start cut
// by the end of the text.
struct Utf8Step {
    std::size_t length;
    bool valid;
    bool cut;
};
Utf8Step utf8_step(std::string_view text, std::size_t i);

}  // namespace kvn
