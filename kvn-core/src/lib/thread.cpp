#include "lib/thread.h"

#include <pthread.h>

#include <atomic>
#include <system_error>

namespace kvn {

namespace {

std::atomic<ThreadRefusalReport> refusal_report{nullptr};

}  // namespace

void set_thread_refusal_report(ThreadRefusalReport report) {
    refusal_report.store(report, std::memory_order_release);
}

void set_current_thread_name(const std::string& name) {
    // The kernel keeps 15 bytes and a NUL; a longer name would make the call fail.
    std::string short_name = name.substr(0, 15);
    pthread_setname_np(pthread_self(), short_name.c_str());
}

std::optional<std::thread> start_named_thread(std::string name, std::function<void()> body) {
    try {
        return std::thread([name, body = std::move(body)]() mutable {
            set_current_thread_name(name);
            body();
        });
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
