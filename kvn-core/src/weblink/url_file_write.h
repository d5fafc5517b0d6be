#pragma once

// Writing ".url" files, their icon line, and finding the icon an existing ".url" file names.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/io_error.h"

namespace kvn {

inline constexpr std::string_view link_icon_folder = ".symbole";
// Icons named by an IconFile line are read only up to this size.
inline constexpr std::uintmax_t url_icon_file_max_bytes = 1024 * 1024;

// A new ".url" file for the address in `folder`, named after `name`. The file appears whole or
// not at all: it is written under a temporary name first. With `replace` a link of the same
// name gives way to it (only once the new one is complete).
IoResult<std::filesystem::path> create_url_file(const std::filesystem::path& folder, std::string_view url,
                                                std::string_view name, bool replace);

// Writes `content` to a fresh temporary file in `folder`; its name.
IoResult<std::filesystem::path> url_file_write_temp(const std::filesystem::path& folder, std::string_view content);

std::optional<std::filesystem::path> link_icon_path_for(const std::filesystem::path& link);

std::optional<std::string> set_url_icon_line(std::string_view text, std::string_view icon_path);

// The icon file named by the ".url" text `text` of the file `link`. Only an image file under
// the link's ".symbole" folder or under `icon_cache` is taken.
std::optional<std::filesystem::path> url_file_icon_path(std::string_view text, const std::filesystem::path& link,
                                                        const std::optional<std::filesystem::path>& icon_cache);

}  // namespace kvn
