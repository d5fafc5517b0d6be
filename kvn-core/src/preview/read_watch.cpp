/*
 * Keeps one watch pointer per thread: ReadWatch sets it and restores the previous one, so watches
 * must end in reverse order, and WatchedRead stores its start time there, then 0.
 */
#include "preview/read_watch.h"

#include <chrono>
#include <utility>

namespace kvn {

namespace {
thread_local std::atomic<std::int64_t>* watch = nullptr;
}

ReadWatch::ReadWatch(std::atomic<std::int64_t>* since) : previous_(std::exchange(watch, since)) {}

ReadWatch::~ReadWatch() { watch = previous_; }

std::atomic<std::int64_t>* ReadWatch::current() { return watch; }

WatchedRead::WatchedRead() : since_(watch) {
    if (since_) since_->store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
}

WatchedRead::~WatchedRead() {
    if (since_) since_->store(0, std::memory_order_release);
}

}  // namespace kvn
