#pragma once

// What a headless run does instead of an action on files: it logs and keeps the lines.

#include <filesystem>
#include <string_view>
#include <vector>

namespace kvn {

struct RunState;

// In a headless run: logs what would be done to each item and keeps the lines; true then, and
// the caller skips the real action.
bool log_action_items(RunState& run, std::string_view verb, const std::vector<std::filesystem::path>& items);

}  // namespace kvn
