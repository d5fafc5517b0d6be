#pragma once

#include <chrono>

namespace kvn {

// When this process began, by the wall clock: a file last written before it is not the work
// of this run.
std::chrono::system_clock::time_point process_start_time();

}  // namespace kvn
