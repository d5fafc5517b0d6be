#pragma once

// Turning an open level into the record the window draws it from, and handing it over.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "level_ui/level_records.h"
#include "level_ui/line_layout.h"

namespace kvn {

class Levels;
struct Config;
struct MenuLevel;
class LevelsModel;

// The configuration the open menu is laid out with (defaults before one is applied).
const Config& menu_config(const Levels& menu);

// Whether entries of `folder` keep a manual order: the menu whose folder holds it decides, so a
// separate menu's folder shown inside the main menu follows its own setting.
bool manual_order_applies(const Levels& menu, const std::filesystem::path& folder);

// The window's model of the open levels, made on first use.
LevelsModel& levels_model(Levels& menu);

LevelRow build_level_row(const Levels& menu, std::size_t index, const MenuLevel& level);

// The record of a hidden view past the open levels, kept for the next sub-level to rebind:
// empty models, nothing of a level shown before.
LevelRow spare_level_row(const Levels& menu);

// Builds the level's record and stores it into the window's row `index`; nothing when the
// level or the row does not exist.
void refresh_level_row(Levels& menu, std::size_t index);
void refresh_all_level_rows(Levels& menu);

// The levels' status and notice lines that are catalogue texts, said again in the interface
// language now; the rows of the levels whose lines changed are rebuilt.
void tell_level_lines_again(Levels& menu);

// Stores the level's record into row `index`, adding the row when it is the next one (a level
// pushed after the last); the rows past the open levels are dropped.
void publish_level_row(Levels& menu, std::size_t index);
void sync_level_rows(Levels& menu);

// Line and column of a visible row: from its built EntryRow when there is one, else from the
// layout; none for a row that is not shown.
std::optional<LinePlace> row_line_place(const MenuLevel& level, std::int32_t row);

}  // namespace kvn
