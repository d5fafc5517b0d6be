#pragma once

// Reordering by hand: an entry dragged (or moved by key) to another place in its level; the
// folder's manual order is stored and one undo step restores the order from before a series
// of moves. Resetting drops the manual order and the sort mode applies again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvn {

class Levels;
class Undo;

// The order list after moving the entry shown at `row` in front of the one shown at
// `position` (a position at or past the last row: to the end); none when nothing moves.
// `visible` maps rows to listing indexes (extra rows lie at or past `names.size()`).
std::optional<std::vector<std::string>> reordered_names(std::vector<std::string> names,
                                                        const std::vector<std::uint32_t>& visible, std::int32_t row,
                                                        std::int32_t position);

void move_entry_in_order(Levels& menu, Undo& undo, std::size_t level, std::int32_t row, std::int32_t position);
void reset_level_order(Levels& menu, std::size_t level);

}  // namespace kvn
