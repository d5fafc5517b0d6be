#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kvn {

// A known starting folder shown by its name instead of its path.
struct TitleRoot {
    std::filesystem::path path;
    std::string name;
};

// The home folder (HOME) named by its last folder name; empty without HOME or such a name.
std::vector<TitleRoot> home_title_roots();

// The forms of a menu's title from the longest to the shortest, never empty:
// "anna › Dokumente › Projekte", "anna › … › Projekte", "Projekte".
std::vector<std::string> menu_title_for_path(const std::filesystem::path& path, const std::vector<TitleRoot>& roots);

}  // namespace kvn
