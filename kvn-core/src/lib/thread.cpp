#include "lib/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

namespace kvn {

namespace {

std::atomic<ThreadRefusalReport> refusal_report{nullptr};

void name_thread(pthread_t thread, const std::string& name) {
    // The kernel keeps 15 bytes and a NUL; a longer name would make the call fail.
    pthread_setname_np(thread, name.substr(0, 15).c_str());
}

}  // namespace

void set_thread_refusal_report(ThreadRefusalReport report) {
    refusal_report.store(report, std::memory_order_release);
}

void set_current_thread_name(const std::string& name) { name_thread(pthread_self(), name); }

void lower_current_thread_priority(int steps) {
    // On Linux a nice value belongs to the thread, named by its kernel id.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (current == -1 && errno != 0) return;
    ::setpriority(PRIO_PROCESS, thread, std::min(current + steps, 19));
}

std::optional<std::thread> start_named_thread(std::string name, std::function<void()> body) {
    try {
        std::thread thread([name, body = std::move(body)]() mutable {
            set_current_thread_name(name);
            body();
        });
        // Named from this side too: a thread not yet run would otherwise carry its starter's
        // name, and whoever waits for it by name would take it for ended.
        name_thread(thread.native_handle(), name);
        return thread;
    } catch (const std::system_error& e) {
        if (const ThreadRefusalReport report = refusal_report.load(std::memory_order_acquire)) report(name, e.what());
        return std::nullopt;
    }
}

bool start_detached_thread(std::string name, std::function<void()> body) {
    auto thread = start_named_thread(std::move(name), std::move(body));
    if (!thread) return false;
    thread->detach();
    return true;
}

}  // namespace kvn
