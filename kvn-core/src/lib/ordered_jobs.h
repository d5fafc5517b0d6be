#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvn {

// Jobs that must take effect in the order they were asked for, per key (a folder's manual
// order, say): a job for a key whose earlier job still runs waits behind it on that job's
// thread; jobs of other keys run on threads of their own, so one hanging drive holds back
// only its own key. A thread runs while its key has work and then ends.
class OrderedJobs {
public:
    explicit OrderedJobs(std::string thread_name) : thread_name_(std::move(thread_name)) {}

    // Queues `job` for `key`; false (the job dropped) when its thread could not start.
    bool run(const std::string& key, std::function<void()> job);

    // Waits until no job waits or runs, until `deadline` at most: the keys whose jobs are not
    // done by then (none when all are).
    std::vector<std::string> wait_until_done(std::chrono::steady_clock::time_point deadline);

private:
    void drain(const std::string& key);

    std::string thread_name_;
    std::mutex mutex_;
    std::condition_variable lane_ended_;
    // A key's jobs, the running one first; no entry while none waits or runs.
    std::unordered_map<std::string, std::deque<std::function<void()>>> lanes_;
};

}  // namespace kvn
