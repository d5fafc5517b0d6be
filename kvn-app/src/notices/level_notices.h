#pragma once

// How long a level's timed notice shows; the notices themselves are the `Notices` owner's.

#include <chrono>

#include "notices/notices.h"

namespace kvn {

inline constexpr std::chrono::milliseconds notice_expiry{5000};

}  // namespace kvn
