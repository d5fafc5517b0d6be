#include "report/panic_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>

#include "lib/thread.h"
#include "log/log.h"
#include "report/crash_report.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::read_file;
using kvn::test::run_in_child;
using kvn::test::TempDir;
using kvn::test::write_file;
using namespace std::chrono_literals;

constexpr int aborted = 128 + SIGABRT;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

std::vector<fs::path> reports_in(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        if (item.path().extension() == ".json") out.push_back(item.path());
    }
    return out;
}

// Checks the report with python's json module and prints the field asked for.
std::string json_field(const fs::path& file, const std::string& field) {
    TempDir dir("kvn-json");
    std::string command = "/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]], end=\"\")' '" +
                          file.string() + "' '" + field + "' > '" + (dir / "out").string() + "' 2>&1";
    if (std::system(command.c_str()) != 0) return "<invalid JSON: " + read_file(dir / "out") + ">";
    return read_file(dir / "out");
}

// In the child: standard error into `file`, the report folder and the hook set up.
void prepare_child(const fs::path& stderr_file, std::optional<fs::path> folder, PanicHookSetup setup = {}) {
    struct rlimit no_core {0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);  // the crashes are meant; no core files
    int fd = ::open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    if (folder) set_crash_report_folder(*folder);
    install_panic_report_hook(std::move(setup));
}

TEST(PanicReport, FatalErrorStoresReportFlushesTheLogAndAborts) {
    TempDir dir;
    fs::path folder = dir / "reports/deeper";
    fs::path marker = dir / "laeuft.txt";
    write_file(marker, "1");
    int rc = run_in_child([&] {
        auto log_file = std::make_shared<std::string>((dir / "Korvelin.log").string());
        start_log_writer(main_log_queue(), "log", [log_file](std::string_view batch) {
            // A slow disk: the hook must wait for this batch.
            std::this_thread::sleep_for(100ms);
            int fd = ::open(log_file->c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            (void)::write(fd, batch.data(), batch.size());
            ::close(fd);
        }, {});
        PanicHookSetup setup;
        setup.remove_running_marker = [marker] { fs::remove(marker); };
        prepare_child(dir / "stderr.txt", folder, std::move(setup));
        log_line("Zeile vor dem Abbruch");
        fatal_error("Zustand kaputt: \"3\"");
        return 0;
    });
    EXPECT_EQ(rc, aborted);
    auto reports = reports_in(folder);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(json_field(reports[0], "exception_type"), "panic");
    EXPECT_EQ(json_field(reports[0], "message"), "Zustand kaputt: \"3\"");
    EXPECT_EQ(json_field(reports[0], "thread"), "main");
    EXPECT_EQ(json_field(reports[0], "version"), "3.2.8");
    EXPECT_EQ(json_field(reports[0], "mechanism"), "panic");
    EXPECT_TRUE(json_field(reports[0], "file").ends_with("panic_report_test.cpp"));
    EXPECT_NE(json_field(reports[0], "line"), "0");
    EXPECT_FALSE(fs::exists(marker)) << "a stored report removes the running marker";
    EXPECT_EQ(read_file(dir / "Korvelin.log"), "Zeile vor dem Abbruch\n");
    std::string err = read_file(dir / "stderr.txt");
    EXPECT_NE(err.find("Abbruch im Thread main bei "), std::string::npos) << err;
    EXPECT_NE(err.find("Zustand kaputt"), std::string::npos) << err;
}

TEST(PanicReport, NamesTheThreadAndTakesTheExceptionText) {
    struct Case {
        const char* what;
        std::function<void()> die;
        std::string thread, message;
    } cases[] = {
        {"named worker",
         [] {
             auto t = start_named_thread("unpack", [] { fatal_error("im Entpacker"); });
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
                 std::terminate();
             }
         },
         "main", "Ausnahme"},
        {"exception leaving a thread", [] { std::thread([] { throw 42; }).join(); }, "ThreadId(", "panic"},
        {"bad bytes", [] { fatal_error("a\xff" "b\n"); }, "main", "a\xef\xbf\xbd" "b\n"},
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
        EXPECT_TRUE(json_field(reports[0], "thread").starts_with(c.thread)) << c.what;
        EXPECT_EQ(json_field(reports[0], "message"), c.message) << c.what;
    }
}

