#pragma once

// The menu with the program's undo list: the last undoable steps, offered on the level where
// they happened.

#include <filesystem>

#include "config/config.h"
#include "notices/noticed_menu.h"
#include "undo/undo_list.h"

namespace kvn {

struct UndoableMenu : NoticedMenu {
    using NoticedMenu::NoticedMenu;
    UndoList undo;

    // The undo offer's button.
    void undo_newest_step(std::size_t level) override;

    // What undoing asks of the rest of the program.
    // Puts the header and footer settings of `before` back into the configuration in force.
    virtual void restore_header_footer(const std::shared_ptr<const Config>& before) = 0;
    // Reverses the file step of `step` off the UI thread; `level` is where its offer stood.
    virtual void undo_file_step_later(std::size_t level, UndoStep step) = 0;
    // The settings that name `from` or a path below it name `to` from now on (after a rename
    // or its undo).
    virtual void settings_follow_renamed_path(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

}  // namespace kvn
