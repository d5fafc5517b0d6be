/*
 * Crashes child processes on purpose and checks from the parent what the panic hook left behind:
 * the exit status, the stored envelope, the log file and standard error. The deaths run inside
 * run_in_child, because an abort ends the whole process and the report folder can be set just once
 * per process. Parent and child share nothing but the files in a TempDir, so the parent's checks
 * read those files after the child is gone. In the child, prepare_child has to run before the
 * crash, since it redirects standard error, records the folder and installs the hook.
 */
#include "report/panic_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>

#include "lib/thread.h"
#include "log/log.h"
#include "report/crash_report.h"
#include "envelope_check.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::read_file;
using kvn::test::run_in_child;
using kvn::test::TempDir;
using kvn::test::write_file;
using namespace std::chrono_literals;

// A child killed by a signal is expected to show up as 128 plus the signal number, as shells
// report it; with SIGABRT being 6 on Linux this is 134.
constexpr int aborted = 128 + SIGABRT;


std::vector<fs::path> reports_in(const fs::path& folder) {
    return list_reports(folder);
}

// The path is dotted, with numbers as array indices: "exception.values.0.type" is the type of the
// first exception. Values come back as text, so a line number compares with "0" and a whole object
// with its JSON text.
std::string field(const fs::path& report, const std::string& path) {
    return test::envelope_field(read_file(report), path);
}

// In the child: standard error into `file`, the report folder and the hook set up.
void prepare_child(const fs::path& stderr_file, std::optional<fs::path> folder, PanicHookSetup setup = {}) {
    struct rlimit no_core {0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);  // the crashes are meant; no core files
    // After dup2 the file stays open as descriptor 2, so closing the first descriptor loses
    // nothing. Whatever the child prints while dying lands in the file.
    int fd = ::open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    // With no folder given, the process state stays as it was. FolderBeforeStartUpDecided relies
    // on this to test a crash before the folder is decided.
    if (folder) set_crash_report_folder(*folder);
    install_panic_report_hook(std::move(setup));
}

