#include "report/panic_report.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "io/whole_file.h"
#include "log/log.h"
#include "report/crash_report.h"
#include "report/running_marker.h"

namespace kvn {

namespace {

// Everything below lives for the whole process and is plain memory, so a crash on any
// thread, at any time, can use it; the signal path allocates nothing and takes no lock.
std::atomic<bool> install_started{false};
std::atomic<const PanicHookSetup*> hook{nullptr};
std::atomic<long> panicking_thread{0};
std::terminate_handler previous_terminate = nullptr;
char process_comm[17] = {};
char fallback_folder[PATH_MAX] = {};
alignas(16) char signal_stack[64 * 1024];
char signal_report[16 * 1024];

constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous_actions[sizeof fatal_signals / sizeof fatal_signals[0]];

constexpr std::string_view report_version = KVN_VERSION;

long current_tid() {
    return ::syscall(SYS_gettid);
}

void thread_label(detail::FixedText& out) {
    long tid = current_tid();
    if (tid == ::getpid()) {
        out.add("main");
        return;
    }
    char name[17] = {};
    ::prctl(PR_GET_NAME, name, 0, 0, 0);
    // A thread nobody named carries the process's name.
    if (name[0] != '\0' && std::strcmp(name, process_comm) != 0) {
        out.add(name);
        return;
    }
    out.add("ThreadId(");
    out.add_number(static_cast<std::uint64_t>(tid));
    out.add(")");
}

bool is_existing_folder(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The recorded folder; before start-up decided, an existing "Fehlerberichte" beside the
// configuration file. Null for no reports.
const char* report_folder_path() {
    if (const auto* recorded = crash_report_folder()) return recorded->has_value() ? (*recorded)->c_str() : nullptr;
    if (fallback_folder[0] != '\0' && is_existing_folder(fallback_folder)) return fallback_folder;
    return nullptr;
}

void write_stderr_raw(std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Stores the report and lets the log writers finish: the part every non-signal way of
// dying shares.
void panic_hook(std::string_view message, std::string_view file, std::uint32_t line, std::uint32_t column) {
    long none = 0;
    panicking_thread.compare_exchange_strong(none, current_tid());
    const PanicHookSetup* setup = hook.load();
    if (const char* folder = report_folder_path()) {
        PanicReport report;
        report.message = std::string(message);
        report.thread = panic_thread_name();
        report.file = std::string(file);
        report.line = line;
        report.column = column;
        if (auto error = store_crash_report(folder, report)) {
            log_line("Fehlerbericht nicht gespeichert: {}", error.message());
        } else if (setup && setup->remove_running_marker) {
            setup->remove_running_marker();
        }
    }
    flush_log_queue(main_log_queue(), std::chrono::steady_clock::now() + std::chrono::seconds(5));
}

void on_terminate() {
    std::string message = "panic";
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (const std::string& text) {
            message = text;
        } catch (const char* text) {
            message = text;
        } catch (...) {
        }
    }
    panic_hook(message, "", 0, 0);
    if (previous_terminate) previous_terminate();
    std::abort();
}

const char* signal_text(int sig) {
    switch (sig) {
        case SIGSEGV: return "Signal SIGSEGV";
        case SIGBUS: return "Signal SIGBUS";
        case SIGFPE: return "Signal SIGFPE";
        case SIGILL: return "Signal SIGILL";
        case SIGABRT: return "Signal SIGABRT";
        default: return "Signal";
    }
}

void restore_previous_action(int sig) {
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
        if (fatal_signals[i] == sig) ::sigaction(sig, &previous_actions[i], nullptr);
    }
}

void on_fatal_signal(int sig) {
    long me = current_tid();
    long none = 0;
    if (panicking_thread.compare_exchange_strong(none, me)) {
        char thread[48];
        detail::FixedText thread_text{thread, sizeof thread};
        thread_label(thread_text);
        std::string_view thread_name(thread, thread_text.size);
        const char* message = signal_text(sig);

        if (const char* folder = report_folder_path()) {
            detail::FixedText report{signal_report, sizeof signal_report};
            detail::format_report_json(report, {"panic", message, thread_name, report_version, "", 0, 0, "panic"});
            if (int err = detail::store_report_bytes(folder, report.data, report.size)) {
                char line[256];
                detail::FixedText text{line, sizeof line};
                text.add("Fehlerbericht nicht gespeichert: ");
                const char* reason = ::strerrordesc_np(err);
                text.add(reason ? reason : "?");
                text.add("\n");
                write_stderr_raw(std::string_view(line, text.size));
            }
        }
        // The next start reads this from the running marker and knows the run crashed.
        append_signal_to_running_marker(sig);
        char line[128];
        detail::FixedText text{line, sizeof line};
        text.add("Abbruch im Thread ");
        text.add(thread_name);
        text.add(": ");
        text.add(message);
        text.add("\n");
        write_stderr_raw(std::string_view(line, text.size));
    } else if (panicking_thread.load() != me) {
        // Another thread is writing its report and will end the process; give it time.
        struct timespec pause {0, 100'000'000};
        for (int i = 0; i < 100; ++i) ::nanosleep(&pause, nullptr);
    }
    restore_previous_action(sig);
    ::raise(sig);
}

// Read ahead of any panic: the signal handler compares thread names with it.
void read_process_comm() {
    const auto text = read_whole_file("/proc/self/comm", WholeFileRead{.max_bytes = system_file_max_bytes});
    if (!text) return;
    const std::string_view name = std::string_view(*text).substr(0, text->find('\n'));
    const std::size_t n = std::min(name.size(), sizeof process_comm - 1);
    std::memcpy(process_comm, name.data(), n);
    process_comm[n] = '\0';
}

}  // namespace

std::string panic_thread_name() {
    char buffer[48];
    detail::FixedText text{buffer, sizeof buffer};
    thread_label(text);
    return std::string(buffer, text.size);
}

void install_panic_report_hook(PanicHookSetup setup) {
    if (install_started.exchange(true)) return;
    read_process_comm();
    if (setup.config_file) {
        std::filesystem::path folder = setup.config_file->parent_path();
        if (folder.empty()) folder = ".";
        folder /= "Fehlerberichte";
        if (folder.native().size() < sizeof fallback_folder) {
            std::memcpy(fallback_folder, folder.c_str(), folder.native().size() + 1);
        }
    }
    hook.store(new PanicHookSetup(std::move(setup)));  // leaked: crashes may come until the end
    previous_terminate = std::set_terminate(on_terminate);

    stack_t alternate {};
    alternate.ss_sp = signal_stack;
    alternate.ss_size = sizeof signal_stack;
    ::sigaltstack(&alternate, nullptr);  // a stack overflow of this thread still reports
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
        struct sigaction action {};
        action.sa_handler = on_fatal_signal;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(fatal_signals[i], &action, &previous_actions[i]);
    }
}

void fatal_error(std::string_view message, std::source_location where) {
    if (hook.load()) panic_hook(message, where.file_name(), where.line(), where.column());
    std::string line = "Abbruch im Thread " + panic_thread_name() + " bei " + where.file_name() + ":" +
                       std::to_string(where.line()) + ":" + std::to_string(where.column()) + ": " +
                       std::string(message) + "\n";
    write_stderr(line);
    std::abort();
}

}  // namespace kvn
