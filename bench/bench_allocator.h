#pragma once

#include <cstdlib>

namespace kvn::bench {

// glibc sorts small freed blocks into its free lists only at its next larger request. After a
// benchmark frees a million entries outside its timing, this asks for such a block, so that
// the next timed round does not pay for what the previous one freed.
inline void settle_freed_memory() {
    std::free(std::malloc(4096));
}

}  // namespace kvn::bench
