#include "base/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/thread.h"

extern char** environ;

namespace kvn {

namespace {

// A posix_spawn object set up in its constructor and released in its destructor.
template <class T, int (*Init)(T*), int (*Destroy)(T*)>
class SpawnObject {
public:
    SpawnObject() { ok_ = Init(&object_) == 0; }
    ~SpawnObject() {
        if (ok_) Destroy(&object_);
    }
    SpawnObject(const SpawnObject&) = delete;
    SpawnObject& operator=(const SpawnObject&) = delete;
    bool ok() const { return ok_; }
    T* get() { return &object_; }

private:
    T object_{};
    bool ok_ = false;
};

using SpawnActions = SpawnObject<posix_spawn_file_actions_t, posix_spawn_file_actions_init,
                                 posix_spawn_file_actions_destroy>;
using SpawnAttributes = SpawnObject<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

struct ChildOnlyValue {
    std::string name;
    std::optional<std::string> before;
};

std::mutex child_only_mutex;
std::vector<ChildOnlyValue> child_only_values;

// Our environment as the started programs get it: "NAME=value" texts that live as long as the
// vector, and the pointers to them.
struct ChildEnvironment {
    std::vector<std::string> owned;
    std::vector<char*> pointers;
};

ChildEnvironment child_environment() {
    ChildEnvironment env;
    std::vector<ChildOnlyValue> changed;
    {
        std::lock_guard lock(child_only_mutex);
        changed = child_only_values;
    }
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const bool ours = std::any_of(changed.begin(), changed.end(), [&](const ChildOnlyValue& value) {
            return text.starts_with(value.name) && text.size() > value.name.size() && text[value.name.size()] == '=';
        });
        if (!ours) env.owned.emplace_back(text);
    }
    for (const auto& value : changed) {
        if (value.before) env.owned.push_back(value.name + "=" + *value.before);
    }
    env.pointers.reserve(env.owned.size() + 1);
    for (auto& text : env.owned) env.pointers.push_back(text.data());
    env.pointers.push_back(nullptr);
    return env;
}

// The file of a program the system could not start as one, when it is text a shell can read
// (no zero byte near its start, as shells tell a program of another machine's kind); the path
// as the shell must be given it.
std::optional<std::string> shell_script_file(const ChildCommand& command) {
    std::string file = command.program;
    if (file.find('/') == std::string::npos) {
        const char* search = std::getenv("PATH");
        auto found = program_on_path(search ? search : "/usr/local/bin:/usr/bin:/bin", file);
        if (!found) return std::nullopt;
        file = found->native();
    }
    // A relative program is found from the working folder, where the child starts.
    std::string opened = file;
    if (file.front() != '/' && command.working_dir) opened = (*command.working_dir / file).native();
    const int fd = ::open(opened.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    char head[80];
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got < 0 || std::find(head, head + got, '\0') != head + got) return std::nullopt;
    // Not to be read as one of the shell's options.
    return file.front() == '-' ? "./" + file : file;
}

int wait_for_child(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace

IoResult<pid_t> spawn_child(const ChildCommand& command) {
    if (command.program.empty()) return io_fail(IoErrorKind::invalid_input, "kein Programm angegeben");
    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.ok() || !attributes.ok()) return io_fail_errno(ENOMEM);

    int error = 0;
    if (command.null_stdio) {
        error = ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
        if (!error) error = ::posix_spawn_file_actions_addopen(actions.get(), 1, "/dev/null", O_WRONLY, 0);
        if (!error) error = ::posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0);
    }
    if (!error && command.handed_fd >= 0) {
        // Duplicated onto it from above it, so that the copy loses its close-on-exec flag.
        error = command.handed_fd <= handed_descriptor
                    ? EINVAL
                    : ::posix_spawn_file_actions_adddup2(actions.get(), command.handed_fd, handed_descriptor);
    }
    // The started program must not keep our sockets, locks or pipes alive.
    if (!error) error = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), command.handed_fd >= 0 ? handed_descriptor + 1 : 3);
    if (!error && command.working_dir) {
        error = ::posix_spawn_file_actions_addchdir_np(actions.get(), command.working_dir->c_str());
    }

    // A program of its own: its own session, every signal at its default and none blocked,
    // whatever this process ignores or blocks for its threads.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    if (!error) error = ::posix_spawnattr_setsigmask(attributes.get(), &none);
    if (!error) error = ::posix_spawnattr_setsigdefault(attributes.get(), &all);
    if (!error) {
        error = ::posix_spawnattr_setflags(attributes.get(),
                                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    }
    if (error) return io_fail_errno(error);

    std::vector<char*> argv;
    argv.reserve(command.args.size() + 2);
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& arg : command.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    ChildEnvironment env = child_environment();
    pid_t pid = -1;
    error = ::posix_spawnp(&pid, command.program.c_str(), actions.get(), attributes.get(), argv.data(),
                           env.pointers.data());
    if (error == ENOEXEC) {
        // A script without a "#!" line runs in the shell, as the exec functions that search
        // PATH and every shell run it.
        if (auto script = shell_script_file(command)) {
            std::vector<char*> shell_argv{const_cast<char*>("/bin/sh"), script->data()};
            shell_argv.insert(shell_argv.end(), argv.begin() + 1, argv.end());
            error = ::posix_spawn(&pid, "/bin/sh", actions.get(), attributes.get(), shell_argv.data(),
                                  env.pointers.data());
        }
    }
    if (error) return io_fail_errno(error);
    return pid;
}

void keep_from_children(std::string name, std::optional<std::string> before) {
    std::lock_guard lock(child_only_mutex);
    std::erase_if(child_only_values, [&](const ChildOnlyValue& value) { return value.name == name; });
    child_only_values.push_back({std::move(name), std::move(before)});
}

void reap_children(std::vector<pid_t> children) {
    if (children.empty()) return;
    start_detached_thread("reap", [children = std::move(children)] {
        for (const pid_t pid : children) wait_for_child(pid);
    });
}

IoResult<> spawn_and_reap(const ChildCommand& command) {
    auto pid = spawn_child(command);
    if (!pid) return std::unexpected(pid.error());
    reap_children({*pid});
    return {};
}

IoResult<> spawn_and_watch(const ChildCommand& command, std::chrono::milliseconds limit,
                           std::function<void(std::string)> failed) {
    const auto started = std::chrono::steady_clock::now();
    auto pid = spawn_child(command);
    if (!pid) return std::unexpected(pid.error());
    start_detached_thread("reap", [pid = *pid, started, limit, failed = std::move(failed)] {
        const int status = wait_for_child(pid);
        if (status < 0 || std::chrono::steady_clock::now() - started > limit || !failed) return;
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            failed("beendet mit Status " + std::to_string(WEXITSTATUS(status)));
        } else if (WIFSIGNALED(status)) {
            failed("beendet durch Signal " + std::to_string(WTERMSIG(status)));
        }
    });
    return {};
}

IoResult<int> run_and_wait(const ChildCommand& command) {
    auto pid = spawn_child(command);
    if (!pid) return std::unexpected(pid.error());
    const int status = wait_for_child(*pid);
    if (status < 0) return io_fail_errno(errno);
    return status;
}

std::optional<std::filesystem::path> program_on_path(std::string_view path_value, std::string_view program) {
    while (!path_value.empty()) {
        const auto colon = path_value.find(':');
        const auto folder = path_value.substr(0, colon);
        if (!folder.empty() && folder[0] == '/') {
            std::filesystem::path candidate = std::filesystem::path(folder) / program;
            struct stat st{};
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) break;
        path_value.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace kvn
