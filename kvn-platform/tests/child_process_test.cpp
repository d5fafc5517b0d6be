#include "base/child_process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

int exit_code(const IoResult<int>& status) {
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

ChildCommand shell(const std::string& script) {
    ChildCommand command;
    command.program = "/bin/sh";
    command.args = {"-c", script};
    return command;
}

// A child gets its folder, the null device, no descriptor of ours beyond the standard three,
// default signal handling and a session of its own.
TEST(SpawnChild, StartsAProgramOfItsOwn) {
    test::TempDir dir("kvn-spawn");
    const int leaked = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
    ASSERT_GE(leaked, 3);
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old{};
    ::sigaction(SIGINT, &ignore, &old);

    auto command = shell(
        "pwd -P > out; "
        "ls /proc/$$/fd > fds; "
        "readlink /proc/$$/fd/0 > stdin; "
        "cut -d' ' -f6 /proc/$$/stat > sid; "
        "echo $$ > pid; "
        "kill -INT $$; echo survived > survived");
    command.working_dir = dir.path();
    auto status = run_and_wait(command);
    ::sigaction(SIGINT, &old, nullptr);
    ::close(leaked);

    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << "the child inherited an ignored signal";
    EXPECT_FALSE(fs::exists(dir / "survived"));
    EXPECT_EQ(test::read_file(dir / "out"), fs::canonical(dir.path()).native() + "\n");
    EXPECT_EQ(test::read_file(dir / "stdin"), "/dev/null\n");
    for (const auto& fd : test::split_lines(test::read_file(dir / "fds"))) {
        // The shell's own descriptors are at 10 and above; ours would be low numbers.
        EXPECT_TRUE(fd == "0" || fd == "1" || fd == "2" || std::stoi(fd) >= 10) << "descriptor " << fd;
    }
    EXPECT_EQ(test::read_file(dir / "sid"), test::read_file(dir / "pid"));
}

// A handed descriptor, close-on-exec as all of ours, is the child's descriptor 3; still nothing
// else of ours goes along.
TEST(SpawnChild, HandsOneDescriptorAsThree) {
    test::TempDir dir("kvn-spawn");
    const fs::path handed_file = dir / "handed";
    std::ofstream(handed_file) << "x";
    const int opened = ::open(handed_file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    const int handed = ::fcntl(opened, F_DUPFD_CLOEXEC, 10);
    ::close(opened);
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 3);

    auto command = shell("readlink /proc/$$/fd/3 > three; ls /proc/$$/fd > fds");
    command.working_dir = dir.path();
    command.handed_fd = handed;
    auto status = run_and_wait(command);
    ::close(leaked);
    ::close(handed);

    ASSERT_EQ(exit_code(status), 0);
    EXPECT_EQ(test::read_file(dir / "three"), fs::canonical(handed_file).native() + "\n");
    for (const auto& fd : test::split_lines(test::read_file(dir / "fds"))) {
        EXPECT_TRUE(fd == "0" || fd == "1" || fd == "2" || fd == "3" || std::stoi(fd) >= 10) << "descriptor " << fd;
    }
}

TEST(SpawnChild, MissingProgramIsAnError) {
    ChildCommand command;
    command.program = "kvn-no-such-program";
    auto pid = spawn_child(command);
    ASSERT_FALSE(pid.has_value());
    EXPECT_EQ(pid.error().kind, IoErrorKind::not_found);
    EXPECT_FALSE(spawn_and_reap(command).has_value());
    EXPECT_EQ(exit_code(run_and_wait(shell("exit 3"))), 3);
}

// A script without a "#!" line runs in the shell with its arguments, by path, relative to the
// working folder and by name on PATH; bytes no shell reads stay a start error.
TEST(SpawnChild, ScriptWithoutInterpreterLineRunsInTheShell) {
    test::TempDir dir("kvn-spawn");
    const fs::path script = dir / "plain";
    std::ofstream(script) << "printf '%s|' \"$@\" > \"$(dirname \"$0\")/out\"\n";
    std::ofstream(dir / "foreign") << std::string("\177ELF\2\1\1\0\0\0", 10);
    fs::permissions(script, fs::perms::owner_all);
    fs::permissions(dir / "foreign", fs::perms::owner_all);
    test::ScopedEnv path("PATH", dir.path().native() + ":/usr/bin:/bin");

    for (const std::string program : {script.native(), std::string("./plain"), std::string("plain")}) {
        SCOPED_TRACE(program);
        fs::remove(dir / "out");
        ChildCommand command;
        command.program = program;
        command.args = {"a b", "-x"};
        command.working_dir = dir.path();
        EXPECT_EQ(exit_code(run_and_wait(command)), 0);
        EXPECT_EQ(test::read_file(dir / "out"), "a b|-x|");
    }
    ChildCommand foreign;
    foreign.program = (dir / "foreign").native();
    auto pid = spawn_child(foreign);
    ASSERT_FALSE(pid.has_value());
    EXPECT_EQ(pid.error().os_error, ENOEXEC);
}

// A value this process set for itself only: its children get the one from before, or none;
// the rest of the environment passes unchanged.
TEST(SpawnChild, ChildrenGetValuesOfOursOnlyAsTheyWereBefore) {
    test::TempDir dir("kvn-spawn-env");
    test::ScopedEnv own("KVN_TEST_OURS", "ours");
    test::ScopedEnv gone("KVN_TEST_GONE", "ours");
    test::ScopedEnv kept("KVN_TEST_KEPT", "kept");
    keep_from_children("KVN_TEST_OURS", "before");
    keep_from_children("KVN_TEST_GONE", std::nullopt);
    auto command = shell("printf '%s|%s|%s|%s' \"$KVN_TEST_OURS\" \"${KVN_TEST_GONE-unset}\" \"$KVN_TEST_KEPT\" "
                         "\"$(env | grep -c '^KVN_TEST_OURS=')\" > env");
    command.working_dir = dir.path();
    EXPECT_EQ(exit_code(run_and_wait(command)), 0);
    EXPECT_EQ(test::read_file(dir / "env"), "before|unset|kept|1");
}

bool reap_thread_running() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        if (test::read_file(task.path() / "comm") == "reap\n") return true;
    }
    return false;
}

// The child is waited for on a thread "reap", never by the caller.
TEST(ReapChildren, AThreadReapsTheChild) {
    auto pid = spawn_child(shell("exec sleep 600"));
    ASSERT_TRUE(pid.has_value());
    reap_children({*pid});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!reap_thread_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(reap_thread_running());
    ASSERT_EQ(::kill(*pid, SIGKILL), 0);
    // WNOWAIT looks without reaping: once the thread has reaped it, the child is gone.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(*pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    errno = 0;
    EXPECT_EQ(::waitid(P_PID, static_cast<id_t>(*pid), &info, WEXITED | WNOHANG | WNOWAIT), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace kvn
