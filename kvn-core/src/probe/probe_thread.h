#pragma once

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

}  // namespace kvn
