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

// Creates the folder and writes this run's marker; the descriptor stays open for the crash
// capture, which appends to it.
IoResult<int> write_running_marker(const std::filesystem::path& folder);

// "SIGSEGV", "SIGABRT" … for the crash signals, "signal" for any other number.
std::string_view crash_signal_name(std::int32_t signal_number);

// What the thread "reports" is given: the report folder, and what the run before left in
// its marker (its version only when the marker names a version, a pid and a start).
struct ReportsJob {
    std::filesystem::path folder;
    std::optional<std::string> previous_version;
    std::optional<std::int32_t> previous_signal;
};

// The crash-report folder and marker at start, in the configuration folder: with reports on,
// records the folder for the panic hook, reads the earlier marker, writes this run's and arms
// the crash capture with it ("Absturzmarke nicht geschrieben: …" when that fails); with
// reports off, records no folder and deletes it with its content. Returns the job of the
// thread "reports" (none with reports off).
std::optional<ReportsJob> set_up_crash_reports(const std::filesystem::path& config_folder, bool send_error_reports);

}  // namespace kvn
