#pragma once

// What the level header's and the rows' commands keep between calls: the first click on a
// level title, waiting for a second, and the seams to the parts that create entries and edit
// folder rules, which are built elsewhere.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace kvn {

struct TitleClick {
    std::size_t level = 0;
    double x = 0;
    double y = 0;
};

struct LevelCommandHooks {
    std::function<void(std::size_t level)> new_folder;
    std::function<void(std::size_t level)> new_divider;
    // The settings window on the folder-rules page of the folder (added to the rules when
    // missing).
    std::function<void(const std::filesystem::path& folder)> open_folder_rules_for;
};

struct LevelCommandState {
    std::optional<TitleClick> title_click;
    // Forgets the first click; made on first use.
    std::shared_ptr<QTimer> title_click_timer;
    LevelCommandHooks hooks;
};

}  // namespace kvn
