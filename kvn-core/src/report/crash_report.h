#pragma once

// A crash report is one complete envelope of the crash-report service in a file of the report
// folder, ready to be posted unchanged: written as "<id>.part", then renamed "<id>.envelope".

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "lib/version.h"
#include "report/report_event.h"

namespace kvn {

struct CrashLocation {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// One crash: a fatal signal of the run before, a panic, or an update that crashed at once.
struct CrashInfo {
    std::string type = "panic";
    std::string value;
    std::string thread;
    std::string version = KVN_VERSION;
    std::optional<CrashLocation> location;
    std::string mechanism = "panic";
};

// A folder keeps at most this many reports; later ones are not written.
inline constexpr std::size_t max_stored_reports = 10;
// A stored report is at most a few dozen KiB; a file far larger is no report of ours, is never
// sent and does not count toward max_stored_reports.
inline constexpr std::size_t report_file_max_bytes = 4 * 1024 * 1024;
// A report's value is cut to this many bytes.
inline constexpr std::size_t max_report_value_bytes = 8192;

// What an envelope is made of besides the crash.
struct EnvelopeFacts {
    std::string event_id;
    std::string timestamp;
    OsRelease os;
    std::optional<std::string> home;
    std::optional<ReportEndpoint> endpoint;
};

// The three lines of the envelope; texts scrubbed of the user's details.
std::string crash_envelope(const CrashInfo& crash, const EnvelopeFacts& facts);

// Stores the crash in `folder` (made with its parents when missing). Nothing is written, with
// success, once the folder holds max_stored_reports reports that can be sent.
std::error_code store_crash_report(const std::filesystem::path& folder, const CrashInfo& crash);

// Whether the name has exactly this extension, with something before its dot.
bool has_report_extension(const std::string& name, std::string_view extension);

// The stored reports of the folder in the order the folder lists them: regular files only, so
// a folder or link named like a report is left alone. None when it cannot be listed.
std::vector<std::filesystem::path> list_reports(const std::filesystem::path& folder);

// Where crash reports go, decided once by start-up: a folder, or none for no reports.
// Later calls change nothing and return false.
bool set_crash_report_folder(std::optional<std::filesystem::path> folder);
// Null while start-up has not decided.
const std::optional<std::filesystem::path>* crash_report_folder();

}  // namespace kvn
