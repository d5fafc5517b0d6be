/*
 * Keeps one queue per key and a detached thread for it only while the queue has entries. A job
 * queued into an empty lane makes run start that thread. drain then works from the front and
 * erases the lane once it is empty, which wakes wait_until_done.
 */
#include "lib/ordered_jobs.h"

#include "lib/thread.h"

namespace kvn {

bool OrderedJobs::run(const std::string& key, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        auto& lane = lanes_[key];
        lane.push_back(std::move(job));
        if (lane.size() > 1) return true;  // the lane's thread takes it after the ones before
    }
    if (start_detached_thread(thread_name_, [this, key] { drain(key); })) return true;
    // Our job is dropped; jobs queued behind it meanwhile still get a thread, or go too.
    std::lock_guard lock(mutex_);
    auto found = lanes_.find(key);
    found->second.pop_front();
    if (found->second.empty() || !start_detached_thread(thread_name_, [this, key] { drain(key); })) {
        lanes_.erase(found);
        lane_ended_.notify_all();
    }
    return false;
}

void OrderedJobs::drain(const std::string& key) {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(mutex_);
            // The emptied entry stays at the front while its job runs, so that run finds the lane
            // occupied and starts no second thread for the key.
            job = std::move(lanes_[key].front());
        }
        // Called without the lock, so a job can itself queue more jobs.
        job();
        std::lock_guard lock(mutex_);
        auto found = lanes_.find(key);
        found->second.pop_front();
        if (found->second.empty()) {
            lanes_.erase(found);
            lane_ended_.notify_all();
            return;
        }
    }
}

std::vector<std::string> OrderedJobs::wait_until_done(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    lane_ended_.wait_until(lock, deadline, [this] { return lanes_.empty(); });
    std::vector<std::string> busy;
    for (const auto& [key, lane] : lanes_) busy.push_back(key);
    return busy;
}

}  // namespace kvn
