#pragma once

// The preview's background jobs after the content arrived: the size of a folder, walked for
// at most two seconds and 100,000 entries, with its progress readable meanwhile.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

#include "preview/generation_check.h"

namespace kvn {

enum class FolderSizeStatus : std::uint8_t { Complete = 0, Partial = 1, Abandoned = 2 };

struct FolderSizeResult {
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
    std::uint64_t bytes = 0;
    FolderSizeStatus status = FolderSizeStatus::Complete;
};

// Shared between the walk and the UI thread's 2.5 s look at it.
struct FolderSizeProgress {
    std::mutex mutex;
    std::optional<FolderSizeResult> counted;  // none until the walk first reports
};

inline constexpr std::uint64_t folder_size_entry_limit = 100000;
inline constexpr std::chrono::milliseconds folder_size_time_limit{2000};
inline constexpr std::chrono::milliseconds folder_size_partial_after{2500};

FolderSizeResult folder_size_walk(const std::filesystem::path& folder, FolderSizeProgress& progress,
                                  const GenerationCheck& generation,
                                  std::chrono::milliseconds time_limit = folder_size_time_limit);

}  // namespace kvn
