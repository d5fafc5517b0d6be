#pragma once

// Opening a folder row as the next level, closing deeper levels, moving the keyboard-active
// level, the open-delay timer, and range marks from the keyboard.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "lib/path_key.h"
#include "log/timing.h"

namespace kvn {

class Levels;
class LinesModel;
struct MenuEntry;
struct MenuLevel;

// Lets a view take a level's lines in, one at a time, for as long as `budget`, up to the ones
// that reach into a window of the level's greatest height; true once every line is in. The view
// makes the rows of each line as it comes, hidden as it is.
bool take_lines_in_view(const Levels& menu, LinesModel& lines, Duration budget);

// Whether a level waits for the view it takes over to make its rows: the window is fitted to
// the levels once it shows.
bool levels_wait_for_spare_lines(const Levels& menu);

// Opens the folder entry at (level, row) as level + 1, in place of whatever was open deeper.
// Files, separators and the row already open do nothing.
void open_submenu(Levels& menu, std::size_t level, std::int32_t row);
// open_submenu, then makes the new level active; with `select` a row is selected there (the
// first once it has loaded).
void open_submenu_by_key(Levels& menu, std::size_t level, std::int32_t row, bool select);

// Appends a level and its record in the window (overwriting a row the window kept).
void push_level(Levels& menu, MenuLevel level);
// The heading of the level that `entry` opens.
std::string sub_level_title(const MenuEntry& entry);
// Closes every level deeper than `level`. With `reuse_slot` the window keeps the row of
// level + 1 for the level that replaces it.
void close_levels_after(Levels& menu, std::size_t level, bool reuse_slot);

void set_active_level(Levels& menu, std::size_t level);
// The window shows the focus on a button of the active level's notice (0: none).
void show_notice_focus(Levels& menu, std::int32_t button);

// (Re)starts the menu's one open-delay timer for the row.
void start_open_delay_timer(Levels& menu, std::size_t level, std::int32_t row);
// The open delay passed: a folder row still selected opens as the next level; a file row
// closes the deeper levels.
void open_delay_elapsed(Levels& menu, std::size_t level, std::int32_t row);

// The measurement of opening the level after `level`, for the "[timing]" log.
SubmenuSteps start_open_timing(std::size_t level);

// Shift-marking from the keyboard: without `extend` the selected row becomes the anchor and
// the marks are cleared; with it the marks run from the anchor to the selected row.
void mark_row_range(Levels& menu, std::size_t level, std::int32_t row, bool extend);
// Every row of the level marked, separators left out (Ctrl+A).
void mark_all_rows(Levels& menu, std::size_t level);
// The paths of the rows from a to b (either order, both included), without separators.
std::unordered_set<PathKey> rows_path_set(const MenuLevel& level, std::int32_t a, std::int32_t b);

}  // namespace kvn
