/*
 * Crashes child processes on purpose and checks what they leave behind: a marker file in the
 * report folder, with a ten-byte line once a signal was captured. The fixture plays two runs in
 * turn: crash() arms the capture and dies, next_start() takes over the marker in a second child
 * and posts the report to a local HTTPS site. Both children work in one folder, which is how the
 * first run tells the next. The tests without the fixture look at the line's format, the handler
 * installed before the capture and the ownership of the marker's descriptor.
 */
#include "report/crash_capture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>

#include "envelope_check.h"
#include "https_site.h"
#include "report/crash_report.h"
#include "report/panic_report.h"
#include "report/report_scrub.h"
#include "report/report_send.h"
#include "report/running_marker.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::run_in_child;
using test::TempDir;
using test::write_file;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer can bring its own handlers for fatal signals and then picks the child's exit
// code itself, so the checks guarded by this flag hold only without it. The marker texts are
// compared in both builds.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// Lowers the hard limit too, which an unprivileged process cannot raise again, so it is called
// inside the children and not in the test process.
void no_core_files() {
    struct rlimit none {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

// The page is mapped but may not be read, so the read faults for certain. Reading through a null
// pointer would be undefined behaviour the compiler may drop; volatile keeps this read in the
// program.
void real_segfault() {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    volatile const int* forbidden = static_cast<const int*>(page);
    (void)*forbidden;
}

// The line has a fixed width: "signal=" is seven bytes, then two digits and the newline. Numbers
// outside two digits must not widen it: -3 becomes 00, and 123 keeps its last two digits, 23.
TEST(CrashCapture, MarkerLines) {
    const struct {
        int signal;
        std::string_view line;
    } cases[] = {{SIGSEGV, "signal=11\n"}, {SIGBUS, "signal=07\n"}, {SIGILL, "signal=04\n"},
                 {SIGFPE, "signal=08\n"},  {SIGABRT, "signal=06\n"}, {-3, "signal=00\n"}, {123, "signal=23\n"}};
    for (const auto& c : cases) {
        char line[10];
        crash_marker_line(c.signal, line);
        EXPECT_EQ(std::string_view(line, 10), c.line) << c.signal;
    }
}

// A program that crashes leaves its marker; the next start turns that into a report, which the
// thread "reports" sends to the service, scrubbed of who and where the user is.
class CrashToReport : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site_.running()) << "the local HTTPS site did not start"; }

    // The child's environment: a home folder that names the user.
    int crash(const std::function<void()>& die) {
        // All changes to limits, environment, handlers and stderr stay in the child. The result is
        // 128 plus the signal's number when a signal ended it, 2 when the setup failed and 0 when
        // die() came back.
        return run_in_child([&] {
            no_core_files();
            ::setenv("HOME", "/home/marlene", 1);
            install_panic_report_hook(PanicHookSetup{.config_file = dir_ / "config.toml"});
            if (!set_up_crash_reports(dir_.path(), true)) return 2;
            ::close(STDERR_FILENO);
            die();
            return 0;
        });
    }

    // The next start: reads the marker, stores what it says and sends every report.
    std::vector<test::HttpsSite::Post> next_start() {
        // Parsed in the parent, because a failed expectation inside the child would not reach this
        // test's result; the child can only answer with its exit code.
        const auto endpoint = parse_report_endpoint(site_.report_address(42));
        EXPECT_TRUE(endpoint);
        EXPECT_EQ(run_in_child([&] {
                      ::setenv("HOME", "/home/marlene", 1);
                      // This child is a full run as well: it arms the capture for itself and then
                      // ends normally, so it must not look like a crash to the start after it.
                      auto job = set_up_crash_reports(dir_.path(), true);
                      if (!job) return 2;
                      send_crash_reports(*job, endpoint);
                      return 0;
                  }),
                  0);
        // Holds the posts of all starts so far, not just this one: a later start that sends
        // nothing still returns the earlier report.
        return site_.posts();
    }

    std::string marker() const { return read_file(dir_ / "Fehlerberichte/laeuft.txt"); }

    // Declared before the site, which is built from its path; members are destroyed in reverse, so
    // the site goes before its folder does.
    TempDir dir_{"kvn-crash"};
    test::HttpsSite site_{dir_.path()};
};

