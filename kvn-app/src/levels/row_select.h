#pragma once

// Selection, hover, clicks and marks of a level's rows.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lib/path_key.h"

namespace kvn {

class Levels;
struct MenuLevel;

// Makes `row` the selected row of the level (stored as given, also out of range) and the
// level the active one; an open preview follows a real row.
void select_row(Levels& menu, std::size_t level, std::int32_t row);
// An open preview follows the level's row, when the row holds an entry.
void preview_follows_row(Levels& menu, const MenuLevel& level, std::int32_t row);
// Makes the level the active one with the selection it shows; an open preview follows it.
void move_keys_to_level(Levels& menu, std::size_t level);
// The pointer (or a drag from outside) is over a row: selects it and starts the open delay,
// unless a click keeps a sub-level open.
void hover_row(Levels& menu, std::size_t level, std::int32_t row);
// A click: selects the row, folds a labelled separator's section, cascades a folder and,
// as the one-click settings say, opens the entry.
void activate_row_by_pointer(Levels& menu, std::size_t level, std::int32_t row);
// The clicked entry becomes the anchor of range marks; the marks are cleared.
void remember_clicked_entry(Levels& menu, std::size_t level, std::int32_t row);
// Replaces the level's marks, redrawing only the rows whose mark changed.
void set_level_marks(Levels& menu, std::size_t level, std::unordered_set<PathKey> marks);
bool level_has_marked_entries(const Levels& menu, std::size_t level);
// A folder at or above the level's entries was renamed from `from` to `to`: its marks and range
// anchor name them at their new place. The rows are the caller's to rebuild (a reload).
void marks_follow_rename(Levels& menu, std::size_t level, const std::filesystem::path& from,
                         const std::filesystem::path& to);
// The marked entries of the level in row order, else the entry at the row: (path, shown name);
// neither dividers nor members of archives.
std::vector<std::pair<std::filesystem::path, std::string>> selected_entries(Levels& menu, std::size_t level,
                                                                            std::int32_t row);

}  // namespace kvn
