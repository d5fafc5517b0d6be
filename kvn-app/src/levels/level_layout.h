#pragma once

// Columns, widths, display lines, heights and hit testing of the open levels.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace kvn {

class Levels;
struct HideExtensionMemo;
struct MenuEntry;
struct MenuLevel;

// Width of a new level.
float starting_level_width(const Levels& menu);
// The room `keys` function keys take side by side inside a level's border of `border` px, the
// search key beside them in the header when shown. The settings window's sample keeps to it.
float function_keys_width(std::size_t keys, float size_factor, float border, bool at_bottom, bool search_shown);
// Width of one column of the level (its `column_width` to be).
float level_column_width(Levels& menu, std::size_t index, const MenuLevel& level);
// The column width the level's names need to show in full (cached per listing).
float level_fit_width(Levels& menu, const MenuLevel& level);
std::uint32_t level_column_count(const Levels& menu, std::size_t index, MenuLevel& level);
float level_scrollbar_allowance(const Levels& menu, std::size_t index, MenuLevel& level);
float level_content_height(const Levels& menu, std::size_t index, MenuLevel& level);
// The same for a level that is not changed (counts its lines without caching them).
float level_content_height(const Levels& menu, std::size_t index, const MenuLevel& level);

float level_content_extent(const Levels& menu, std::uint32_t lines, std::uint32_t separator_lines, bool notice_space,
                           bool is_root, bool search_row);
float level_top_offset(const Levels& menu, bool is_root, bool search_row);
float bottom_search_bar_height(const Levels& menu, bool search_row);
float level_footer_extra(const Levels& menu, bool is_root, bool notice_space, bool search_row);
// What the level's footer keeps for notices that took more than one line.
float level_notice_extra(const MenuLevel& level);

// Whether the level shows its search row.
bool level_shows_search_row(const MenuLevel& level);

// Display lines of the level with `entries_per_line` entries on a line, separators and
// headings starting lines of their own: (lines, separator lines). Cached in the level.
std::pair<std::uint32_t, std::uint32_t> level_line_count(MenuLevel& level, std::uint32_t entries_per_line);
std::pair<std::uint32_t, std::uint32_t> count_level_lines(const MenuLevel& level, std::uint32_t entries_per_line);

// The shown name of an entry: override, else the link's own name, else the name with
// extensions hidden as configured.
std::string entry_shown_name(Levels& menu, const MenuEntry& entry);
// The same with a memo of the last folder asked, for many entries of one folder.
std::string entry_shown_name(Levels& menu, const MenuEntry& entry, HideExtensionMemo& memo);
// Width of the entry's shown name in the window's font; 0 for separators and search-only
// entries.
float entry_name_width(Levels& menu, const MenuEntry& entry);

// All rows at once, or the first `batch` rows with the rest made when read.
struct RowBudget {
    std::optional<std::size_t> first_batch;
    static RowBudget all() { return {}; }
};

// The rows a level shows in `height`, a line more for one cut at its edge, in every column.
std::size_t rows_in_height(const Levels& menu, float height);

// The rows a level of the window's height shows, made at once where the rest can wait: for a
// new search text (each costs its marks, and a typed letter makes them anew) and for an opening
// before it asks for the map.
std::size_t first_row_batch(const Levels& menu);

// A level of 5,001 entries or more makes a screenful of rows at once (at least 300), the rest
// when read; a shorter one makes all.
RowBudget screenful_row_budget(const Levels& menu, const MenuLevel& level);

// Columns, width, line layout and rows of the level.
void rebuild_level_rows(Levels& menu, std::size_t index, RowBudget budget);

struct LevelRowHit {
    std::size_t level = 0;
    std::int32_t row = -1;
    bool operator==(const LevelRowHit&) const = default;
};
// The level and row under a point of the window; the deepest level wins where levels overlap.
std::optional<LevelRowHit> point_to_level_row(const Levels& menu, float x, float y);
// The level whose span holds the x of a point; the deepest wins where levels overlap.
std::optional<std::size_t> level_under_x(const Levels& menu, double x);

}  // namespace kvn
