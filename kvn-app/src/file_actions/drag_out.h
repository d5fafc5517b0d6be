#pragma once

// Entries dragged out of the menu into other programs as files: the X11 drag source runs on
// its own thread; the menu only marks the drag as running until the button is released.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kvn {

struct DropState;
class Levels;
class Showing;

// The paths a drag of the entry at (level, row) takes: every marked entry of the level in row
// order when the entry is marked, else the entry alone; none for a row out of range or an
// entry inside an archive.
std::vector<std::filesystem::path> drag_out_paths(const Levels& menu, std::size_t level, std::int32_t row);

void start_drag_out(Levels& menu, Showing& showing, DropState& drops, std::size_t level, std::int32_t row, bool ask);
// A reorder drag that left its list sideways drags its row out at the next pointer move: true
// when one was asked for and is now started.
bool start_requested_drag_out(Levels& menu, Showing& showing, DropState& drops);
// The button went up: the drag no longer holds the menu open.
void drag_out_released(Showing& showing, DropState& drops);
void finish_drag_out(Levels& menu, Showing& showing, DropState& drops, bool dropped);

}  // namespace kvn
