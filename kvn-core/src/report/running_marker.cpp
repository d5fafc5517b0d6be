#include "report/running_marker.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <limits>
#include <type_traits>

#include "io/whole_file.h"
#include "lib/delayed_remove.h"
#include "lib/install.h"
#include "lib/thread.h"
#include "lib/unique_fd.h"
#include "log/log.h"
#include "report/crash_report.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Read by the crash signal handler: a plain descriptor, -1 for none.
std::atomic<int> marker_fd{-1};

// Decimal digits with an optional leading "+" (and "-" where the type is signed); none on
// anything else or an overflow.
template <class T>
std::optional<T> parse_marker_number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    } else if (std::is_signed_v<T> && !text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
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
    return fmt::format("version={}\npid={}\nstart={}\n", version, pid, start_seconds < 0 ? 0 : start_seconds);
}

PreviousRun parse_running_marker(std::string_view text) {
    PreviousRun run;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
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
        } else if (key == "signal") {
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

IoResult<> write_running_marker(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return io_fail_errno(ec.value());
    const fs::path path = folder / running_marker_name;
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return io_fail_errno(errno);
    const std::string text = running_marker_text(program_version(), static_cast<std::uint32_t>(::getpid()),
                                                 static_cast<std::int64_t>(std::time(nullptr)));
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd.get(), rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::unexpected(errno_error(n < 0 ? errno : EIO));
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Kept open for the signal handler, which appends to the marker.
    set_running_marker_fd(fd.release());
    return {};
}

void set_running_marker_fd(int fd) {
    const int old = marker_fd.exchange(fd);
    if (old >= 0 && old != fd) ::close(old);
}

void append_signal_to_running_marker(int signal_number) noexcept {
    const int fd = marker_fd.load();
    if (fd < 0) return;
    const unsigned n = static_cast<unsigned>(signal_number) % 100;
    char line[] = "signal=00\n";
    line[7] = static_cast<char>('0' + n / 10);
    line[8] = static_cast<char>('0' + n % 10);
    [[maybe_unused]] const ssize_t written = ::write(fd, line, sizeof line - 1);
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

std::optional<std::string> previous_crash_line(const PreviousRun& run) {
    if (!run.version || !run.signal) return std::nullopt;
    return fmt::format("Absturz von Version {} gefunden: {}, signal {}", *run.version,
                       crash_signal_name(*run.signal), *run.signal);
}

PreviousRun set_up_crash_reports(const fs::path& config_folder, bool send_error_reports) {
    const fs::path folder = config_folder / crash_report_folder_name;
    if (!send_error_reports) {
        set_crash_report_folder(std::nullopt);
        remove_file_or_dir(folder);
        return {};
    }
    set_crash_report_folder(folder);
    PreviousRun previous = read_running_marker(folder).value_or(PreviousRun{});
    if (auto written = write_running_marker(folder); !written) {
        log_line("Absturzmarke nicht geschrieben: {}", written.error().message);
    }
    return previous;
}

void start_crash_report_thread(const fs::path& folder, PreviousRun previous) {
    // The crash handler stored that run's report itself; here it is only told.
    const bool started = start_detached_thread("reports", [folder, previous = std::move(previous)] {
        if (auto line = previous_crash_line(previous)) log_line("{}", *line);
    });
    if (!started) log_line("Fehlerberichte nicht gesendet: Thread nicht gestartet");
}

}  // namespace kvn
