#pragma once

// Helpers of the hang-guard tests: a gate that blocks fake probes like a dead drive, and a
// capture of what the log writes to standard error.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "test_support.h"

namespace kvn::test {

// Blocks every caller of wait() until release(). Shared with the threads it blocks, so it
// outlives a test whose threads are still stuck.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        ++ever_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --waiting_;
        changed_.notify_all();
    }
    void release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int waiting() const {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    // How many calls ever blocked here.
    int ever() const {
        std::lock_guard lock(mutex_);
        return ever_;
    }
    // True once `count` callers wait (or have waited), within `limit`.
    bool wait_for_blocked(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return ever_ >= count; });
    }
    // Releases and waits until nobody is blocked any more.
    void drain(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        open_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, limit, [&] { return waiting_ == 0; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
    int ever_ = 0;
};

// While it lives, standard error (where the log writes without a writer thread) goes to a
// file.
class StderrCapture {
public:
    StderrCapture() : dir_("kvn-stderr") {
        file_ = dir_ / "stderr.txt";
        ::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string text() const { return read_file(file_); }
    int count(std::string_view needle) const {
        std::string all = text();
        int n = 0;
        for (auto at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) ++n;
        return n;
    }

private:
    TempDir dir_;
    std::filesystem::path file_;
    int saved_ = -1;
};

// Polls `condition` until it holds or `limit` passes.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace kvn::test
