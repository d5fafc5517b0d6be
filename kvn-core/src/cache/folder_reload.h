#pragma once

#include <filesystem>

namespace kvn {

class FolderCache;

// Reads a cached folder again and brings its slot up to date. True when the cached state
// changed or may be stale (replaced, forgotten, or not stored); false when the new listing
// equals the cached one, which then stays the same shared object.
bool reload_folder(FolderCache& cache, const std::filesystem::path& path);

}  // namespace kvn
