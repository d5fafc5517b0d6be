#include "lib/freed_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kvn {

void keep_large_blocks_apart() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void give_back_freed_memory() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

}  // namespace kvn
