#include "log/log.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include "lib/home_folder.h"
#include "lib/host.h"
#include "lib/install.h"
#include "lib/thread.h"
#include "lib/unique_fd.h"
#include "log/portable_place.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Threads the system refuses are reported here.
[[maybe_unused]] const bool thread_refusals_logged = [] {
    set_thread_refusal_report([](const std::string& name, const char* error) {
        log_line("Thread {} nicht gestartet: {}", name, error);
    });
    return true;
}();

constexpr std::uintmax_t kRotateAbove = 1'048'576;
constexpr std::size_t kCheckAfterBytes = 8'191;

std::mutex& stderr_mutex() {
    static auto* m = new std::mutex();  // outlives static destruction: writers never stop
    return *m;
}

// Set once by the set-up; the first path wins.
std::mutex path_mutex;
std::optional<fs::path>* log_path_slot = new std::optional<fs::path>();
std::once_flag writer_once;
std::once_flag streams_once;

std::int64_t now_seconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // closed or failing: the rest of the batch is abandoned
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The log may hold paths and names of the user's files: for the user's eyes only.
UniqueFd open_for_append(const fs::path& path) {
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
}

// A log left by an earlier version may still be readable by others.
void tighten_log_mode(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
}

// Points standard output and standard error at `fd`, then closes it.
void redirect_std_streams(UniqueFd fd) {
    std::lock_guard lock(stderr_mutex());
    ::dup2(fd.get(), STDOUT_FILENO);
    ::dup2(fd.get(), STDERR_FILENO);
}

void rotation_check() {
    std::optional<fs::path> path = remembered_log_path();
    if (!path) return;
    const LogRotation rotation = rotate_log(*path);
    if (rotation == LogRotation::kept) return;
    UniqueFd fd = open_for_append(*path);
    if (!fd) return;
    write_all(fd.get(), continued_banner(now_seconds(), rotation));
    redirect_std_streams(std::move(fd));
}

// A log file deleted while the program runs, or moved away, would take every later line
// into a file nobody can open: they go to a new file at the log's path instead.
void reopen_gone_log() {
    std::optional<fs::path> path = remembered_log_path();
    if (!path) return;
    struct stat st {};
    if (::stat(path->c_str(), &st) == 0 || errno != ENOENT) return;
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    UniqueFd fd = open_for_append(*path);
    if (!fd) return;
    write_all(fd.get(), continued_banner(now_seconds(), LogRotation::emptied));
    redirect_std_streams(std::move(fd));
}

// Lines that went to standard error before the log file was set up, kept for it.
struct EarlyLines {
    std::mutex mutex;
    bool keeping = false;
    std::string text;
    std::uint64_t left_out = 0;
};

constexpr std::size_t early_lines_most = 65'536;

EarlyLines& early_lines() {
    static auto* lines = new EarlyLines();  // outlives static destruction, as the log does
    return *lines;
}

void keep_early_line(std::string_view line) {
    EarlyLines& early = early_lines();
    std::lock_guard lock(early.mutex);
    if (!early.keeping) return;
    if (early.text.size() + line.size() > early_lines_most) {
        ++early.left_out;
    } else {
        early.text.append(line);
    }
}

// The kept lines; from now on none is kept.
std::string take_early_lines() {
    EarlyLines& early = early_lines();
    std::lock_guard lock(early.mutex);
    early.keeping = false;
    std::string text = std::exchange(early.text, {});
    if (early.left_out > 0) {
        text += fmt::format("Protokoll: {} Zeilen des Starts nur auf der Standardfehlerausgabe\n", early.left_out);
        early.left_out = 0;
    }
    return text;
}

// Libraries write to the C library's streams, some a line in pieces (libpng its message, then
// the line feed), and each piece went out with a write of its own: a batch of the log writer
// could land between them. Line-buffered, a line leaves in one write to the same appending
// file, so lines only ever meet whole. What the C library and the sanitizers write at a crash
// goes to the descriptor directly and is not held.
void write_stream_lines_whole() {
    static char out_buffer[8192];
    static char err_buffer[8192];
    std::setvbuf(stdout, out_buffer, _IOLBF, sizeof out_buffer);
    std::setvbuf(stderr, err_buffer, _IOLBF, sizeof err_buffer);
}

bool same_file(int a, int b) {
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

void keep_early_log_lines() {
    EarlyLines& early = early_lines();
    std::lock_guard lock(early.mutex);
    early.keeping = true;
}

LogQueue& main_log_queue() {
    static auto* queue = new LogQueue();  // the writer thread is never stopped
    return *queue;
}

PushResult log_queue_push(LogQueue& queue, std::string_view message) {
    bool writer_may_sleep;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.writer == std::thread::id()) return PushResult::no_writer;
        // The writer sleeps only on an empty queue; otherwise it will see this line anyway.
        writer_may_sleep = queue.buffer.empty() && queue.dropped == 0;
        if (queue.buffer.size() + message.size() > LogQueue::capacity) {
            ++queue.dropped;
        } else {
            queue.buffer.append(message);
            queue.buffer.push_back('\n');
        }
        ++queue.wake;
    }
    if (writer_may_sleep) queue.wake_cv.notify_one();
    return PushResult::queued;
}

