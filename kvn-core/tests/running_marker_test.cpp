#include "report/running_marker.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "report/crash_report.h"
#include "report/panic_report.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::run_in_child;
using test::TempDir;
using test::write_file;

TEST(RunningMarker, TextAndParse) {
    EXPECT_EQ(running_marker_text("3.2.8", 4242, 1'700'000'000), "version=3.2.8\npid=4242\nstart=1700000000\n");
    EXPECT_EQ(running_marker_text("3.2.8", 1, -7), "version=3.2.8\npid=1\nstart=0\n");

    struct Case {
        const char* text;
        PreviousRun run;
    };
    const Case cases[] = {
        {"version=3.2.8\npid=12\nstart=+5\nsignal=11\n", {"3.2.8", 12, 5, 11}},
        {"version=3.2.8\r\npid=12\r\nsignal=06\r\n", {"3.2.8", 12, std::nullopt, 6}},
        {"pid=1a\nstart=-5\nsignal=-3\n", {std::nullopt, std::nullopt, std::nullopt, -3}},
        {"pid=4294967296\nstart=18446744073709551616\nsignal=+\n", {}},
        {"version=a=b\nother=1\nno equals sign\npid=\n", {"a=b", std::nullopt, std::nullopt, std::nullopt}},
        {"pid=7\npid=8", {std::nullopt, 8, std::nullopt, std::nullopt}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_running_marker(c.text), c.run) << c.text;
}

TEST(RunningMarker, CrashLineNamesTheSignal) {
    EXPECT_EQ(previous_crash_line({"3.2.7", 12, 5, 11}), "Absturz von Version 3.2.7 gefunden: SIGSEGV, signal 11");
    EXPECT_EQ(previous_crash_line({"3.2.7", {}, {}, 6}), "Absturz von Version 3.2.7 gefunden: SIGABRT, signal 6");
    EXPECT_EQ(previous_crash_line({"3.2.7", {}, {}, 9}), "Absturz von Version 3.2.7 gefunden: signal, signal 9");
    EXPECT_EQ(previous_crash_line({"3.2.7", 12, 5, std::nullopt}), std::nullopt);
    EXPECT_EQ(previous_crash_line({std::nullopt, 12, 5, 11}), std::nullopt);
}

// Written at start, a signal line added by the crash handler, noticed by the next start.
TEST(RunningMarker, CrashOfOneRunIsNoticedByTheNext) {
    TempDir dir;
    const fs::path folder = dir / "Fehlerberichte";
    const fs::path marker = folder / "laeuft.txt";
    pid_t crashed_pid = 0;
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const int rc = run_in_child([&] {
        install_panic_report_hook({});
        const PreviousRun previous = set_up_crash_reports(dir.path(), true);
        if (previous != PreviousRun{}) return 2;  // nothing ran here before
        const pid_t me = ::getpid();
        [[maybe_unused]] auto n = ::write(pipe_fds[1], &me, sizeof me);
        ::raise(SIGSEGV);
        return 3;
    });
    ASSERT_EQ(::read(pipe_fds[0], &crashed_pid, sizeof crashed_pid), static_cast<ssize_t>(sizeof crashed_pid));
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ASSERT_EQ(rc, 128 + SIGSEGV);
    const std::string text = read_file(marker);
    EXPECT_TRUE(text.starts_with("version=3.2.8\npid=" + std::to_string(crashed_pid) + "\nstart=")) << text;
    EXPECT_TRUE(text.ends_with("\nsignal=11\n")) << text;

    const int next = run_in_child([&] {
        const PreviousRun previous = set_up_crash_reports(dir.path(), true);
        if (previous.pid != static_cast<std::uint32_t>(crashed_pid) || previous.signal != 11) return 2;
        if (previous_crash_line(previous) != "Absturz von Version 3.2.8 gefunden: SIGSEGV, signal 11") return 3;
        // This run's marker replaces the old one and says nothing of a signal.
        const PreviousRun now = parse_running_marker(read_file(marker));
        if (now.pid != static_cast<std::uint32_t>(::getpid()) || now.version != "3.2.8" || !now.start) return 4;
        return now.signal ? 5 : 0;
    });
    EXPECT_EQ(next, 0);
    // A normal end leaves the marker as written: the run after that sees no crash.
    const int third = run_in_child([&] {
        return previous_crash_line(set_up_crash_reports(dir.path(), true)) ? 1 : 0;
    });
    EXPECT_EQ(third, 0);
}

TEST(RunningMarker, ReportsOffRemovesTheFolderWithItsContent) {
    TempDir dir;
    write_file(dir / "Fehlerberichte/laeuft.txt", "version=3.2.8\npid=1\nstart=1\nsignal=11\n");
    write_file(dir / "Fehlerberichte/1-2-3-4.json", "{}");
    const int rc = run_in_child([&] {
        const PreviousRun previous = set_up_crash_reports(dir.path(), false);
        const auto* folder = crash_report_folder();
        return previous == PreviousRun{} && folder && !folder->has_value() ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(fs::exists(dir / "Fehlerberichte"));
}

TEST(RunningMarker, UnwritableMarkerIsLoggedAndTheStartGoesOn) {
    TempDir dir;
    write_file(dir / "Fehlerberichte", "a file where the folder should be");
    const fs::path log = dir / "stderr";
    const int rc = run_in_child([&] {
        std::freopen(log.c_str(), "w", stderr);
        set_up_crash_reports(dir.path(), true);
        std::fflush(stderr);
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(read_file(log).starts_with("Absturzmarke nicht geschrieben: ")) << read_file(log);
}

}  // namespace
}  // namespace kvn
