#pragma once

// The commands of a level's header and background and of its rows that the menu window
// reports: new folder or divider, the level's folder, paste, the end of an in-place edit, a
// double click on the title, show in the file manager, the folder rules of an entry. A level
// below 0 is level 0; a level or row outside the open ones does nothing.

#include <chrono>
#include <cstdint>

namespace kvn {

struct LevelActionMenu;

void on_new_folder(LevelActionMenu& menu, std::int32_t level);
void on_new_divider(LevelActionMenu& menu, std::int32_t level);
void on_open_level_folder(LevelActionMenu& menu, std::int32_t level);
void on_paste_into_level(LevelActionMenu& menu, std::int32_t level);
// The edit field of the level lost the focus or took Return: an edit open on exactly that
// level is committed.
void on_level_edit_left(LevelActionMenu& menu, std::int32_t level);
// Ends the in-place edit without renaming: its row shows the name again and the keys go back
// to the menu.
void cancel_edit(LevelActionMenu& menu);
// The edit field took Escape: cancel_edit when the edit belongs to that level.
void on_rename_cancel(LevelActionMenu& menu, std::int32_t level);
// A press on a level's header; `title_shown` tells whether it lies on the shown title. Two on
// the same level's title, 500 ms and 10 px apart at most, open the level's folder when the
// settings ask for it.
void on_title_click(LevelActionMenu& menu, std::int32_t level, double x, double y, bool title_shown);
void title_click_expired(LevelActionMenu& menu);
void on_reveal_entry(LevelActionMenu& menu, std::int32_t level, std::int32_t row);
// "Reset order" of an entry's menu: the level's folder goes back to its sort, and every open
// level of that folder shows it so.
void on_reset_level_order(LevelActionMenu& menu, std::int32_t level);
void on_folder_rules_for_entry(LevelActionMenu& menu, std::int32_t level, std::int32_t row);

inline constexpr std::chrono::milliseconds title_click_wait{500};

}  // namespace kvn
