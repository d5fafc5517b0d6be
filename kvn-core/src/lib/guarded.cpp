/*
 * Keeps a bit mask of held lock ranks per thread; enter checks and sets a bit, leave clears it.
 */
#include "lib/guarded.h"

#include <cstdio>
#include <cstdlib>

namespace kvn::lock_rank {

namespace {

// Bit r set: this thread holds a lock of rank r.
thread_local std::uint32_t held_ranks = 0;

std::uint32_t rank_bit(LockRank rank) {
    return std::uint32_t{1} << static_cast<unsigned>(rank);
}

}  // namespace

void enter(LockRank rank) {
#ifndef NDEBUG
    // The shift drops lower ranks: holding 2 (mask 0b100), taking 3 leaves 0 and passes, while
    // taking 2 leaves 1 and aborts.
    if ((held_ranks >> static_cast<unsigned>(rank)) != 0) {
        std::fprintf(stderr, "lock order broken: rank %u taken while holding ranks %#x\n",
                     static_cast<unsigned>(rank), static_cast<unsigned>(held_ranks));
        std::abort();
    }
#endif
    held_ranks |= rank_bit(rank);
}

void leave(LockRank rank) {
    held_ranks &= ~rank_bit(rank);
}

bool held(LockRank rank) {
    return (held_ranks & rank_bit(rank)) != 0;
}

}  // namespace kvn::lock_rank
