#pragma once

// The shown menu with the opening of its entries: the start being tracked, and what opening
// asks of the parts built above it (the check of archive members and links, the launcher
// question, the in-place edit, the preview).

#include <cstddef>
#include <filesystem>
#include <vector>

#include "desktop/launch_desktop.h"
#include "menu_show/shown_menu.h"
#include "open_entry/open_entry_state.h"

namespace kvn {

struct MenuEntry;

struct OpeningMenu : ShownMenu {
    using ShownMenu::ShownMenu;
    OpenEntryState open_entry;

    // A path opens here: a file or folder, an archive member's archive shown instead.
    void open_path(const std::filesystem::path& path) override;

    // What opening entries asks of the rest of the program.
    // A file entry chosen in a level, its use counted: an archive member is unpacked first, a
    // link's target checked, both off the UI thread; then it opens.
    virtual void check_and_open_entry(std::size_t level, const MenuEntry& entry) = 0;
    // A launcher the desktop does not trust: asks before it starts, with the files dropped on
    // it (none when opened from the menu).
    virtual void ask_launcher_question(const UntrustedLauncher& launcher,
                                       std::vector<std::filesystem::path> dropped_files) = 0;
};

}  // namespace kvn