TEST(PanicReport, FatalSignalsWriteAReportAndStillEndTheProcess) {
    struct Case {
        int signal;
        std::function<void()> die;
    } cases[] = {
        {SIGSEGV,
         [] {
             // A real fault, on a page that may not be read.
             void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             volatile const int* forbidden = static_cast<const int*>(page);
             (void)*forbidden;
         }},
        {SIGBUS, [] { ::raise(SIGBUS); }},
        {SIGABRT, [] { std::abort(); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        int rc = run_in_child([&] {
            prepare_child(dir / "stderr.txt", dir / "reports");
            c.die();
            return 0;
        });
        if (sanitized && c.signal != SIGABRT) {
            EXPECT_NE(rc, 0) << "the sanitizer's own handler, kept as the previous one, ends the child";
        } else {
            EXPECT_EQ(rc, 128 + c.signal) << strsignal(c.signal);
        }
        auto reports = reports_in(dir / "reports");
        ASSERT_EQ(reports.size(), 1u) << strsignal(c.signal);
        EXPECT_EQ(json_field(reports[0], "message"), std::string("Signal SIG") + sigabbrev_np(c.signal));
        EXPECT_EQ(json_field(reports[0], "thread"), "main");
        EXPECT_NE(read_file(dir / "stderr.txt").find("Abbruch im Thread main: Signal"), std::string::npos);
    }
}

TEST(PanicReport, AtMostTenReportsAreKept) {
    TempDir dir;
    for (int i = 0; i < 12; ++i) {
        PanicReport report;
        report.message = "Nummer " + std::to_string(i);
        EXPECT_FALSE(store_crash_report(dir / "reports", report)) << i;
    }
    EXPECT_EQ(reports_in(dir / "reports").size(), max_stored_reports);

    // The same limit holds on the way out of a crashing process.
    int rc = run_in_child([&] {
        prepare_child(dir / "stderr.txt", dir / "reports");
        fatal_error("noch einer");
        return 0;
    });
    EXPECT_EQ(rc, aborted);
    EXPECT_EQ(reports_in(dir / "reports").size(), max_stored_reports);
    for (const auto& item : fs::directory_iterator(dir / "reports")) {
        EXPECT_FALSE(item.path().filename().string().starts_with(".")) << "no temporary file is left";
    }
}

TEST(PanicReport, UnwritableFolderLogsOnceAndKeepsTheMarker) {
    TempDir dir;
    write_file(dir / "blocker", "a file where the folder's parent should be");
    fs::path marker = dir / "laeuft.txt";
    write_file(marker, "1");
    int rc = run_in_child([&] {
        PanicHookSetup setup;
        setup.remove_running_marker = [marker] { fs::remove(marker); };
        prepare_child(dir / "stderr.txt", dir / "blocker/reports", std::move(setup));
        fatal_error("egal");
        return 0;
    });
    EXPECT_EQ(rc, aborted);
    std::string err = read_file(dir / "stderr.txt");
    int lines = 0;
    for (auto at = err.find("Fehlerbericht nicht gespeichert: "); at != std::string::npos;
         at = err.find("Fehlerbericht nicht gespeichert: ", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1) << err;
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_NE(err.find("Abbruch im Thread main"), std::string::npos) << "the default message still follows";
}

TEST(PanicReport, FolderBeforeStartUpDecided) {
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
            if (c.recorded) set_crash_report_folder(*c.recorded);
            PanicHookSetup setup;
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
    int rc = run_in_child([] {
        if (crash_report_folder() != nullptr) return 1;
        if (!set_crash_report_folder(fs::path("/a"))) return 2;
        if (set_crash_report_folder(std::nullopt)) return 3;
        const auto* value = crash_report_folder();
        return value && *value == fs::path("/a") ? 0 : 4;
    });
    EXPECT_EQ(rc, 0);
}

}  // namespace
}  // namespace kvn
