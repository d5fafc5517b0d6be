#pragma once

// The menu with the commands of its levels' headers and rows, and what those ask of the parts
// built above them (creating entries, pasting, the folder rules, the keys' focus).

#include <cstddef>
#include <filesystem>

#include "level_actions/level_command_state.h"
#include "menu_show/shown_menu.h"

namespace kvn {

struct LevelActionMenu : ShownMenu {
    using ShownMenu::ShownMenu;
    LevelCommandState level_commands;

    // What the level commands ask of the rest of the program.
    virtual void new_folder(std::size_t level) = 0;
    virtual void new_divider(std::size_t level) = 0;
    // Files, a web address or text from the clipboard into the level.
    virtual void paste_into_level(std::size_t level) = 0;
    // The settings window on the folder-rules page of the folder (added to the rules when
    // missing).
    virtual void open_folder_rules_for(const std::filesystem::path& folder) = 0;
    // The keys go back to the menu's list (after an edit field had them).
    virtual void focus_menu_keys() = 0;
};

}  // namespace kvn