void write_stderr(std::string_view bytes) {
    std::lock_guard lock(stderr_mutex());
    write_all(STDERR_FILENO, bytes);
}

void append_log_text(std::string& out, std::string_view text) {
    for (std::size_t start = 0;;) {
        const std::size_t stop = text.find_first_of("\n\r", start);
        out.append(text.substr(start, stop - start));
        if (stop == std::string_view::npos) return;
        out.append(text[stop] == '\n' ? "\\n" : "\\r");
        start = stop + 1;
    }
}

void log_message(std::string_view message) {
    if (log_queue_push(main_log_queue(), message) != PushResult::no_writer) return;
    std::string line;
    line.reserve(message.size() + 1);
    line.append(message);
    line.push_back('\n');
    write_stderr(line);
    keep_early_line(line);
}

namespace {

// Set when this thread's line buffer is destroyed: a destructor that logs later in the
// thread's or the process's end formats into a buffer of its own.
thread_local bool line_buffer_gone = false;

struct LineBuffer {
    fmt::memory_buffer text;
    bool in_use = false;
    LineBuffer() = default;
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    ~LineBuffer() { line_buffer_gone = true; }
};

LineBuffer& thread_line_buffer() {
    thread_local LineBuffer buffer;
    return buffer;
}

void release_large_line_buffer(LineBuffer& buffer) {
    if (buffer.text.capacity() > 4096) {
        fmt::memory_buffer fresh;
        buffer.text.clear();
        std::swap(buffer.text, fresh);
    }
}

}  // namespace

namespace detail {

void log_formatted(fmt::string_view format, fmt::format_args args) {
    if (line_buffer_gone || thread_line_buffer().in_use) {
        // A formatted value that logs while this thread formats a line, or a late destructor.
        fmt::memory_buffer nested;
        fmt::vformat_to(std::back_inserter(nested), format, args);
        std::string one_line;
        append_log_text(one_line, std::string_view(nested.data(), nested.size()));
        log_message(one_line);
        return;
    }
    auto& line = thread_line_buffer();
    line.in_use = true;
    line.text.clear();
    try {
        fmt::vformat_to(std::back_inserter(line.text), format, args);
    } catch (...) {
        line.in_use = false;
        throw;
    }
    line.in_use = false;
    const std::string_view text(line.text.data(), line.text.size());
    if (text.find_first_of("\n\r") != std::string_view::npos) {
        std::string one_line;
        append_log_text(one_line, text);
        log_message(one_line);
    } else {
        log_message(text);
    }
    release_large_line_buffer(line);
}

}  // namespace detail

bool start_log_writer(LogQueue& queue, const std::string& name, LogSink sink,
                      std::function<void()> after_bytes) {
    auto body = [&queue, sink = std::move(sink), after_bytes = std::move(after_bytes)] {
        std::size_t since_check = 0;
        for (;;) {
            std::string batch;
            std::uint64_t dropped;
            {
                std::unique_lock lock(queue.mutex);
                queue.wake_cv.wait(lock, [&] { return !queue.buffer.empty() || queue.dropped > 0; });
                batch.swap(queue.buffer);
                dropped = queue.dropped;
                queue.dropped = 0;
                queue.busy = true;
            }
            if (dropped > 0) {
                batch += fmt::format("Protokoll: {} Zeilen verworfen, Datei zu langsam\n", dropped);
            }
            sink(batch);
            since_check += batch.size();
            if (since_check > kCheckAfterBytes) {
                if (after_bytes) after_bytes();
                since_check = 0;
            }
            {
                std::lock_guard lock(queue.mutex);
                queue.busy = false;
            }
            queue.written.notify_all();
        }
    };
    auto thread = start_named_thread(name, std::move(body));
    if (!thread) return false;
    {
        std::lock_guard lock(queue.mutex);
        queue.writer = thread->get_id();
    }
    thread->detach();
    return true;
}

void flush_log_queue(LogQueue& queue, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(queue.mutex);
    if (queue.writer == std::thread::id() || queue.writer == std::this_thread::get_id()) return;
    queue.written.wait_until(lock, deadline, [&] {
        return !queue.busy && queue.buffer.empty() && queue.dropped == 0;
    });
}

// --- the log file ---

std::string utc_time_text(std::int64_t unix_seconds) {
    if (unix_seconds < 0) unix_seconds = 0;
    // Days to civil date in the proleptic Gregorian calendar.
    std::int64_t days = unix_seconds / 86'400;
    std::int64_t rest = unix_seconds % 86'400;
    days += 719'468;
    std::int64_t era = days / 146'097;
    std::int64_t doe = days - era * 146'097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    std::int64_t year = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, rest / 3600,
                       rest / 60 % 60, rest % 60);
}

std::string started_banner(std::int64_t unix_seconds) {
    return fmt::format("--- Korvelin {} gestartet {} UTC ---\n", program_version(), utc_time_text(unix_seconds));
}

