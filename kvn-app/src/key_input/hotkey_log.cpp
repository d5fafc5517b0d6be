#include "key_input/hotkey_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

#include "lib/thread.h"
#include "lib/unique_fd.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> trace_switch{false};

// Never destroyed: the detached writer still waits on it while the process exits, and
// destroying a condition variable with a waiter blocks the exit for good.
LogQueue& hotkey_queue() {
    static LogQueue* const queue = new LogQueue;
    return *queue;
}

std::chrono::steady_clock::time_point trace_origin() {
    static const auto origin = std::chrono::steady_clock::now();
    return origin;
}

void write_log_bytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Lines of one burst of events go out in one write.
constexpr auto burst_pause = std::chrono::milliseconds(100);

void hotkey_writer() {
    LogQueue& queue = hotkey_queue();
    for (;;) {
        {
            std::unique_lock lock(queue.mutex);
            queue.wake_cv.wait(lock, [&] { return !queue.buffer.empty() || queue.dropped > 0; });
        }
        std::this_thread::sleep_for(burst_pause);
        std::string batch;
        std::uint64_t dropped = 0;
        {
            std::lock_guard lock(queue.mutex);
            batch.swap(queue.buffer);
            dropped = queue.dropped;
            queue.dropped = 0;
            queue.busy = true;
        }
        if (dropped > 0) {
            batch += hotkey_trace_line(hotkey_trace_ms(), "Protokoll",
                                       fmt::format("{} Zeilen verworfen, Datei zu langsam", dropped));
        }
        if (remembered_log_path()) {
            hotkey_file_writer(batch);
        } else {
            while (!batch.empty() && std::string_view(" \t\n\f\r").find(batch.back()) != std::string_view::npos) {
                batch.pop_back();
            }
            log_message(batch);
        }
        {
            std::lock_guard lock(queue.mutex);
            queue.busy = false;
        }
        queue.written.notify_all();
    }
}

}  // namespace

void set_hotkey_trace(bool on) {
    if (on) start_hotkey_log();
    trace_switch.store(on, std::memory_order_relaxed);
}

bool hotkey_trace_on() {
    return trace_switch.load(std::memory_order_relaxed);
}

double hotkey_trace_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - trace_origin()).count();
}

void start_hotkey_log() {
    static std::once_flag once;
    std::call_once(once, [] {
        static_cast<void>(trace_origin());
        auto thread = start_named_thread("hotkey-log", hotkey_writer);
        if (!thread) return;
        {
            std::lock_guard lock(hotkey_queue().mutex);
            hotkey_queue().writer = thread->get_id();
        }
        thread->detach();
    });
}

std::string hotkey_trace_line(double ms, std::string_view source, std::string_view text) {
    return fmt::format("[hotkey {:11.1f}] {}: {}\n", ms, source, text);
}

void hotkey_log_message(std::string_view source, std::string_view text) {
    if (!hotkey_trace_on()) return;
    std::string line = hotkey_trace_line(hotkey_trace_ms(), source, text);
    line.pop_back();  // the queue adds the line feed
    log_queue_push(hotkey_queue(), line);
}

fs::path hotkey_log_path(const fs::path& log_path) {
    fs::path path = log_path;
    return path.replace_extension("hotkey.log");
}

void hotkey_file_writer(std::string_view batch) {
    const auto log_path = remembered_log_path();
    if (!log_path) return;
    const fs::path path = hotkey_log_path(*log_path);
    static_cast<void>(rotate_log(path));
    // Key events tell what the user typed: for the user's eyes only.
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) return;
    static bool first_batch = true;
    if (first_batch) {
        first_batch = false;
        write_log_bytes(fd.get(), started_banner(static_cast<std::int64_t>(std::time(nullptr))));
    }
    write_log_bytes(fd.get(), batch);
}

void flush_hotkey_log(std::chrono::steady_clock::time_point deadline) {
    flush_log_queue(hotkey_queue(), deadline);
}

}  // namespace kvn
