#pragma once

// The menu folders with their own link-icon setting, as the entry icons look them up on their
// worker threads. Published as a whole when the program's state is built.

#include <filesystem>
#include <vector>

namespace kvn {

struct LinkIconRoot {
    std::filesystem::path root;
    bool link_icons_in_menu_folder = true;
};

std::vector<LinkIconRoot> link_icon_roots();
// Replaces the list as a whole (when the state is built, and in tests).
void set_link_icon_roots(std::vector<LinkIconRoot> roots);

}  // namespace kvn
