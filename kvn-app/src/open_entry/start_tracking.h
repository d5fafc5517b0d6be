#pragma once

// A program started from the menu is tracked until its window takes the focus or eight
// seconds pass: its row shows busy, the menu stays open, a second start of it is ignored.

#include <filesystem>
#include <optional>

namespace kvn {

struct MenuEntry;
class Levels;

inline constexpr int start_time_limit_ms = 8000;

// Replaces the tracked program and rebuilds only the rows of the old and the new one.
void set_starting_program(Levels& menu, const std::optional<std::filesystem::path>& path);

// The entry's own path or its link target is the program being started.
bool is_starting_entry(const Levels& menu, const MenuEntry& entry);

}  // namespace kvn
