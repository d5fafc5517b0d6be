#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kvn {

// The whole content of a regular file of at most `max_bytes` bytes; none for anything else
// (missing, unreadable, no regular file, larger). Desktop data files are read through it, so
// a damaged or hostile file costs at most its cap.
std::optional<std::string> read_capped_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace kvn