TEST_F(CrashToReport, ASegmentationFault) {
    const int rc = crash(real_segfault);
    if (!sanitized) {
        EXPECT_EQ(rc, 128 + SIGSEGV);
    }
    const std::string text = marker();
    EXPECT_TRUE(text.starts_with("version=3.2.8\npid=")) << text;
    EXPECT_TRUE(text.ends_with("\nsignal=11\n")) << text;
    // First and last position agree when the word occurs once. They also agree when it is absent,
    // which the check of the ending has ruled out.
    EXPECT_EQ(text.find("signal="), text.rfind("signal=")) << "one line";

    const auto posts = next_start();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/api/42/envelope/");
    EXPECT_EQ(posts[0].headers.at("x-sentry-auth"), "Sentry sentry_version=7, sentry_key=0123456789abcdef0123456789abcdef, "
                                                    "sentry_client=korvelin/3.2.8");
    EXPECT_EQ(posts[0].headers.at("content-type"), "application/x-sentry-envelope");
    EXPECT_EQ(test::envelope_field(posts[0].body, "exception.values.0.type"), "SIGSEGV");
    EXPECT_EQ(test::envelope_field(posts[0].body, "exception.values.0.value"), "signal 11");
    EXPECT_EQ(test::envelope_field(posts[0].body, "exception.values.0.mechanism.type"), "signal");
    EXPECT_EQ(test::envelope_field(posts[0].body, "tags.thread"), "?");
    EXPECT_EQ(test::envelope_field(posts[0].body, "release"), "korvelin@3.2.8");
    EXPECT_TRUE(list_reports(dir_ / "Fehlerberichte").empty()) << "a sent report is deleted";
    // This run ended normally: the start after it finds nothing.
    EXPECT_EQ(next_start().size(), 1u);
}

TEST_F(CrashToReport, AnAbortAndOtherFatalSignals) {
    const int rc = crash([] { std::abort(); });
    if (!sanitized) {
        EXPECT_EQ(rc, 128 + SIGABRT);
    }
    EXPECT_TRUE(marker().ends_with("\nsignal=06\n")) << marker();
    const auto posts = next_start();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(test::envelope_field(posts[0].body, "exception.values.0.type"), "SIGABRT");

    // A signal raised, not faulted: the handler writes its line and restores the default,
    // which the second delivery meets; it writes no second line.
    for (const auto& [signal, line] : {std::pair{SIGBUS, "signal=07\n"}, {SIGFPE, "signal=08\n"}, {SIGILL, "signal=04\n"}}) {
        // Each crash() is itself a start that takes over the marker of the round before, so the
        // text read below holds this round's line alone.
        const int ended = crash([sig = signal] {
            ::raise(sig);
            ::raise(sig);
        });
        // The sanitizer's own handler, kept as the previous one, ends the child its way.
        if (!sanitized) {
            EXPECT_EQ(ended, 128 + signal);
        }
        const std::string text = marker();
        EXPECT_TRUE(text.ends_with(line)) << text;
        EXPECT_EQ(text.find("signal="), text.rfind("signal=")) << text;
    }
}

// A crash signal sent from outside leaves its line and the program goes on: when the run then
// ends normally it is no crash, and a crash after that end still leaves one line, right after
// the start's lines.
TEST_F(CrashToReport, ARunEndedNormallyAfterASignalIsNoCrash) {
    // The two signals differ, so each meets a handler that has not stood down yet. With one signal
    // twice, the second delivery could meet the default and end the child.
    EXPECT_EQ(crash([&] {
                  ::raise(SIGABRT);
                  forget_captured_signals();
                  ::kill(::getpid(), SIGSEGV);
                  forget_captured_signals();
              }),
              0);
    EXPECT_EQ(marker().find("signal="), std::string::npos) << marker();
    EXPECT_TRUE(next_start().empty());

    const int rc = crash([] {
        ::raise(SIGBUS);
        forget_captured_signals();
        real_segfault();
    });
    if (!sanitized) {
        EXPECT_EQ(rc, 128 + SIGSEGV);
    }
    const std::string text = marker();
    EXPECT_TRUE(text.starts_with("version=3.2.8\npid=")) << text;
    // Cutting a file back and then writing at the old offset leaves zero bytes in between; the new
    // line has to follow the start's lines directly.
    EXPECT_EQ(text.find('\0'), std::string::npos) << "no gap before the line";
    EXPECT_EQ(text.find("signal="), text.size() - 10) << text;
    EXPECT_TRUE(text.ends_with("\nsignal=11\n")) << text;
    const auto posts = next_start();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(test::envelope_field(posts[0].body, "exception.values.0.type"), "SIGSEGV");
}

