#pragma once

// Moving the selection in list, multi-column and grid levels and the type-ahead search, for
// the keys (Keys::run_key_command, in menu_keys.cpp, runs a key: notice buttons, preview
// paging, opening entries, Delete and Backspace, the context-menu keys and F2).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>


namespace kvn {

class Levels;

// Moves the selection to `start` (taken modulo the rows), skipping plain separators in the
// direction of `step`, and starts the open delay of the row reached.
void move_selection(Levels& menu, std::size_t level, std::int64_t start, std::int32_t step);
// Back to the level before: the deeper levels close and this one keeps no selection.
void leave_level(Levels& menu, std::size_t level);
// The row in the next or previous column of a multi-column level, for Left and Right.
std::optional<std::int32_t> column_jump(const Levels& menu, std::size_t level, std::int32_t row, char32_t key);
// The row at `position` in line `line` (taken modulo the lines) or, past a plain separator,
// in the next line in the direction of `step`.
std::optional<std::int32_t> find_row_in_line(const Levels& menu, std::size_t level, std::int64_t line,
                                             std::uint32_t position, std::int32_t step);

// Search typing of a level.
bool select_all_search_text(Levels& menu, std::size_t level);
void type_into_search(Levels& menu, std::size_t level, std::string_view text);
void clear_level_search(Levels& menu, std::size_t level);
void focus_level_search(Levels& menu, std::size_t level);
// Whether opening or closing the level's search field shows or hides the level's header row.
bool search_box_changes_header(const Levels& menu, std::size_t level);

// The text the input method composes, shown in the active level's search field.
void set_preedit_text(Levels& menu, std::string_view text);

}  // namespace kvn
