#include "lib/freed_memory.h"

#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvn {
namespace {

// Small rooms come from the heap, large ones are mapped: each is zeroed, writable to its end,
// and zeroed again when the same room is taken after a write.
TEST(FreedMemory, ZeroedRoomIsZeroedAtEverySize) {
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, std::size_t{128 * 1024 - 8},
                                    std::size_t{128 * 1024}, std::size_t{800 * 1024 + 8}}) {
        for (int round = 0; round < 2; ++round) {
            auto* room = static_cast<unsigned char*>(zeroed_room(bytes));
            ASSERT_NE(room, nullptr) << bytes;
            EXPECT_TRUE(std::all_of(room, room + bytes, [](unsigned char c) { return c == 0; })) << bytes;
            std::memset(room, 0xAB, bytes);
            free_zeroed_room(room, bytes);
        }
    }
    free_zeroed_room(nullptr, 1 << 20);
}

// The blocks a thread freed last stay in its own cache, counted as in use by the heap; taken out
// and given back they are the heap's free memory again, and nothing else is lost or kept.
TEST(FreedMemory, TheThreadsCachedBlocksGoBackToTheHeap) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "only glibc's own allocator keeps such a cache";
#else
    // The first freeing thread's heap of its own is made once, and counts as in use.
    give_back_freed_memory(take_cached_blocks());
    for (const std::size_t bytes : {std::size_t{40}, std::size_t{1000}}) {
        std::vector<void*> blocks;
        for (int i = 0; i < 7; ++i) blocks.push_back(std::malloc(bytes));
        for (void* block : blocks) std::free(block);
        const std::size_t cached = mallinfo2().uordblks;
        auto taken = take_cached_blocks();
        EXPECT_GE(taken.size(), 7u * 64u);
        give_back_freed_memory(std::move(taken));
        EXPECT_LE(mallinfo2().uordblks + 7 * bytes, cached) << bytes;
    }
#endif
}

}  // namespace
}  // namespace kvn
