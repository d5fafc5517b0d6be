#include "lib/process_start.h"

namespace kvn {

namespace {

// Taken when the program is loaded, before main.
const std::chrono::system_clock::time_point this_process_started = std::chrono::system_clock::now();

}  // namespace

std::chrono::system_clock::time_point process_start_time() {
    return this_process_started;
}

}  // namespace kvn
