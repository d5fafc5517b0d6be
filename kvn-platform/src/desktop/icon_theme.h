#pragma once

// The freedesktop icon-theme lookup: index.theme files, theme inheritance, folders matched by
// size and scale, PNG before SVG before XPM, then the unthemed icons of the base folders.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// The folders that hold icon themes, in lookup order: ~/.icons, "icons" in every data folder,
// then "pixmaps" in every data folder and /usr/share/pixmaps.
std::vector<std::filesystem::path> icon_base_dirs();

// The file of the icon `name` in `theme` or a theme it inherits (hicolor last), else an
// unthemed icon of that name in a base folder; none when nothing serves it or when the name or
// theme is no plain file name. Theme folders are listed once and kept; a listing is listed
// again when one of its folders changed, looked at no more often than every 2 s.
std::optional<std::filesystem::path> lookup_theme_icon(std::string_view name, std::string_view theme,
                                                       std::uint16_t size, std::uint16_t scale = 1);

// The desktop's icon theme as `gsettings get org.gnome.desktop.interface icon-theme` tells
// it, without the quotes; none when gsettings is missing, fails or does not answer in time.
std::optional<std::string> read_desktop_icon_theme();

}  // namespace kvn
