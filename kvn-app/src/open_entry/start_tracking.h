#pragma once

// A program started from the menu is tracked until its window takes the focus or eight
// seconds pass: its row shows busy, the menu stays open, a second start of it is ignored.

#include <filesystem>
#include <optional>
#include <string_view>

namespace kvn {

struct MenuEntry;
struct MenuLevels;
struct OpeningMenu;

inline constexpr int start_time_limit_ms = 8000;

// Replaces the tracked program and rebuilds only the rows of the old and the new one.
void set_starting_program(MenuLevels& menu, const std::optional<std::filesystem::path>& path);

// The entry's own path or its link target is the program being started.
bool is_starting_entry(const MenuLevels& menu, const MenuEntry& entry);

// Ends the tracking; `reason` "Fokus abgegeben" or "Zeitlimit" goes into the timing line.
void finish_program_start(OpeningMenu& menu, std::string_view reason);

// The menu closed during a start: forgotten without touching rows or writing a timing line.
void drop_program_start(OpeningMenu& menu);

// Lowers or restores the menu window's always-on-top state while a program starts under
// XWayland.
void lower_menu_above_for_start(OpeningMenu& menu);
void restore_menu_above_after_start(OpeningMenu& menu);

}  // namespace kvn
