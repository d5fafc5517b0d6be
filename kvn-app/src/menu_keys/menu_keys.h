#pragma once

// What a key does in the open menu: notice buttons, preview paging, moving the selection in
// list, multi-column and grid levels, opening entries, type-ahead search, Delete and
// Backspace, the context-menu keys and F2. Ctrl combinations go on to ctrl_keys.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QPointF>

namespace kvn {

struct KeyedMenu;
struct MenuLevels;

// Runs a key given as its key text (key_codes.h) with the Ctrl and Shift states; false when
// the key means nothing here and the toolkit may use it.
bool run_key_command(KeyedMenu& menu, std::string_view key_text, bool ctrl, bool shift);

// Moves the selection to `start` (taken modulo the rows), skipping plain separators in the
// direction of `step`, and starts the open delay of the row reached.
void move_selection(MenuLevels& menu, std::size_t level, std::int64_t start, std::int32_t step);
// Back to the level before: the deeper levels close and this one keeps no selection.
void leave_level(MenuLevels& menu, std::size_t level);
// The row in the next or previous column of a multi-column level, for Left and Right.
std::optional<std::int32_t> column_jump(const MenuLevels& menu, std::size_t level, std::int32_t row, char32_t key);
// The row at `position` in line `line` (taken modulo the lines) or, past a plain separator,
// in the next line in the direction of `step`.
std::optional<std::int32_t> find_row_in_line(const MenuLevels& menu, std::size_t level, std::int64_t line,
                                             std::uint32_t position, std::int32_t step);

// Search typing of a level.
bool select_all_search_text(MenuLevels& menu, std::size_t level);
void type_into_search(MenuLevels& menu, std::size_t level, std::string_view text);
void clear_level_search(MenuLevels& menu, std::size_t level);
void focus_level_search(MenuLevels& menu, std::size_t level);
// Whether opening or closing the level's search field shows or hides the level's header row.
bool search_box_changes_header(const MenuLevels& menu, std::size_t level);
bool space_types_into_search(const KeyedMenu& menu, std::size_t level, std::int32_t row);

// The input method: its cursor area on the active level's search field, and the text it
// composes shown in that field.
void update_ime_area(KeyedMenu& menu, bool force);
void set_preedit_text(MenuLevels& menu, std::string_view text);

// Where a level sits on the screen: the window's position plus the level's reported place.
QPointF level_screen_position(const KeyedMenu& menu, std::size_t level);

}  // namespace kvn
