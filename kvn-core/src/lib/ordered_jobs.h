#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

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

private:
    void drain(const std::string& key);

    std::string thread_name_;
    std::mutex mutex_;
    // A key's jobs, the running one first; no entry while none waits or runs.
    std::unordered_map<std::string, std::deque<std::function<void()>>> lanes_;
};

}  // namespace kvn
