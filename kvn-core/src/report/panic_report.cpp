/*
 * Stores a report when the program ends over a broken invariant or an uncaught exception.
 * fatal_error and the terminate handler both go through panic_hook, which stores the report, lets
 * go of the crash marker and drains the log before the abort. install_panic_report_hook prepares
 * the fallback folder and the process name they use, and sets `installed` last.
 */
#include "report/panic_report.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "io/whole_file.h"
#include "log/log.h"
#include "report/crash_capture.h"
#include "report/crash_report.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> install_started{false};
// Set after the plain statics below are filled, so a thread that reads true in fatal_error finds
// them complete.
std::atomic<bool> installed{false};
std::terminate_handler previous_terminate = nullptr;
std::string process_comm;
std::optional<fs::path> fallback_folder;

// The recorded folder; before start-up decided, an existing "Fehlerberichte" beside the
// configuration file. None for no reports.
std::optional<fs::path> report_folder_now() {
    // A recorded decision for no reports is returned as it is and does not lead to the fallback.
    if (const auto* recorded = crash_report_folder()) return *recorded;
    std::error_code error;
    if (fallback_folder && fs::is_directory(*fallback_folder, error)) return fallback_folder;
    return std::nullopt;
}

void panic_hook(std::string_view message, std::optional<CrashLocation> location) {
    if (const auto folder = report_folder_now()) {
        CrashInfo crash;
        crash.value = message.empty() ? std::string("panic") : std::string(message);
        crash.thread = panic_thread_name();
        crash.location = std::move(location);
        // If storing fails the marker is kept, so the abort's signal can still leave its line
        // there for the next start.
        if (auto error = store_crash_report(*folder, crash)) {
            log_line("Fehlerbericht nicht gespeichert: {}", error.message());
        } else {
            // Reported: the abort that follows must not leave a second report for the next start.
            drop_crash_marker();
        }
    }
    flush_log_queue(main_log_queue(), std::chrono::steady_clock::now() + std::chrono::seconds(5));
}

void on_terminate() {
    std::string message = "panic";
    // Null when std::terminate was called without an active exception; the message then stays
    // "panic", as it does for exception types not caught below.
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
    panic_hook(message, std::nullopt);
    if (previous_terminate) previous_terminate();
    // A terminate handler must not return, so this ends the process if the previous one does.
    std::abort();
}

}  // namespace

std::string panic_thread_name() {
    const long tid = ::syscall(SYS_gettid);
    // On Linux the main thread's id equals the process id.
    if (tid == ::getpid()) return "main";
    // The kernel's names take up to 16 bytes with their terminator.
    char name[17] = {};
    ::prctl(PR_GET_NAME, name, 0, 0, 0);
    // A thread nobody named carries the process's name.
    if (name[0] != '\0' && process_comm != name) return name;
    return "ThreadId(" + std::to_string(tid) + ")";
}

void install_panic_report_hook(PanicHookSetup setup) {
    if (install_started.exchange(true)) return;
    if (const auto comm = read_whole_file("/proc/self/comm", WholeFileRead{.max_bytes = system_file_max_bytes})) {
        // The file ends in a line break; left in, it would keep panic_thread_name's comparison
        // from ever matching.
        process_comm = comm->substr(0, comm->find('\n'));
    }
    if (setup.config_file) {
        fs::path folder = setup.config_file->parent_path();
        // A bare "config.toml" has an empty parent and means the current folder.
        if (folder.empty()) folder = ".";
        fallback_folder = folder / "Fehlerberichte";
    }
    previous_terminate = std::set_terminate(on_terminate);
    installed.store(true);
}

void fatal_error(std::string_view message, std::source_location where) {
    if (installed.load()) panic_hook(message, CrashLocation{where.file_name(), where.line(), where.column()});
    std::string line = "Abbruch im Thread " + panic_thread_name() + " bei " + where.file_name() + ":" +
                       std::to_string(where.line()) + ":" + std::to_string(where.column()) + ": " +
                       std::string(message) + "\n";
    write_stderr(line);
    // std::abort does not run the terminate handler, so the report is not stored a second time.
    std::abort();
}

}  // namespace kvn