std::string continued_banner(std::int64_t unix_seconds, LogRotation rotation) {
    const std::string_view older =
        rotation == LogRotation::emptied ? "ältere Zeilen verworfen" : "ältere Zeilen in .log.1";
    return fmt::format("--- Korvelin {} fortgesetzt {} UTC, {} ---\n", program_version(),
                       utc_time_text(unix_seconds), older);
}

std::string safe_host_name(std::string_view host) {
    static constexpr std::string_view forbidden = "<>:\"/\\|?*.";
    std::string out;
    out.reserve(host.size());
    for (std::size_t i = 0; i < host.size();) {
        auto c = static_cast<unsigned char>(host[i]);
        if (c < 0x20 || c == 0x7F || forbidden.find(static_cast<char>(c)) != std::string_view::npos) {
            out.push_back('_');
            ++i;
        } else if (c == 0xC2 && i + 1 < host.size() && static_cast<unsigned char>(host[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(host[i + 1]) <= 0x9F) {
            out.push_back('_');  // U+0080..U+009F, the C1 controls
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
            ++i;
        }
    }
    return out;
}

std::optional<fs::path> default_log_path() {
    fs::path base;
    const char* state = std::getenv("XDG_STATE_HOME");
    // Relative, it would be taken against the start's working folder, which the start then
    // leaves: ignored, as the base directory rules say.
    if (state && state[0] == '/') {
        base = state;
    } else if (auto home = home_from_environment()) {
        base = *home / ".local" / "state";
    } else {
        return std::nullopt;
    }
    return base / "Korvelin" / "Korvelin.log";
}

std::optional<fs::path> log_file_location() {
    auto folder = portable_config_path();
    if (!folder) return std::nullopt;
    auto host = host_name();
    if (!host) return *folder / "Korvelin.log";
    return *folder / ("Korvelin_" + safe_host_name(*host) + ".log");
}

std::optional<fs::path> existing_log_path() {
    if (auto portable = log_file_location()) {
        std::error_code ec;
        if (fs::exists(*portable, ec)) return portable;
    }
    return default_log_path();
}

std::optional<fs::path> remembered_log_path() {
    std::lock_guard lock(path_mutex);
    return *log_path_slot;
}

std::error_code rename_or_copy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec != std::errc::cross_device_link) return ec;
    log_line("Umbenennen nicht möglich ({}), kopiert: {}", ec.message(), to.string());
    ec.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return ec;
    fs::remove(from, ec);
    return ec;
}

LogRotation rotate_log(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size <= kRotateAbove) return LogRotation::kept;
    fs::path older = path;
    older.replace_extension("log.1");
    if (!rename_or_copy(path, older)) {
        // The lines moved aside are as private as the log they came from.
        const UniqueFd moved(::open(older.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (moved) tighten_log_mode(moved.get());
        return LogRotation::moved;
    }
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd) return LogRotation::kept;
    int rc;
    do {
        rc = ::ftruncate(fd.get(), 0);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? LogRotation::emptied : LogRotation::kept;
}

void append_early_lines_to_log(std::string_view mark) {
    const std::string early = take_early_lines();
    if (early.empty()) return;
    const std::optional<fs::path> path = existing_log_path();
    if (!path) return;
    // Never created here: a log file is the running program's to set up.
    const UniqueFd fd(::open(path->c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (!fd || same_file(fd.get(), STDERR_FILENO)) return;
    std::string marked;
    for (std::string_view rest = early; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::size_t length = end == std::string_view::npos ? rest.size() : end + 1;
        marked.append(mark).append(": ").append(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    // One O_APPEND write: the running instance's lines never land inside these.
    write_all(fd.get(), marked);
}

void set_up_log_file() {
    if (::isatty(STDERR_FILENO)) {
        static_cast<void>(take_early_lines());  // the terminal showed them
        return;
    }
    std::optional<fs::path> candidates[] = {log_file_location(), default_log_path()};
    UniqueFd fd;
    fs::path opened;
    for (const auto& candidate : candidates) {
        if (!candidate) continue;
        std::error_code ec;
        fs::create_directories(candidate->parent_path(), ec);
        rotate_log(*candidate);
        fd = open_for_append(*candidate);
        if (fd) {
            tighten_log_mode(fd.get());
            opened = *candidate;
            break;
        }
    }
    std::string early = take_early_lines();
    if (!fd) return;
    // One write for the banner and the kept lines: the start waits for no more disk work. A
    // program restarted by its predecessor has written them there already.
    std::string opening = started_banner(now_seconds());
    if (!same_file(fd.get(), STDERR_FILENO)) opening += early;
    write_all(fd.get(), opening);
    std::call_once(streams_once, write_stream_lines_whole);
    redirect_std_streams(std::move(fd));
    {
        std::lock_guard lock(path_mutex);
        if (!*log_path_slot) *log_path_slot = opened;
    }
    std::call_once(writer_once, [] {
        start_log_writer(main_log_queue(), "log",
                         [](std::string_view batch) {
                             reopen_gone_log();
                             write_stderr(batch);
                         },
                         rotation_check);
    });
}

}  // namespace kvn
