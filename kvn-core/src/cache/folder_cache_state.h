#pragma once

#include <atomic>
#include <cstdint>

#include "cache/folder_cache.h"

namespace kvn {

// The folder cache's private state, for the cache's own operations in cache/ and for the
// tests and benchmarks that fill a cache directly. Everything else uses the cache's
// operations.
struct FolderCacheState {
    static GuardedMaps& maps(FolderCache& cache) { return cache.maps_; }
    static const GuardedMaps& maps(const FolderCache& cache) { return cache.maps_; }
    static std::atomic<std::uint64_t>& access_counter(FolderCache& cache) { return cache.access_counter_; }
};

}  // namespace kvn