// A run that captured nothing leaves the marker as it is: a start taking over from it may have
// written its own already.
TEST_F(CrashToReport, ANormalEndKeepsAMarkerWrittenAnew) {
    const std::string successor = "version=3.2.8\npid=7\nstart=1\n";
    EXPECT_EQ(crash([&] {
                  write_file(dir_ / "Fehlerberichte/laeuft.txt", successor);
                  forget_captured_signals();
              }),
              0);
    EXPECT_EQ(marker(), successor);
}

[[noreturn]] void throw_state_error(const std::string& message) {
    throw std::runtime_error(message);
}

TEST_F(CrashToReport, AnUncaughtExceptionIsReportedOnceAndScrubbed) {
    const std::string host = scrub_host_name().value_or("nohostname");
    const std::string message = "bad state in /home/marlene/Bilder/urlaub.png for marlene on " + host +
                                ", mail mk@example.org";
    // Thrown where nothing catches it: std::terminate runs.
    const auto die = [&]() noexcept { throw_state_error(message); };
    EXPECT_EQ(crash(die), 128 + SIGABRT);
    // The hook has already stored a report of the exception. A signal line on top would give the
    // next start a second crash to report.
    EXPECT_EQ(marker().find("signal="), std::string::npos) << "the abort after the report leaves no second trace";
    const auto posts = next_start();
    ASSERT_EQ(posts.size(), 1u);
    const std::string value = test::envelope_field(posts[0].body, "exception.values.0.value");
    EXPECT_EQ(value, "bad state in ~/Bilder/urlaub.png for <user> on " +
                         std::string(scrub_host_name() ? "<pc>" : "nohostname") + ", mail <mail>");
    // Searches the whole envelope, since a name or path could also slip in through a field other
    // than the message.
    for (const std::string& secret : {std::string("/home/marlene"), std::string("marlene"), std::string("example.org")}) {
        EXPECT_EQ(posts[0].body.find(secret), std::string::npos) << secret;
    }
    EXPECT_EQ(test::envelope_field(posts[0].body, "tags.thread"), "main");
}

TEST(CrashCapture, ThePreviousHandlerRunsAfterTheLine) {
    TempDir dir;
    const fs::path own = dir / "own";
    const int rc = run_in_child([&] {
        no_core_files();
        // Static, because a lambda used as a signal handler cannot capture anything.
        static std::string own_path = own.string();
        struct sigaction action {};
        action.sa_handler = [](int) {
            const int fd = ::open(own_path.c_str(), O_WRONLY | O_CREAT, 0600);
            ::close(fd);
            ::_exit(7);
        };
        ::sigaction(SIGSEGV, &action, nullptr);
        // Runs after sigaction, so that the capture finds the test's handler in place and can pass
        // the signal on to it. Exit code 7 proves that it did.
        if (!set_up_crash_reports(dir.path(), true)) return 2;
        real_segfault();
        return 3;
    });
    EXPECT_EQ(rc, 7);
    EXPECT_TRUE(fs::exists(own));
    EXPECT_TRUE(read_file(dir / "Fehlerberichte/laeuft.txt").ends_with("signal=11\n"));
}

TEST(CrashCapture, ArmingAgainTakesTheNewMarkerOnly) {
    TempDir dir;
    const int rc = run_in_child([&] {
        no_core_files();
        const int first = ::open((dir / "first").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int second = ::open((dir / "second").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // Arming takes over the descriptor: the second call must close the first one, which fcntl
        // then reports as invalid.
        arm_crash_capture(first);
        arm_crash_capture(second);
        if (::fcntl(first, F_GETFD) != -1) return 2;  // closed
        ::raise(SIGSEGV);
        ::raise(SIGSEGV);
        return 3;
    });
    if (!sanitized) {
        EXPECT_EQ(rc, 128 + SIGSEGV);
    }
    EXPECT_EQ(read_file(dir / "first"), "");
    EXPECT_EQ(read_file(dir / "second"), "signal=11\n");
}

}  // namespace
}  // namespace kvn
