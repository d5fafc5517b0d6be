#include "report/crash_capture.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <mutex>

namespace kvn {

namespace {

// Read by the handler with one plain load: a descriptor, or -1 for none.
std::atomic<int> crash_marker_fd{-1};
// Where the start's lines of the armed marker end: the captured lines follow.
std::atomic<off_t> marker_lines_end{-1};
// Set by the handler once it wrote a line; a run that captured nothing leaves the file alone,
// which a start taking over from this one may already have written anew.
std::atomic<bool> line_written{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int watched_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t watched_count = sizeof watched_signals / sizeof watched_signals[0];

// Built once before it becomes visible, never changed afterwards.
struct SavedAction {
    int signal_number;
    struct sigaction action;
};
SavedAction saved_actions[watched_count];
std::size_t saved_count = 0;
std::atomic<bool> table_ready{false};
std::once_flag install_once;

alignas(16) char alternate_stack[64 * 1024];

void crash_signal_handler(int signal_number, siginfo_t*, void*) {
    const int fd = crash_marker_fd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        char line[10];
        crash_marker_line(signal_number, line);
        [[maybe_unused]] const ssize_t written = ::write(fd, line, sizeof line);
        line_written.store(true, std::memory_order_relaxed);
    }
    struct sigaction restore {};
    restore.sa_handler = SIG_DFL;
    sigemptyset(&restore.sa_mask);
    if (table_ready.load()) {
        for (std::size_t i = 0; i < saved_count; ++i) {
            if (saved_actions[i].signal_number == signal_number) restore = saved_actions[i].action;
        }
    }
    ::sigaction(signal_number, &restore, nullptr);
}

void install_crash_signal_handlers() {
    // The arming thread's stack may be the one that overflowed.
    stack_t stack {};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    ::sigaltstack(&stack, nullptr);
    for (const int signal_number : watched_signals) {
        struct sigaction action {};
        action.sa_sigaction = crash_signal_handler;
        action.sa_flags = SA_ONSTACK | SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        struct sigaction old {};
        if (::sigaction(signal_number, &action, &old) == 0) saved_actions[saved_count++] = {signal_number, old};
    }
    table_ready.store(true);
}

}  // namespace

void crash_marker_line(int signal_number, char (&line)[10]) noexcept {
    constexpr char lead[] = "signal=";
    for (std::size_t i = 0; i < 7; ++i) line[i] = lead[i];
    const int tens = (signal_number / 10) % 10;
    const int ones = signal_number % 10;
    line[7] = static_cast<char>('0' + (tens < 0 ? 0 : tens));
    line[8] = static_cast<char>('0' + (ones < 0 ? 0 : ones));
    line[9] = '\n';
}

void arm_crash_capture(int marker_fd) {
    marker_lines_end.store(marker_fd >= 0 ? ::lseek(marker_fd, 0, SEEK_CUR) : -1);
    line_written.store(false);
    const int old = crash_marker_fd.exchange(marker_fd);
    if (old >= 0 && old != marker_fd) ::close(old);
    std::call_once(install_once, install_crash_signal_handlers);
}

void forget_captured_signals() noexcept {
    const int fd = crash_marker_fd.load();
    const off_t end = marker_lines_end.load();
    if (fd < 0 || end < 0 || !line_written.exchange(false)) return;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size <= end) return;
    if (::ftruncate(fd, end) == 0) ::lseek(fd, end, SEEK_SET);
}

void drop_crash_marker() noexcept {
    crash_marker_fd.store(-1);
}

}  // namespace kvn
