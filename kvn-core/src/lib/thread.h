#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace kvn {

// Starts a worker named `name` (at most 15 bytes reach the kernel). When the system refuses
// the thread, logs "Thread <name> nicht gestartet: <error>" and returns nothing: the caller
// carries on without the worker.
std::optional<std::thread> start_named_thread(std::string name, std::function<void()> body);

// Like start_named_thread, but detached; returns whether the thread runs.
bool start_detached_thread(std::string name, std::function<void()> body);

// Where a refused thread is reported. The log sets it when it is linked in, so that these
// general helpers need no log of their own; unset, the refusal goes unreported.
using ThreadRefusalReport = void (*)(const std::string& name, const char* error);
void set_thread_refusal_report(ThreadRefusalReport report);

// Names the calling thread (truncated to the kernel's 15 bytes).
void set_current_thread_name(const std::string& name);

// Lowers the calling thread's priority by `steps` nice levels (at most to 19); threads it starts
// afterwards inherit it. For background work that must not take the processor from the UI thread.
void lower_current_thread_priority(int steps);

}  // namespace kvn
