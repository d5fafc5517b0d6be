#include "probe/probe_thread.h"

#include "io/idle_io.h"
#include "lib/thread.h"

namespace kvn {

namespace {

// A new thread inherits the priority of the thread that starts it.
std::function<void()> with_priority_before_idle(std::function<void()> body) {
    std::optional<int> priority = io_priority_before_idle();
    if (!priority) return body;
    return [value = *priority, body = std::move(body)] {
        set_thread_io_priority(value);
        body();
    };
}

}  // namespace

bool start_probe_thread(std::string name, std::function<void()> body) {
    return start_detached_thread(std::move(name), with_priority_before_idle(std::move(body)));
}

std::optional<std::thread> start_joined_probe_thread(std::string name, std::function<void()> body) {
    return start_named_thread(std::move(name), with_priority_before_idle(std::move(body)));
}

}  // namespace kvn
