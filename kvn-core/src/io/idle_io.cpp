#include "io/idle_io.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace kvn {

namespace {

thread_local bool idle_io_reader = false;
thread_local int priority_before_idle = -1;  // -1: no scope of this thread lowered it

constexpr int ioprio_who_process = 1;  // with id 0: the calling thread
constexpr long ioprio_idle_first = 0x6000;  // idle class 3, level 0
constexpr long ioprio_idle_last = 0x7FFF;

}  // namespace

bool idle_io_thread() {
    return idle_io_reader;
}

IdleIoScope::IdleIoScope(bool wanted) : active_(wanted) {
    if (!active_) return;
    const long value = ::syscall(SYS_ioprio_get, ioprio_who_process, 0);
    if (value >= 0 && (value < ioprio_idle_first || value > ioprio_idle_last)) {
        // The class "none" takes no level back: the kernel refuses it with one.
        previous_ = (value >> 13) == 0 ? 0 : static_cast<int>(value);
        lowered_ = set_thread_io_priority(static_cast<int>(ioprio_idle_first));
    }
    saved_flag_ = idle_io_reader;
    idle_io_reader = true;
    saved_before_idle_ = priority_before_idle;
    if (lowered_) priority_before_idle = previous_;
}

void IdleIoScope::restore() {
    if (!active_) return;
    active_ = false;
    idle_io_reader = saved_flag_;
    priority_before_idle = saved_before_idle_;
    if (lowered_) set_thread_io_priority(previous_);
}

std::optional<int> io_priority_before_idle() {
    if (priority_before_idle < 0) return std::nullopt;
    return priority_before_idle;
}

bool set_thread_io_priority(int value) {
    return ::syscall(SYS_ioprio_set, ioprio_who_process, 0, value) == 0;
}

}  // namespace kvn
