#pragma once

// Showing an entry in the file manager: the user's own file manager when it is to be used
// for this, else the desktop's service for showing items. The menu never waits for either.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kvn {

class Levels;
struct RunState;

// A member of a ZIP archive cannot be shown: the archive is shown instead. Test mode only
// records what would be shown.
void reveal_path(RunState& run, const std::filesystem::path& path);

// The entry at (level, row); nothing when either is out of range.
void reveal_entry(Levels& menu, std::size_t level, std::int32_t row);

// The level's folder, or the archive holding it shown in the file manager: asked of the
// levels' opener.
void open_level_folder(Levels& menu, std::size_t level);

}  // namespace kvn
