/*
 * Starts threads for calls that may block, giving them the I/O priority from before the starter
 * went idle, and runs a single look-up with a time limit on such a thread.
 */
#include "probe/probe_thread.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "io/idle_io.h"
#include "lib/thread.h"

namespace kvn {

namespace {

// A new thread inherits the priority of the thread that starts it.
std::function<void()> with_priority_before_idle(std::function<void()> body) {
    // Read on the starting thread; the wrapper then sets the value on the new thread before the
    // body runs.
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

std::optional<std::string> run_guarded_lookup(std::function<std::optional<std::string>()> lookup,
                                              std::atomic<bool>& hanging, std::chrono::milliseconds wait) {
    // While an abandoned look-up still hangs, further calls give up at once and start no more
    // threads.
    if (hanging.load(std::memory_order_acquire)) return std::nullopt;
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done_changed;
        bool done = false;
        bool abandoned = false;
        std::optional<std::string> answer;
    };
    auto state = std::make_shared<Lookup>();
    // `hanging` is captured by reference and has to outlive the thread, however long the look-up
    // blocks. The rest of the state is shared.
    const bool started = start_probe_thread("probe", [state, &hanging, lookup = std::move(lookup)] {
        auto answer = lookup();
        std::lock_guard lock(state->mutex);
        state->answer = std::move(answer);
        state->done = true;
        // The mutex orders this against the timeout: either the waiter sees `done`, or this thread
        // sees `abandoned` and clears the flag after it was set.
        if (state->abandoned) hanging.store(false, std::memory_order_release);
        state->done_changed.notify_all();
    });
    if (!started) return std::nullopt;
    std::unique_lock lock(state->mutex);
    if (!state->done_changed.wait_for(lock, wait, [&] { return state->done; })) {
        state->abandoned = true;
        hanging.store(true, std::memory_order_release);
        return std::nullopt;
    }
    return std::move(state->answer);
}

}  // namespace kvn
