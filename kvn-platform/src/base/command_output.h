#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace kvn {

// What a desktop helper program (such as gsettings) prints: runs `args` (the first is looked
// up on PATH) with no input and its errors discarded, and gives its standard output when it
// ends with status 0 within `limit` and prints at most `max_bytes`. Otherwise none; a program
// that overruns is killed. The child is always reaped before this returns.
std::optional<std::string> command_output(std::span<const std::string> args, std::chrono::milliseconds limit,
                                          std::size_t max_bytes = 65536);

// Ends (SIGTERM) every program that `command_output` still waits for: at the program's end a
// file dialog it showed would stay on the screen, and a choice made there would go nowhere.
void end_waited_commands();

}  // namespace kvn
