#include "base/command_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "lib/unique_fd.h"

extern char** environ;

namespace kvn {

namespace {

struct WaitedChildren {
    std::mutex mutex;
    std::vector<pid_t> pids;
};

WaitedChildren& waited_children() {
    static auto* children = new WaitedChildren();  // outlives static destruction: pickers run detached
    return *children;
}

// Taken off the list before it is reaped: a pid reaped could name another process.
void forget_child(pid_t pid) {
    WaitedChildren& children = waited_children();
    std::lock_guard lock(children.mutex);
    std::erase(children.pids, pid);
}

int wait_child(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// Whether the child ended before the deadline; it may have closed its output and go on.
bool ends_by(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        return true;
    const UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!pidfd) return false;
    bool ended = false;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd entry{pidfd.get(), POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        ended = ready > 0;
        break;
    }
    return ended;
}

}  // namespace

std::optional<std::string> command_output(std::span<const std::string> args, std::chrono::milliseconds limit,
                                          std::size_t max_bytes) {
    if (args.empty()) return std::nullopt;
    int pipe_fds[2] = {-1, -1};
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
    UniqueFd read_end(pipe_fds[0]);
    UniqueFd write_end(pipe_fds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    write_end.reset();
    if (spawned != 0) return std::nullopt;
    {
        WaitedChildren& children = waited_children();
        std::lock_guard lock(children.mutex);
        children.pids.push_back(pid);
    }

    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string output;
    bool complete = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd entry{read_end.get(), POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(read_end.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (got == 0) {
            complete = true;
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
        if (output.size() > max_bytes) break;
    }
    read_end.reset();
    if (complete) complete = ends_by(pid, deadline);
    if (!complete) ::kill(pid, SIGKILL);
    forget_child(pid);
    const int status = wait_child(pid);
    if (!complete || status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

void end_waited_commands() {
    WaitedChildren& children = waited_children();
    std::lock_guard lock(children.mutex);
    for (const pid_t pid : children.pids) ::kill(pid, SIGTERM);
}

}  // namespace kvn
