#pragma once

// The stored site icons: one ICO file per site in the user's cache and, for menus that keep
// them, a copy in the menu folder's ".kvn-linksymbole". A file's modification time is the time
// of its last check.

#include <chrono>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/io_error.h"

namespace kvn {

inline constexpr std::string_view menu_link_icon_folder = ".kvn-linksymbole";
inline constexpr std::size_t menu_link_icon_most_bytes = 65536;
inline constexpr std::chrono::seconds site_icon_stale_age{2592000};
inline constexpr std::chrono::seconds site_icon_service_backdate{1987200};
// The cache keeps at most this much; the files checked longest ago go first.
inline constexpr std::size_t site_icon_cache_most_files = 5000;
inline constexpr std::uintmax_t site_icon_cache_most_bytes = std::uintmax_t{64} << 20;

std::optional<std::string> site_icon_file_name(std::string_view url);
std::optional<std::filesystem::path> site_icon_cache_folder();
std::optional<std::filesystem::path> site_icon_path(std::string_view url);

IoResult<> write_site_icon_file(const std::filesystem::path& path, std::string_view bytes, timespec mtime);
bool icon_is_stale(const std::filesystem::path& path);
void backdate_icon_file(const std::filesystem::path& path, bool backdate);
bool copy_icon_with_time(const std::filesystem::path& source, const std::filesystem::path& target);
bool sync_icon_copy(const std::filesystem::path& cache_path, const std::optional<std::filesystem::path>& menu_path);

// Removes the oldest regular files of `folder` until at most `most_files` files and
// `most_bytes` bytes remain; how many it removed.
std::size_t prune_site_icon_cache(const std::filesystem::path& folder, std::size_t most_files = site_icon_cache_most_files,
                                  std::uintmax_t most_bytes = site_icon_cache_most_bytes);

timespec timespec_now();

}  // namespace kvn
