#pragma once

// The running marker "laeuft.txt" in the crash-report folder: every start writes it and keeps
// it open, the crash signal handler appends "signal=<nn>" to it, and so the next start learns
// that the run before it died by a signal.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/io_error.h"

namespace kvn {

inline constexpr std::string_view crash_report_folder_name = "Fehlerberichte";
inline constexpr std::string_view running_marker_name = "laeuft.txt";

// What an earlier run's marker says; a field that does not parse stays unset.
struct PreviousRun {
    std::optional<std::string> version;
    std::optional<std::uint32_t> pid;
    std::optional<std::uint64_t> start;
    std::optional<std::int32_t> signal;

    bool operator==(const PreviousRun&) const = default;
};

// "version=3.2.8\npid=<pid>\nstart=<seconds>\n" (a clock before 1970 gives 0).
std::string running_marker_text(std::string_view version, std::uint32_t pid, std::int64_t start_seconds);
PreviousRun parse_running_marker(std::string_view text);

// The marker of the run before, when the folder holds one.
std::optional<PreviousRun> read_running_marker(const std::filesystem::path& folder);

// Creates the folder and writes this run's marker, kept open for the signal handler.
IoResult<> write_running_marker(const std::filesystem::path& folder);

// Stores the open marker's descriptor for the signal handler, closing the one it replaces
// (-1: none).
void set_running_marker_fd(int fd);

// Appends "signal=<nn>\n" to the open marker; async-signal-safe, for the crash handler only.
void append_signal_to_running_marker(int signal_number) noexcept;

// "SIGSEGV", "SIGABRT" … for the crash signals, "signal" for any other number.
std::string_view crash_signal_name(std::int32_t signal_number);

// "Absturz von Version <version> gefunden: <name>, signal <n>" when the earlier run left a
// version and a crash signal; none otherwise.
std::optional<std::string> previous_crash_line(const PreviousRun& run);

// The crash-report folder and marker at start, in the configuration folder: with reports on,
// records the folder for the crash hook, reads the earlier marker and writes this run's
// ("Absturzmarke nicht geschrieben: …" when that fails); with reports off, records no folder
// and deletes it with its content. Returns the earlier run's record (empty with reports off).
PreviousRun set_up_crash_reports(const std::filesystem::path& config_folder, bool send_error_reports);

// Starts the thread "reports" that looks at the earlier run: a crash it left is logged.
// "Fehlerberichte nicht gesendet: …" when the thread cannot start.
void start_crash_report_thread(const std::filesystem::path& folder, PreviousRun previous);

}  // namespace kvn
