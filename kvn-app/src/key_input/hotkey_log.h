#pragma once

// The hot-key trace: with `debug_hotkey` on, the hot-key and menu-window code note every key
// and button event in "Korvelin.hotkey.log" beside the log, through their own queue and the
// writer thread "hotkey-log". A trace call never touches the disk.

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvn {

// Switched by the hot-key registration from `debug_hotkey`; switching on starts the writer.
void set_hotkey_trace(bool on);
bool hotkey_trace_on();

// Fixes the trace's origin and starts "hotkey-log", once per process.
void start_hotkey_log();

// "[hotkey <ms>] <source>: <text>" and a line feed; <ms> with one decimal, right-aligned in
// 11 characters.
std::string hotkey_trace_line(double ms, std::string_view source, std::string_view text);

// Milliseconds since the trace's origin.
double hotkey_trace_ms();

void hotkey_log_message(std::string_view source, std::string_view text);

template <class... Args>
void hotkey_log(std::string_view source, fmt::format_string<Args...> format, Args&&... args) {
    if (!hotkey_trace_on()) return;
    hotkey_log_message(source, fmt::format(format, std::forward<Args>(args)...));
}

// The trace file beside a log file: "Korvelin.log" gives "Korvelin.hotkey.log".
std::filesystem::path hotkey_log_path(const std::filesystem::path& log_path);

// Appends one batch to the trace file beside the set-up log (created 0600, banner first).
void hotkey_file_writer(std::string_view batch);

// Waits until the trace queue is written out, or until the deadline.
void flush_hotkey_log(std::chrono::steady_clock::time_point deadline);

}  // namespace kvn
