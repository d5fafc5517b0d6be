/*
 * A small key=value file carries word from one run to the next. At start the old marker is read
 * before the new one truncates it, since the other order would lose the signal; the open
 * descriptor then goes to the crash capture. What was read travels on in a ReportsJob.
 */
#include "report/running_marker.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <limits>
#include <type_traits>

#include "io/whole_file.h"
#include "lib/delayed_remove.h"
#include "lib/install.h"
#include "lib/unique_fd.h"
#include "log/log.h"
#include "report/crash_capture.h"
#include "report/crash_report.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Decimal digits with an optional leading "+" (and "-" where the type is signed); none on
// anything else or an overflow.
template <class T>
std::optional<T> parse_marker_number(std::string_view text) {
    // The sign is taken off by hand because std::from_chars accepts no leading "+".
    bool negative = false;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    } else if (std::is_signed_v<T> && !text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        // Also refuses a second sign: "+-5" would otherwise reach from_chars as "-5" and pass.
        if (c < '0' || c > '9') return std::nullopt;
    }
    // The minus goes back in before parsing, so the smallest value fits: "-2147483648" is a valid
    // int32, while 2147483648 alone would overflow.
    std::string digits = negative ? "-" + std::string(text) : std::string(text);
    T value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

IoError errno_error(int error) {
    return io_error_from_errno(error);
}

}  // namespace

std::string running_marker_text(std::string_view version, std::uint32_t pid, std::int64_t start_seconds) {
    // A negative start would be read back as unset, because the parser takes it as unsigned, and
    // the whole earlier run would then be ignored.
    return fmt::format("version={}\npid={}\nstart={}\n", version, pid, start_seconds < 0 ? 0 : start_seconds);
}

PreviousRun parse_running_marker(std::string_view text) {
    PreviousRun run;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline still counts: it is taken whole and the empty rest ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "version") {
            run.version = std::string(value);
        } else if (key == "pid") {
            run.pid = parse_marker_number<std::uint32_t>(value);
        } else if (key == "start") {
            run.start = parse_marker_number<std::uint64_t>(value);
        } else if (key == "signal" && !run.signal) {
            // The first signal that parses stays: "signal=11" followed by "signal=6" gives 11. For
            // the other keys the last line counts.
            run.signal = parse_marker_number<std::int32_t>(value);
        }
    }
    return run;
}

std::optional<PreviousRun> read_running_marker(const fs::path& folder) {
    auto text = read_whole_file(folder / running_marker_name, WholeFileRead{.max_bytes = system_file_max_bytes});
    if (!text) return std::nullopt;
    return parse_running_marker(*text);
}

IoResult<int> write_running_marker(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return io_fail_errno(ec.value());
    const fs::path path = folder / running_marker_name;
    // O_TRUNC empties the earlier marker at once. There is no O_APPEND: after the writes below the
    // offset stands behind the text, and what is written through the descriptor later lands there.
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    UniqueFd fd(::open(path.c_str(), flags, 0666));
    // A marker made read-only can still go: kept, its crash would be reported at every start.
    if (!fd && (errno == EACCES || errno == EPERM)) {
        // unlink overwrites errno, and the caller should learn why the open failed.
        const int open_error = errno;
        if (::unlink(path.c_str()) == 0) {
            fd = UniqueFd(::open(path.c_str(), flags, 0666));
        } else {
            errno = open_error;
        }
    }
    if (!fd) return io_fail_errno(errno);
    const std::string text = running_marker_text(program_version(), static_cast<std::uint32_t>(::getpid()),
                                                 static_cast<std::int64_t>(std::time(nullptr)));
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd.get(), rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as an I/O error, as the loop could otherwise spin forever.
        // Returning here closes the descriptor through UniqueFd.
        if (n <= 0) return std::unexpected(errno_error(n < 0 ? errno : EIO));
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Ownership passes to the caller; without the release the descriptor would be closed on
    // return.
    return fd.release();
}

std::string_view crash_signal_name(std::int32_t signal_number) {
    switch (signal_number) {
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGSEGV: return "SIGSEGV";
        default: return "signal";
    }
}

std::optional<ReportsJob> set_up_crash_reports(const fs::path& config_folder, bool send_error_reports) {
    const fs::path folder = config_folder / crash_report_folder_name;
    if (!send_error_reports) {
        set_crash_report_folder(std::nullopt);
        remove_file_or_dir(folder);
        return std::nullopt;
    }
    set_crash_report_folder(folder);
    ReportsJob job{folder, {}, {}};
    // All three fields are required, so a marker cut off before its start line yields no earlier
    // run, even if it names a signal.
    if (const auto previous = read_running_marker(folder); previous && previous->version && previous->pid &&
                                                            previous->start) {
        job.previous_version = previous->version;
        job.previous_signal = previous->signal;
    }
    if (auto written = write_running_marker(folder)) {
        arm_crash_capture(*written);
    } else {
        log_line("Absturzmarke nicht geschrieben: {}", written.error().message);
        // The crash stays in the old marker: reported now, it would be reported again at the
        // next start; it waits for a start that can replace the marker.
        if (job.previous_signal) {
            // Reading again shows how far the failed write got. If the old signal is still there,
            // the job drops it; if the file was already truncated, the signal lives only in the
            // job and must be reported now.
            if (const auto left = read_running_marker(folder); left && left->signal) {
                job.previous_version.reset();
                job.previous_signal.reset();
            }
        }
    }
    return job;
}

}  // namespace kvn
