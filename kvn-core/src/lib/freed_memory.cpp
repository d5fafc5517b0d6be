#include "lib/freed_memory.h"

#include <sys/mman.h>

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kvn {

void keep_large_blocks_apart() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

namespace {

// Below this a block's clearing costs less than a mapping of its own.
constexpr std::size_t mapped_room_bytes = 128 * 1024;

}  // namespace

void give_back_freed_memory() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

void* zeroed_room(std::size_t bytes) {
    if (bytes < mapped_room_bytes) return std::calloc(bytes, 1);
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return room == MAP_FAILED ? nullptr : room;
}

void free_zeroed_room(void* room, std::size_t bytes) noexcept {
    if (!room) return;
    if (bytes < mapped_room_bytes) {
        std::free(room);
        return;
    }
    ::munmap(room, bytes);
}

}  // namespace kvn
