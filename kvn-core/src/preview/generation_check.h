#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace kvn {

// The preview generation a worker started under: its result counts only while the shared
// counter still holds that value (every content start and every close adds one).
struct GenerationCheck {
    std::shared_ptr<const std::atomic<std::uint64_t>> counter;
    std::uint64_t value = 0;

    bool current() const { return counter && counter->load(std::memory_order_acquire) == value; }
};

}  // namespace kvn
