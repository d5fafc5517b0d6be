#pragma once

// Showing an entry in the file manager: the user's own file manager when it is to be used
// for this, else the desktop's service for showing items. The menu never waits for either.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kvn {

struct App;

// A member of a ZIP archive cannot be shown: the archive is shown instead.
void reveal_path(App& app, const std::filesystem::path& path);

// The entry at (level, row); nothing when either is out of range.
void reveal_entry(App& app, std::size_t level, std::int32_t row);

}  // namespace kvn
