#pragma once

// The commands of a level's header and of its rows that the menu window reports and that need
// no state of the level commands (those are members of LevelActions): the level's folder, the
// end of an in-place edit, show in the file manager, reset order. A level below 0 is level 0; a
// level or row outside the open ones does nothing.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kvn {

class Levels;

// The open level a command or callback names; none past the open levels.
std::optional<std::size_t> named_open_level(const Levels& menu, std::int32_t level);

void on_open_level_folder(Levels& menu, std::int32_t level);
// The edit field of the level lost the focus or took Return: an edit open on exactly that
// level is committed.
void on_level_edit_left(Levels& menu, std::int32_t level);
// Ends the in-place edit without renaming: its row shows the name again and the keys go back
// to the menu.
void cancel_edit(Levels& menu);
// The edit field took Escape: cancel_edit when the edit belongs to that level.
void on_rename_cancel(Levels& menu, std::int32_t level);
void on_reveal_entry(Levels& menu, std::int32_t level, std::int32_t row);
// "Reset order" of an entry's menu: the level's folder goes back to its sort, and every open
// level of that folder shows it so.
void on_reset_level_order(Levels& menu, std::int32_t level);

// The keys go back to the menu's list (after an edit field had them).
void focus_menu_keys(Levels& menu);

inline constexpr std::chrono::milliseconds title_click_wait{500};

}  // namespace kvn
