#pragma once

// Helpers of the Ctrl combinations in the open menu (Keys::run_ctrl_key_command, in
// ctrl_keys.cpp: search field, copy, cut and paste, undo, pin, settings, the level's folder,
// restart and feedback).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn {

struct MenuLevels;
struct RunState;

// The text without control characters (below U+0020 and U+007F to U+009F).
std::string strip_control_chars(std::string_view text);

// What the first line of pasted text types into a search: without its line break, the white
// space at its ends and control characters.
std::string pasted_search_text(std::string_view clipboard_text);

// The marked entries of the level in row order, else the entry at the row: (path, shown name).
std::vector<std::pair<std::filesystem::path, std::string>> selected_entries(MenuLevels& menu, std::size_t level,
                                                                            std::int32_t row);

// In a headless run: logs what would be done to each item and keeps the lines; true then, and
// the caller skips the real action.
bool log_action_items(RunState& run, std::string_view verb, const std::vector<std::filesystem::path>& items);

}  // namespace kvn