TEST(PanicReport, FatalErrorStoresReportFlushesTheLogAndAborts) {
    TempDir dir;
    fs::path folder = dir / "reports/deeper";
    int rc = run_in_child([&] {
        // The callback holds the path through its own shared pointer, so the name stays valid for
        // as long as the log writer keeps the callback.
        auto log_file = std::make_shared<std::string>((dir / "Korvelin.log").string());
        start_log_writer(main_log_queue(), "log", [log_file](std::string_view batch) {
            // A slow disk: the hook must wait for this batch.
            std::this_thread::sleep_for(100ms);
            int fd = ::open(log_file->c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            (void)::write(fd, batch.data(), batch.size());
            ::close(fd);
        }, {});
        prepare_child(dir / "stderr.txt", folder);
        // The writer needs at least 100 ms before this line reaches the file. The parent finds it
        // there only if the dying process waits for the writer.
        log_line("Zeile vor dem Abbruch");
        fatal_error("Zustand kaputt: \"3\"");
        // Reached only if fatal_error returned; the child's status would then be 0 and the
        // comparison with `aborted` would fail.
        return 0;
    });
    EXPECT_EQ(rc, aborted);
    auto reports = reports_in(folder);
    // An assertion rather than an expectation, because the checks below index reports[0].
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(field(reports[0], "exception.values.0.type"), "panic");
    EXPECT_EQ(field(reports[0], "exception.values.0.value"), "Zustand kaputt: \"3\"");
    EXPECT_EQ(field(reports[0], "exception.values.0.mechanism"), R"({"type": "panic", "handled": false})");
    EXPECT_EQ(field(reports[0], "tags.thread"), "main");
    EXPECT_EQ(field(reports[0], "release"), "korvelin@3.2.8");
    EXPECT_EQ(field(reports[0], "level"), "fatal");
    const std::string frame = "exception.values.0.stacktrace.frames.0.";
    // Only the end of the path is compared, since what stands before it depends on how the build
    // names its source files. The frame must point at the call in this file, not into the library
    // that implements fatal_error.
    EXPECT_TRUE(field(reports[0], frame + "filename").ends_with("kvn-core/tests/panic_report_test.cpp"));
    EXPECT_NE(field(reports[0], frame + "lineno"), "0");
    EXPECT_EQ(field(reports[0], frame + "in_app"), "true");
    EXPECT_EQ(read_file(dir / "Korvelin.log"), "Zeile vor dem Abbruch\n");
    std::string err = read_file(dir / "stderr.txt");
    EXPECT_NE(err.find("Abbruch im Thread main bei "), std::string::npos) << err;
    EXPECT_NE(err.find("Zustand kaputt"), std::string::npos) << err;
}

TEST(PanicReport, NamesTheThreadAndTakesTheExceptionText) {
    // Each case dies in its own way and names the thread and text the report must carry. `throw
    // 42` has no text, so the message falls back to "panic", as it does for an empty message. The
    // byte FF is not UTF-8 and is stored as U+FFFD, the bytes EF BF BD; its literal is split
    // because the following "b" would otherwise count as a hex digit.
    struct Case {
        const char* what;
        std::function<void()> die;
        std::string thread, message;
    } cases[] = {
        {"named worker",
         [] {
             auto t = start_named_thread("unpack", [] { fatal_error("im Entpacker"); });
             // The join does not return: the abort in the worker ends the whole process, so the
             // report has to name "unpack", not the waiting main thread.
             t->join();
         },
         "unpack", "im Entpacker"},
        {"unnamed worker",
         [] {
             std::thread([] { fatal_error("namenlos"); }).join();
         },
         "ThreadId(", "namenlos"},
        {"uncaught exception",
         [] {
             try {
                 throw std::runtime_error("Ausnahme");
             } catch (...) {
                 // Called inside the handler, where the exception is still the current one, so its
                 // text can still be fetched.
                 std::terminate();
             }
         },
         "main", "Ausnahme"},
        {"exception leaving a thread", [] { std::thread([] { throw 42; }).join(); }, "ThreadId(", "panic"},
        {"bad bytes", [] { fatal_error("a\xff" "b\n"); }, "main", "a\xef\xbf\xbd" "b\n"},
        {"empty message", [] { fatal_error(""); }, "main", "panic"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        int rc = run_in_child([&] {
            prepare_child(dir / "stderr.txt", dir / "reports");
            c.die();
            return 0;
        });
        EXPECT_EQ(rc, aborted) << c.what;
        auto reports = reports_in(dir / "reports");
        ASSERT_EQ(reports.size(), 1u) << c.what;
        // A prefix test, because an unnamed thread appears as "ThreadId(" followed by a number
        // that is not known beforehand.
        EXPECT_TRUE(field(reports[0], "tags.thread").starts_with(c.thread)) << c.what;
        EXPECT_EQ(field(reports[0], "exception.values.0.value"), c.message) << c.what;
    }
}

TEST(PanicReport, AtMostTenReportsAreKept) {
    TempDir dir;
    for (int i = 0; i < 12; ++i) {
        CrashInfo report;
        report.value = "Nummer " + std::to_string(i);
        // The result converts to true on an error, so false means that the report was stored.
        EXPECT_FALSE(store_crash_report(dir / "reports", report)) << i;
    }
    EXPECT_EQ(reports_in(dir / "reports").size(), max_stored_reports);

    // The same limit holds on the way out of a crashing process.
    int rc = run_in_child([&] {
        // The folder is already full here, so storing this report must also remove an older one to
        // keep the count at the limit.
        prepare_child(dir / "stderr.txt", dir / "reports");
        fatal_error("noch einer");
        return 0;
    });
    EXPECT_EQ(rc, aborted);
    EXPECT_EQ(reports_in(dir / "reports").size(), max_stored_reports);
    for (const auto& item : fs::directory_iterator(dir / "reports")) {
        EXPECT_NE(item.path().extension(), ".part") << "no temporary file is left";
    }
}

TEST(PanicReport, UnwritableFolderLogsOnce) {
    TempDir dir;
    // A regular file in the place of a parent folder makes creating "blocker/reports" fail
    // whatever rights the user has, so the test also works as root.
    write_file(dir / "blocker", "a file where the folder's parent should be");
    int rc = run_in_child([&] {
        prepare_child(dir / "stderr.txt", dir / "blocker/reports");
        fatal_error("egal");
        return 0;
    });
    EXPECT_EQ(rc, aborted);
    std::string err = read_file(dir / "stderr.txt");
    int lines = 0;
    // Counts the occurrences by searching on from one byte past the last hit.
    for (auto at = err.find("Fehlerbericht nicht gespeichert: "); at != std::string::npos;
         at = err.find("Fehlerbericht nicht gespeichert: ", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1) << err;
    EXPECT_NE(err.find("Abbruch im Thread main"), std::string::npos) << "the default message still follows";
}

TEST(PanicReport, FolderBeforeStartUpDecided) {
    // The outer optional tells whether start-up recorded a decision, the inner one which folder it
    // chose. An outer value holding an empty inner one means "decided: no reports".
    struct Case {
        const char* what;
        bool create_fallback;
        std::optional<std::optional<fs::path>> recorded;  // nothing: start-up has not decided
        std::size_t in_fallback;
    } cases[] = {
        {"early panic, folder exists", true, std::nullopt, 1},
        {"early panic, no folder", false, std::nullopt, 0},
        {"decided: no reports", true, std::optional<fs::path>(), 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::path fallback = dir / "config/korvelin/Fehlerberichte";
        fs::create_directories(fallback.parent_path());
        if (c.create_fallback) fs::create_directories(fallback);
        int rc = run_in_child([&] {
            // Recorded before the hook is installed; prepare_child gets no folder below and so
            // leaves this decision untouched.
            if (c.recorded) set_crash_report_folder(*c.recorded);
            PanicHookSetup setup;
            // The hook learns only the configuration file's path and must find the folder
            // "Fehlerberichte" beside it by itself.
            setup.config_file = dir / "config/korvelin/config.toml";
            prepare_child(dir / "stderr.txt", std::nullopt, std::move(setup));
            fatal_error("früh");
            return 0;
        });
        EXPECT_EQ(rc, aborted) << c.what;
        EXPECT_EQ(reports_in(fallback).size(), c.in_fallback) << c.what;
        EXPECT_EQ(fs::exists(fallback), c.create_fallback) << c.what << ": never created by the hook";
        EXPECT_NE(read_file(dir / "stderr.txt").find("früh"), std::string::npos) << c.what;
    }
}

TEST(PanicReport, ReportFolderIsSetOnce) {
    // Runs in a child because the folder is process-wide and set once; the other tests must not
    // inherit it. The exit codes 1 to 4 tell which step failed.
    int rc = run_in_child([] {
        if (crash_report_folder() != nullptr) return 1;
        if (!set_crash_report_folder(fs::path("/a"))) return 2;
        // A second call is refused even when it passes no folder, and the first value "/a" must
        // survive it.
        if (set_crash_report_folder(std::nullopt)) return 3;
        const auto* value = crash_report_folder();
        return value && *value == fs::path("/a") ? 0 : 4;
    });
    EXPECT_EQ(rc, 0);
}

}  // namespace
}  // namespace kvn
