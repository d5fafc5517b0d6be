#pragma once

#include <cstddef>
#include <cstdint>

namespace kvn {

class Levels;

// Folds or unfolds the section under a labelled separator row; false (nothing done) for any
// other row, so the caller goes on with its normal activation.
bool toggle_section_fold(Levels& menu, std::size_t level, std::int32_t row);

}  // namespace kvn
