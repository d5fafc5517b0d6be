#pragma once

// The title in a menu's header: the main menu folder by `title_mode` and `root_name`, an
// additional menu by its entry, any other folder by its name.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

namespace kvn {

struct MenuTitle {
    std::string title;
    // The title forms of the path (menu_title_for_path) and the path as text; both empty
    // unless the title follows the path.
    std::vector<std::string> segments;
    std::string path_text;

    bool operator==(const MenuTitle&) const = default;
};

// "custom" when `root_name` is set, else "path", unless `title_mode` says.
TitleMode effective_title_mode(const Config& config);

// The title of the menu that lists `folder`.
MenuTitle menu_title_for_folder(const Config& config, const std::filesystem::path& folder);

// The rule of one mode: "custom" shows `name` (the folder's name when empty), "folder" the
// folder's name, "path" the last of the path's title forms with all of them kept.
MenuTitle menu_title(const std::filesystem::path& folder, std::string_view name, TitleMode mode);

}  // namespace kvn
