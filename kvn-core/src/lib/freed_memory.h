#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kvn {

// Large blocks (a big folder's name index, its sort keys) get memory of their own that goes
// back to the system when freed. Without it the C library raises its bound for that after the
// first such block is freed, and every later one stays with the process. Called once, first
// thing in main, before any thread starts.
void keep_large_blocks_apart();

// After a read of at least this many entries, what it freed goes back to the system.
inline constexpr std::size_t give_back_after_entries = 50'000;

// Hands freed memory back to the system (the pages of freed blocks between blocks in use too).
void give_back_freed_memory();

struct FreeBlock {
    void operator()(void* block) const noexcept { std::free(block); }
};
// Blocks of the heap, each freed when it goes.
using TakenBlocks = std::vector<std::unique_ptr<void, FreeBlock>>;

// The small blocks the calling thread freed last, taken back out of its own cache of them: the
// C library keeps the last few of each size there, out of the heap's reach, and each pins its
// page against a give-back. Empty where that cache is not the allocator's.
TakenBlocks take_cached_blocks();

// The same give-back, the taken blocks freed first on a thread that ends at once: a thread's
// cache goes back to the heap when it ends, so they do not land in another cache.
void give_back_freed_memory(TakenBlocks taken);

// Zeroed room whose pages are touched only where it is written: a large block is mapped from
// the system (calloc would clear a block the heap reuses, touching every page, as the bound
// above keeps such blocks in the heap). Null when there is no memory. Freed with the same size.
void* zeroed_room(std::size_t bytes);
void free_zeroed_room(void* room, std::size_t bytes) noexcept;

}  // namespace kvn
