#include "base/command_output.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <future>

#include "platform_test_support.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> run(std::initializer_list<std::string> args, std::chrono::milliseconds limit = 10s) {
    const std::vector<std::string> list(args);
    return command_output(list, limit);
}

TEST(CommandOutput, AnswersOnlyWhenTheProgramSucceeds) {
    EXPECT_EQ(run({"sh", "-c", "printf 'a\\nb'; echo oops >&2"}), "a\nb");
    EXPECT_EQ(run({"sh", "-c", "echo partial; exit 3"}), std::nullopt);
    EXPECT_EQ(run({"kvn-no-such-program"}), std::nullopt);
    EXPECT_EQ(run({"sh", "-c", "head -c 70000 /dev/zero"}), std::nullopt);  // more than it may print
    EXPECT_EQ(run({"sh", "-c", "read line; echo \"[$line]\""}), "[]\n");    // no input
}

// A program that does not end in time is killed and reaped; the caller goes on.
TEST(CommandOutput, OverrunningProgramsAreKilled) {
    test::TempDir dir;
    const auto pid_file = dir / "pid";
    EXPECT_EQ(run({"sh", "-c", "echo $$ > '" + pid_file.string() + "'; exec sleep 600"}, 1s), std::nullopt);
    // On a very busy machine the shell may not have got as far as writing its id.
    const std::string pid = std::filesystem::exists(pid_file) ? test::read_file(pid_file) : "";
    if (!pid.empty()) {
        EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "still running: " << pid;
    }
    // Closing its output does not end the wait for its exit.
    EXPECT_EQ(run({"sh", "-c", "exec >&-; exec sleep 600"}, 1s), std::nullopt);
}

// The program's end ends what it still waits for (a file dialog): the wait gives nothing.
TEST(CommandOutput, TheProgramsEndEndsAWaitedProgram) {
    auto waiting = std::async(std::launch::async, [] { return run({"sh", "-c", "exec sleep 30"}, 60s); });
    // Until the wait has listed its program an end finds nothing to end: it is asked again
    // until the wait gives up, well before the program's own 30 s.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    do {
        end_waited_commands();
    } while (waiting.wait_for(50ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(waiting.wait_for(0s), std::future_status::ready) << "the waited program was not ended";
    EXPECT_EQ(waiting.get(), std::nullopt);
}

}  // namespace
}  // namespace kvn
