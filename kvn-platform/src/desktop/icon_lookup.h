#pragma once

// The icon of a menu entry as a file: the entry's freedesktop icon names, looked up in the
// user's icon theme and then in hicolor. Blocking (it may read a desktop entry, query the file
// and once per process run gsettings); callers run it on worker threads.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kvn {

// Either the finished icon file (a desktop entry's Icon naming an existing regular file) or
// the icon names to look up, best first.
using IconCandidates = std::variant<std::filesystem::path, std::vector<std::string>>;

IconCandidates icon_names_for_path(const std::filesystem::path& path, bool is_folder);

// The user's icon theme, asked of the desktop once per process; "hicolor" when it tells none.
const std::string& icon_theme_name();

// The icon file the candidates name at `size` pixels (at most 65535), or none.
std::optional<std::filesystem::path> find_icon_file(IconCandidates candidates, std::uint32_t size);

// The icon file for the entry at `path` at `size` pixels (at most 65535), or none.
std::optional<std::filesystem::path> find_icon_for_path(const std::filesystem::path& path, bool is_folder,
                                                        std::uint32_t size);
// The same with a given user theme.
std::optional<std::filesystem::path> find_icon_for_path(const std::filesystem::path& path, bool is_folder,
                                                        std::uint32_t size, std::string_view user_theme);

}  // namespace kvn
