/*
 * Helpers that give a test its own folder, environment and processes. The scoped classes change
 * state in the constructor and put it back in the destructor, so nested ones must end in reverse
 * order; the environment belongs to the whole process, not to one thread. The child helpers build
 * on fork(): changes made in the body stay in the child, and only an exit status comes back, so
 * gtest failures recorded there do not reach the parent.
 */
#include "test_support.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kvn::test {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable before removal.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // is_directory follows links; without the second check a link would change the mode of a
        // folder outside this one. The mode is set before increment() descends, so a locked folder
        // can be entered.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    // The iterator does not visit the top folder itself.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // Copied before setenv, which may invalidate the pointer. A variable that was unset leaves
    // old_ empty and is unset again, whereas an empty one comes back as empty.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
        ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    if (old_) {
        ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

ScopedHome::ScopedHome(const fs::path& root) {
    const std::pair<const char*, const char*> vars[] = {
        {"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"},  {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (auto [name, sub] : vars) {
        fs::create_directories(root / sub);
        vars_.push_back(std::make_unique<ScopedEnv>(name, (root / sub).string()));
    }
}

void write_file(const fs::path& path, std::string_view bytes) {
    // A bare file name has no parent, and create_directories would fail on an empty path.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, and still yields an empty string.
    text << in.rdbuf();
    return text.str();
}

int own_thread_nice() {
    // Given a thread id, Linux answers for that thread alone; the process id would mean the main
    // thread.
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.emplace_back(text);
            break;
        }
        // A final newline adds no empty line, but empty lines between stay: "a\n\nb\n" gives "a",
        // "" and "b".
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string> lines_without_slow_steps(std::string_view text) {
    std::vector<std::string> lines = split_lines(text);
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("[langsam] UI-Thread "); });
    return lines;
}

namespace {

int status_thread_count() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Skips the 8 characters of "Threads:"; atoi passes over the tab, so "Threads:\t7" gives
        // 7.
        if (line.starts_with("Threads:")) return std::atoi(line.c_str() + 8);
    }
    return -1;
}

}  // namespace

int threads_named(std::string_view name) {
    // A thread that ends while /proc/self/task is listed can make the listing skip a live
    // one; a listing is trusted only when it holds as many threads as the process had
    // before and after it.
    for (;;) {
        const int before = status_thread_count();
        int listed = 0;
        int count = 0;
        std::error_code ec;
        for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
            ++listed;
            std::ifstream comm(task.path() / "comm");
            std::string line;
            // The kernel keeps 15 characters of a thread's name, so a longer `name` matches
            // nothing.
            if (std::getline(comm, line) && (name.empty() || line == name)) ++count;
        }
        // With 5 threads before and 4 listed it counts again. An unreadable status (-1) ends the
        // loop with the unchecked count.
        if (before < 0 || (listed == before && status_thread_count() == before)) return count;
    }
}

int run_in_child(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int code = 1;
        try {
            // Only the low 8 bits reach the parent: a body that returns 256 looks like success.
            code = body();
        } catch (...) {
            // An exception must not unwind into the parent's copied test run, so it becomes status
            // 99.
            code = 99;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    return 128 + WTERMSIG(status);
}

int ended_process_id() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    // Retries only when a signal interrupts the wait; a failed fork skips it and returns -1.
    while (pid > 0 && ::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return pid;
}

int run_unprivileged(const std::function<int()>& body, const std::vector<fs::path>& own) {
    return run_in_child([&] {
        if (::geteuid() == 0) {
            constexpr uid_t nobody = 65534;
            for (const auto& path : own) {
                // Needs root, so it precedes the switch of user. It changes just the listed path,
                // not what lies below it.
                if (::lchown(path.c_str(), nobody, nobody) != 0) return 2;
            }
            // The user goes last: once it is dropped, the process may no longer change its groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 2;
        }
        return body();
    });
}

}  // namespace kvn::test
