#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "lib/version.h"

namespace kvn {

// One crash, as the report sender sends it.
struct PanicReport {
    std::string exception_type = "panic";
    std::string message;
    std::string thread;
    std::string version = KVN_VERSION;
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::string mechanism = "panic";
};

// A folder keeps at most this many reports; later ones are not written.
inline constexpr std::size_t max_stored_reports = 10;

// Writes the report as one event file "<seconds>-<nanoseconds>-<pid>-<tid>.json" (a JSON
// object with the fields of PanicReport) into `folder`, creating it and its parents. Writes
// nothing, successfully, once the folder holds max_stored_reports reports.
std::error_code store_crash_report(const std::filesystem::path& folder, const PanicReport& report);

// Where crash reports go, decided once by start-up: a folder, or none for no reports.
// Later calls change nothing and return false.
bool set_crash_report_folder(std::optional<std::filesystem::path> folder);
// Null while start-up has not decided.
const std::optional<std::filesystem::path>* crash_report_folder();

namespace detail {

// A text in a fixed buffer; what does not fit is cut. Safe inside a signal handler.
struct FixedText {
    char* data;
    std::size_t capacity;
    std::size_t size = 0;

    void add(std::string_view text);
    void add_number(std::uint64_t value);
    // As a JSON string with its quotes; bad UTF-8 bytes become U+FFFD.
    void add_json(std::string_view text);
};

struct ReportFields {
    std::string_view exception_type, message, thread, version, file;
    std::uint32_t line, column;
    std::string_view mechanism;
};

void format_report_json(FixedText& out, const ReportFields& fields);

// The file part of store_crash_report, using only async-signal-safe calls. Returns 0 or the
// errno of the first failure.
int store_report_bytes(const char* folder, const char* bytes, std::size_t size);

}  // namespace detail

}  // namespace kvn
