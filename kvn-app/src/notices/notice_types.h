#pragma once

// The notices that wait for the next opening of the menu, and what the notices ask of parts
// built elsewhere.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "levels/menu_level.h"

namespace kvn {

struct QueuedNotice {
    NoticeAction action = NoticeAction::none;
    std::string payload;  // the path or address of an open or reveal action
    std::string text;
    std::uint8_t style = 0;  // 0 information, 1 a failure
};

struct NoticeHooks {
    // The settings' folder chooser for the menu folder; runs on its own "file-picker" thread.
    std::function<void(const std::filesystem::path& config_path, const std::optional<std::string>& home)>
        pick_menu_folder;
    // A hot-key text ("control+super+KeyM") as the user reads it; the text itself without it.
    std::function<std::string(const std::string& hotkey)> hotkey_display_text;
};

}  // namespace kvn
