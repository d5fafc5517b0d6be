#pragma once

// A drive that answers the opening of a file and then stops in the middle of it holds the
// reader in one read. While a `ReadWatch` lives on a thread, the watched reads of that thread
// store in `since` when the current one began (steady clock ticks), and 0 once it returned.

#include <atomic>
#include <cstdint>

namespace kvn {

class ReadWatch {
public:
    explicit ReadWatch(std::atomic<std::int64_t>* since);
    ~ReadWatch();
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    // The watch of the calling thread; none without one.
    static std::atomic<std::int64_t>* current();

private:
    std::atomic<std::int64_t>* previous_;
};

// One read under the thread's watch, from construction to destruction.
class WatchedRead {
public:
    WatchedRead();
    ~WatchedRead();
    WatchedRead(const WatchedRead&) = delete;
    WatchedRead& operator=(const WatchedRead&) = delete;

private:
    std::atomic<std::int64_t>* since_;
};

}  // namespace kvn
