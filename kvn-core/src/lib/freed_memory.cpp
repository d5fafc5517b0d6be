#include "lib/freed_memory.h"

#include <sys/mman.h>

#include <cstdlib>

#include "lib/thread.h"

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

TakenBlocks take_cached_blocks() {
    TakenBlocks taken;
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // glibc's cache: 64 sizes 16 bytes apart from a request of 24 bytes, 7 blocks of each unless
    // tuned otherwise. A size short of 7 gives blocks from the heap, freed back with the rest.
    constexpr std::size_t sizes = 64;
    constexpr std::size_t per_size = 7;
    taken.reserve(sizes * per_size);
    for (std::size_t size = 0; size < sizes; ++size) {
        for (std::size_t block = 0; block < per_size; ++block) {
            if (void* taken_block = std::malloc(24 + 16 * size)) taken.emplace_back(taken_block);
        }
    }
#endif
    return taken;
}

void give_back_freed_memory(TakenBlocks taken) {
    if (!taken.empty()) {
        if (auto freeing = start_named_thread("free-taken", [&taken] { taken.clear(); })) freeing->join();
    }
    give_back_freed_memory();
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
