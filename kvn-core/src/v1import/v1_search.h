#pragma once

// Finding the settings files that version 1 left in the cloud-storage folders of the home
// folder, the most fitting first. Silent: what cannot be read only shortens the list.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/io_error.h"

namespace kvn {

struct V1FileTime {
    std::int64_t seconds = 0;  // since 1970-01-01 00:00:00 UTC
    std::uint32_t nanoseconds = 0;

    auto operator<=>(const V1FileTime&) const = default;
};

struct FoundV1File {
    std::filesystem::path path;
    std::string name;         // NAME of "user-NAME.config" as written; empty for "user.config"
    std::string menu_folder;  // the file's `PathDirectory`, trimmed; empty without one
    V1FileTime modified;
};

// How deep below each root the search looks, and how much of a candidate it reads.
inline constexpr int v1_search_depth = 3;
inline constexpr std::size_t v1_candidate_max_bytes = std::size_t{1} << 20;

// The files in the cloud-storage folders of the home folder, ordered; the computer name
// (COMPUTERNAME) puts its own file first.
std::vector<FoundV1File> v1_search_main();

// The files below `roots`, ordered for `computer_name` (empty: by time only).
std::vector<FoundV1File> find_v1_settings(const std::vector<std::filesystem::path>& roots, std::string_view computer_name);

// Whether a file name is one of version 1's: its NAME (empty for "user.config"), or none.
std::optional<std::string> v1_candidate_name(std::string_view file_name);

// The decoded text of the first MiB of a candidate.
IoResult<std::string> read_v1_candidate_text(const std::filesystem::path& path);

// The order of the result: the computer's own file first, then newer first, then by path.
bool compare_found_v1_files(const FoundV1File& a, const FoundV1File& b, std::string_view computer_name);

}  // namespace kvn
