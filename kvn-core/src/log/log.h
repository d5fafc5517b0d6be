#pragma once

#include <fmt/core.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace kvn {

// The bounded queue between every thread that logs and one writer thread.
struct LogQueue {
    // A line is refused once the queued bytes plus its own would pass this.
    static constexpr std::size_t capacity = 262'143;

    std::mutex mutex;
    std::string buffer;              // complete lines, each ending in a line feed
    std::uint64_t dropped = 0;       // lines refused since the writer last took the buffer
    std::thread::id writer;          // default id while no writer serves the queue
    bool busy = false;               // the writer is writing a batch it took
    std::uint64_t wake = 0;          // bumped by every producer
    std::condition_variable wake_cv;
    std::condition_variable written;  // signalled after every batch
};

// The queue of the "log" writer.
LogQueue& main_log_queue();

enum class PushResult { queued, dropped, no_writer };

// Appends one message and a line feed when a writer serves the queue.
PushResult log_queue_push(LogQueue& queue, std::string_view message);

// Writes one batch somewhere; runs on the writer thread only.
using LogSink = std::function<void(std::string_view)>;

// Starts the writer thread `name` for `queue`. `after_bytes` runs on the writer between two
// batches once more than 8,191 bytes went out since its last run (the rotation check).
// Returns false, after logging why, when the thread cannot start.
bool start_log_writer(LogQueue& queue, const std::string& name, LogSink sink,
                      std::function<void()> after_bytes);

// Waits until the writer has written everything queued so far, or until the deadline.
// Returns at once when no writer serves the queue or the caller is that writer.
void flush_log_queue(LogQueue& queue, std::chrono::steady_clock::time_point deadline);

// Writes straight to standard error under the process's standard-error lock; a closed
// standard error counts as written.
void write_stderr(std::string_view bytes);

// Hands one formatted message (without its line feed) to the log.
void log_message(std::string_view message);

// Appends `text` with each line feed written as \n and each carriage return as \r (a backslash
// and a letter): a name or an error text can then neither end its line nor pose as one.
void append_log_text(std::string& out, std::string_view text);

namespace detail {
// Formats into the thread's line buffer and hands the line to the log. Out of line, so a
// file that logs does not build fmt's whole formatting engine into itself.
void log_formatted(fmt::string_view format, fmt::format_args args);
}  // namespace detail

// The one call through which everything logs: a German message whose "{}" placeholders are
// filled in order. Never fails and never waits for the disk.
template <class... Args>
void log_line(fmt::format_string<Args...> format, Args&&... args) {
    detail::log_formatted(format, fmt::make_format_args(args...));
}

// --- the log file ---

// Sets up "Korvelin.log" and the "log" writer; safe to call more than once. Does nothing
// while standard error is a terminal.
void set_up_log_file();

// From now until set_up_log_file, every line that goes to standard error for want of a writer
// is kept too (64 KiB at most), and the set-up writes them after its banner: what the start
// logs before it knows its log file reaches the file as well.
void keep_early_log_lines();

// For a start that ends without setting up the log file, as a second start that hands its
// request over: appends the kept lines, each after `mark` and ": ", to the existing log file in
// one write, without a banner and without rotating it (the running instance owns both). Does
// nothing when no line was kept, no log file exists or standard error already is that file.
void append_early_lines_to_log(std::string_view mark);

// "Korvelin.log" in "Korvelin" under XDG_STATE_HOME, else under HOME/.local/state.
std::optional<std::filesystem::path> default_log_path();
// Beside the program file in a portable set-up, named after the host.
std::optional<std::filesystem::path> log_file_location();
// The portable log when that file exists, else the default one.
std::optional<std::filesystem::path> existing_log_path();
// The path the set-up settled on, once it did.
std::optional<std::filesystem::path> remembered_log_path();

// What rotate_log did with a log of more than 1 MiB.
enum class LogRotation { kept, moved, emptied };

// Moves a log of more than 1 MiB aside to ".log.1"; when that fails, empties it.
LogRotation rotate_log(const std::filesystem::path& path);
// Renames; across file systems copies and removes the source instead.
std::error_code rename_or_copy(const std::filesystem::path& from, const std::filesystem::path& to);

// Banner lines, each with its line feed.
std::string started_banner(std::int64_t unix_seconds);
// After the file was moved aside or emptied while running; says where the older lines went.
std::string continued_banner(std::int64_t unix_seconds, LogRotation rotation = LogRotation::moved);
// "YYYY-MM-DD HH:MM:SS" in UTC; a time before 1970 counts as 0.
std::string utc_time_text(std::int64_t unix_seconds);
// Control characters and <>:"/\|?*. become "_".
std::string safe_host_name(std::string_view host);

}  // namespace kvn
