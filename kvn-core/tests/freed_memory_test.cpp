#include "lib/freed_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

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

}  // namespace
}  // namespace kvn
