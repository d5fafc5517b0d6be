/*
 * Counts the processors in the calling thread's affinity mask, with a fixed number as fallback.
 */
#include "run/cpu_count.h"

#include <sched.h>

namespace kvn {

unsigned allowed_cpu_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) != 0) return 4;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 4;
}

}  // namespace kvn
