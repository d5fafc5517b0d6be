#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace kvn {

// Starts a detached thread for work that may block on a drive that does not answer ("probe",
// "probe-again", "read-guard"). Such a thread keeps the I/O priority the starting thread had
// before an idle-I/O read lowered it: an idle class would let a busy disk starve the probe
// until its waiter takes a live drive for a dead one. Logs and returns false like
// start_detached_thread when the thread cannot start.
bool start_probe_thread(std::string name, std::function<void()> body);

// The same for a thread that is joined ("probe-wait"), like start_named_thread.
std::optional<std::thread> start_joined_probe_thread(std::string name, std::function<void()> body);

// Runs `lookup` on a "probe" thread and waits for its answer at most `wait`. None when it does
// not answer in time; then `hanging` (the caller's own flag, one per kind of look-up, living as
// long as the program) stays set until that look-up returns, and every call meanwhile answers
// none at once instead of leaving one more thread blocked on the same drive.
std::optional<std::string> run_guarded_lookup(std::function<std::optional<std::string>()> lookup,
                                              std::atomic<bool>& hanging, std::chrono::milliseconds wait);

}  // namespace kvn
