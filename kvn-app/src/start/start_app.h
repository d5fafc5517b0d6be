#pragma once

#include <expected>

#include "start/early_start.h"

namespace kvn {

// The start-up on the main thread, the event loop, and the end.
std::expected<void, StartError> start_app(int& argc, char** argv);

// The program's main function: start_app, then up to 5 s for the log writers. The exit
// status: 0, 1 when the start failed, 2 for a wrong command line.
int main_entry(int argc, char** argv);

}  // namespace kvn
