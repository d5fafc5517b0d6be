#include "report/running_marker.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
        {"signal=x\nsignal=11\nsignal=06\n", {std::nullopt, std::nullopt, std::nullopt, 11}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_running_marker(c.text), c.run) << c.text;
}

TEST(RunningMarker, ReportsOffRemovesTheFolderWithItsContent) {
    TempDir dir;
    write_file(dir / "Fehlerberichte/laeuft.txt", "version=3.2.8\npid=1\nstart=1\nsignal=11\n");
    write_file(dir / "Fehlerberichte/0123.envelope", "{}");
    const int rc = run_in_child([&] {
        const auto job = set_up_crash_reports(dir.path(), false);
        const auto* folder = crash_report_folder();
        return !job && folder && !folder->has_value() ? 0 : 1;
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

// Root passes over a file's rights; the child that calls this gives that power up for good.
bool drop_file_rights() {
    if (::geteuid() != 0) return true;
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &head, data) != 0) return false;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    return ::syscall(SYS_capset, &head, data) == 0;
}

// A crash is handed on only by a start that replaces the marker holding it, so that no later
// start finds it again.
TEST(RunningMarker, CrashInAMarkerThatStaysIsNotHandedOn) {
    TempDir dir;
    const fs::path folder = dir / "Fehlerberichte";
    const fs::path marker = folder / "laeuft.txt";
    const std::string crashed = "version=3.2.8\npid=12\nstart=5\nsignal=11\n";
    struct Case {
        mode_t folder_mode;
        bool handed_on;
    };
    for (const Case c : {Case{0755, true}, Case{0555, false}}) {
        write_file(marker, crashed);
        ::chmod(marker.c_str(), 0444);
        ::chmod(folder.c_str(), c.folder_mode);
        const int rc = run_in_child([&] {
            if (!drop_file_rights()) return 3;
            if (c.folder_mode == 0555 && ::mkdir((folder / "probe").c_str(), 0700) == 0) return 4;
            const auto job = set_up_crash_reports(dir.path(), true);
            if (!job) return 2;
            return job->previous_signal.has_value() == c.handed_on &&
                           job->previous_version.has_value() == c.handed_on
                       ? 0
                       : 1;
        });
        ::chmod(folder.c_str(), 0755);
        if (rc == 4) GTEST_SKIP() << "a folder's rights hold nobody back here";
        EXPECT_EQ(rc, 0) << "folder mode " << std::oct << c.folder_mode;
        EXPECT_EQ(read_file(marker) == crashed, !c.handed_on) << read_file(marker);
        fs::remove(marker);
    }
}

}  // namespace
}  // namespace kvn
