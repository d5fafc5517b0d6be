#pragma once

#include <dirent.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kvn {

struct VisibleEntry {
    std::string name;
    bool not_a_folder = false;
};

// The entries of one folder for the settings window's sample menu, hidden ones left out
// unless asked for.
class VisibleEntries {
public:
    VisibleEntries(const std::filesystem::path& folder, bool show_hidden);
    ~VisibleEntries();
    VisibleEntries(const VisibleEntries&) = delete;
    VisibleEntries& operator=(const VisibleEntries&) = delete;

    bool is_open() const { return dir_ != nullptr; }

    // The next entry, or none at the end (a failing read ends it too).
    std::optional<VisibleEntry> next_visible_entry();

private:
    DIR* dir_ = nullptr;
    bool show_hidden_ = false;
};

}  // namespace kvn
