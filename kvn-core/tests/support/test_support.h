#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::test {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "kvn-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rest) const { return path_ / rest; }

private:
    std::filesystem::path path_;
};

// Sets (or with nullopt unsets) an environment variable and restores it at the end.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Points HOME and every XDG folder into `root`, for the lifetime of the object.
class ScopedHome {
public:
    explicit ScopedHome(const std::filesystem::path& root);

private:
    std::vector<std::unique_ptr<ScopedEnv>> vars_;
};

// The calling thread's nice value (on Linux a thread has its own).
int own_thread_nice();

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);
std::vector<std::string> split_lines(std::string_view text);
// The lines of `text` without the slow-step notes, which a loaded machine adds anywhere.
std::vector<std::string> lines_without_slow_steps(std::string_view text);

// What `body` wrote to standard error (where the log goes while no writer runs).
template <class F>
std::string logged(F&& body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

// How many threads of this process carry `name`, or all of them for no name (threads that end
// meanwhile are skipped).
int threads_named(std::string_view name = {});

// Runs `body` in a forked child and returns its exit status (or 128 + signal). Use it for
// tests that must redirect the process's standard streams or install process-wide state.
int run_in_child(const std::function<int()>& body);

// The id of a process that has ended and been reaped: no process has it now.
int ended_process_id();

// Runs `body` in a forked child as an ordinary user and returns its exit status. Root reads
// and writes past any mode, so as root the child first hands `own` to "nobody" and becomes
// that user; a child that cannot drop its rights exits with 2.
int run_unprivileged(const std::function<int()>& body, const std::vector<std::filesystem::path>& own = {});

}  // namespace kvn::test
