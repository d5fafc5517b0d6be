#pragma once

#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace kvn {

struct PanicHookSetup {
    // config.toml's path: before start-up has decided on the report folder, reports go to an
    // existing "Fehlerberichte" folder beside it.
    std::optional<std::filesystem::path> config_file;
};

// Makes a panic store a crash report: fatal_error and std::terminate (an uncaught exception).
// The terminate handler installed before runs afterwards. Only the first call counts. Fatal
// signals are the crash capture's (crash_capture.h).
void install_panic_report_hook(PanicHookSetup setup);

// Ends the program over a broken invariant: stores a report (once the hook is installed),
// lets the log writer finish for up to 5 s, prints the message and aborts.
[[noreturn]] void fatal_error(std::string_view message,
                              std::source_location where = std::source_location::current());

// The thread as a report names it: its name, "main" for the main thread, else
// "ThreadId(<id>)" for an unnamed one.
std::string panic_thread_name();

}  // namespace kvn
