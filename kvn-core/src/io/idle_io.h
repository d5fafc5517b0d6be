#pragma once

#include <optional>

namespace kvn {

// True while an idle-I/O read runs on this thread; the probe threads the read asks for
// take the same low priority.
bool idle_io_thread();

// Lowers the calling thread's I/O priority to the idle class for the lifetime of the object
// and marks the thread as an idle-I/O reader. A thread that already has the idle class, or
// whose priority cannot be read, keeps its priority; the mark is set in every case. Both
// are put back at the end (or at `restore`).
class IdleIoScope {
public:
    explicit IdleIoScope(bool wanted);
    ~IdleIoScope() { restore(); }
    IdleIoScope(const IdleIoScope&) = delete;
    IdleIoScope& operator=(const IdleIoScope&) = delete;

    void restore();

private:
    bool active_;
    bool lowered_ = false;
    bool saved_flag_ = false;
    int previous_ = 0;
    int saved_before_idle_ = -1;
};

// The I/O priority the calling thread had before an IdleIoScope lowered it; nothing while no
// scope of this thread lowered it. A thread started now inherits the lowered priority.
std::optional<int> io_priority_before_idle();

// Sets the calling thread's I/O priority (a value as the kernel reports it); false when the
// kernel refuses.
bool set_thread_io_priority(int value);

}  // namespace kvn
