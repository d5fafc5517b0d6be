#pragma once

// A summary of a ZIP archive for the preview: counts, unpacked size and the first rows of its
// listing, read from the central directory alone and bounded for huge or hostile archives.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kvn {

enum class ArchiveState : std::uint64_t {
    Partial = 0,  // only entry_count is known
    Complete = 1,
    Absent = 2,  // no summary: not a readable ZIP archive
};

struct ArchiveSummaryRow {
    std::string name;  // path inside the archive without trailing "/", safe to show
    std::uint64_t size = 0;  // 0 for a folder
    bool is_folder = false;
    bool operator==(const ArchiveSummaryRow&) const = default;
};

struct ArchiveSummary {
    ArchiveState state = ArchiveState::Absent;
    std::uint64_t file_count = 0;
    std::uint64_t folder_count = 0;  // distinct folder paths, named by records or implied
    std::uint64_t unpacked_size = 0;  // saturating
    std::vector<ArchiveSummaryRow> rows;
    std::uint64_t entry_count = 0;
};

inline constexpr std::uint64_t archive_directory_limit = 67108864;
inline constexpr std::size_t archive_row_limit = 500;
inline constexpr std::size_t archive_folder_limit = 1048576;

ArchiveSummary archive_summary(const std::filesystem::path& archive);

}  // namespace kvn
