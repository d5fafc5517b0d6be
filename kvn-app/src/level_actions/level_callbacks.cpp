/*
 * Passes header and row commands on to the menu once their level is known to be open. An in-place
 * edit ends here by a commit signal or by cancel_edit, and a report from a level's field counts
 * only while the edit belongs to that level.
 */
#include "level_actions/level_callbacks.h"

#include <optional>

#include "entry/menu_entry.h"
#include "file_manager/reveal.h"
#include "levels/level_fill.h"
#include "levels/level_row.h"
#include "levels/levels.h"
#include "menu_window/menu_window.h"

namespace kvn {

std::optional<std::size_t> named_open_level(const Levels& menu, std::int32_t level) {
    const std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    if (index >= menu.count()) return std::nullopt;
    return index;
}

void on_open_level_folder(Levels& menu, std::int32_t level) {
    if (auto index = named_open_level(menu, level)) open_level_folder(menu, *index);
}

void on_level_edit_left(Levels& menu, std::int32_t level) {
    const auto index = named_open_level(menu, level);
    // cancel_edit ends the edit before it moves the focus, so a focus loss reported because of
    // that finds no edit and commits nothing.
    if (!index || !menu.edit() || menu.edit()->level != *index) return;
    Q_EMIT menu.level_signals().commit_rename();
}

void cancel_edit(Levels& menu) {
    if (!menu.edit()) return;
    // Read before end_edit, because the level is still needed to refresh the row once the edit is
    // gone.
    const std::size_t edited = menu.edit()->level;
    menu.end_edit();
    refresh_level_row(menu, edited);
    focus_menu_keys(menu);
}

void on_rename_cancel(Levels& menu, std::int32_t level) {
    const std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    if (menu.edit() && menu.edit()->level == index) cancel_edit(menu);
}

void on_reveal_entry(Levels& menu, std::int32_t level, std::int32_t row) {
    if (auto index = named_open_level(menu, level)) reveal_entry(menu, *index, row);
}

void on_reset_level_order(Levels& menu, std::int32_t level) {
    const auto index = named_open_level(menu, level);
    if (!index || !menu.folder_cache()) return;
    // No order in place of a list drops the manual one, which returns the folder to its sort.
    write_manual_order_later(menu, menu.at(*index).path, std::nullopt);
}

void focus_menu_keys(Levels& menu) {
    if (menu.menu_window()) menu.menu_window()->focus_menu_keys();
}

}  // namespace kvn
