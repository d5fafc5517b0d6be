/*
 * Chooses the header title for a menu folder. menu_title_for_folder finds out whether the folder
 * is the main one, an additional one or neither, and menu_title then applies the title mode. Only
 * the path mode fills the segments and the path text.
 */
#include "title/folder_title.h"

#include "lib/path_text.h"
#include "text/utf8.h"
#include "title/menu_title.h"

namespace kvn {

TitleMode effective_title_mode(const Config& config) {
    if (config.title_mode) return *config.title_mode;
    return config.root_name.empty() ? TitleMode::path : TitleMode::custom;
}

MenuTitle menu_title(const std::filesystem::path& folder, std::string_view name, TitleMode mode) {
    MenuTitle result;
    switch (mode) {
        case TitleMode::custom:
            result.title = name.empty() ? path_display_text(folder) : std::string(name);
            break;
        case TitleMode::folder:
            result.title = path_display_text(folder);
            break;
        case TitleMode::path:
            result.segments = menu_title_for_path(folder, home_title_roots());
            // back() on an empty vector would be undefined, so the folder's name steps in.
            result.title = result.segments.empty() ? path_display_text(folder) : result.segments.back();
            result.path_text = lossy_utf8(folder.native());
            break;
    }
    return result;
}

MenuTitle menu_title_for_folder(const Config& config, const std::filesystem::path& folder) {
    // The main folder is tested first, so an additional entry for the same folder does not affect
    // its title.
    if (same_path(folder, config.root)) return menu_title(folder, config.root_name, effective_title_mode(config));
    for (const OtherRoot& other : config.other_roots) {
        if (!same_path(other.path, folder)) continue;
        // An entry with `apps` set is titled by its own display name, whatever the title mode.
        if (other.apps) return MenuTitle{other_root_display_name(other), {}, {}};
        // The mode comes from the record the caller passes, not from the entry.
        return menu_title(folder, other.name, effective_title_mode(config));
    }
    return MenuTitle{path_display_text(folder), {}, {}};
}

}  // namespace kvn
