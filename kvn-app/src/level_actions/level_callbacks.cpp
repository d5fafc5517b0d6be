#include "level_actions/level_callbacks.h"

#include <QTimer>

#include <memory>
#include <utility>

#include "entry/menu_entry.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "file_manager/reveal.h"
#include "level_actions/entry_texts.h"
#include "level_actions/level_action_menu.h"
#include "log/timed_step.h"
#include "levels/level_row.h"
#include "levels/level_fill.h"
#include "open_entry/open_path.h"

namespace kvn {

namespace {

// The open level a callback names; none past the open levels.
std::optional<std::size_t> level_callbacks_level(const LevelActionMenu& menu, std::int32_t level) {
    const std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    if (index >= menu.levels.size()) return std::nullopt;
    return index;
}

}  // namespace

void on_new_folder(LevelActionMenu& menu, std::int32_t level) {
    if (auto index = level_callbacks_level(menu, level)) menu.new_folder(*index);
}

void on_new_divider(LevelActionMenu& menu, std::int32_t level) {
    if (auto index = level_callbacks_level(menu, level)) menu.new_divider(*index);
}

void on_open_level_folder(LevelActionMenu& menu, std::int32_t level) {
    if (auto index = level_callbacks_level(menu, level)) open_level_folder(menu, *index);
}

void on_paste_into_level(LevelActionMenu& menu, std::int32_t level) {
    if (auto index = level_callbacks_level(menu, level)) menu.paste_into_level(*index);
}

void on_level_edit_left(LevelActionMenu& menu, std::int32_t level) {
    const auto index = level_callbacks_level(menu, level);
    if (!index || !menu.edit || menu.edit->level != *index) return;
    menu.commit_rename();
}

void cancel_edit(LevelActionMenu& menu) {
    if (!menu.edit) return;
    const std::size_t edited = menu.edit->level;
    menu.edit.reset();
    refresh_level_row(menu, edited);
    menu.focus_menu_keys();
}

void on_rename_cancel(LevelActionMenu& menu, std::int32_t level) {
    const std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    if (menu.edit && menu.edit->level == index) cancel_edit(menu);
}

void on_title_click(LevelActionMenu& menu, std::int32_t level, double x, double y, bool title_shown) {
    const auto index = level_callbacks_level(menu, level);
    if (!index) return;
    LevelCommandState& state = menu.level_commands;
    const std::optional<TitleClick> first = std::exchange(state.title_click, std::nullopt);
    if (first && first->level == *index && title_shown && open_entry_config(menu).open_dir_with_title_double_click) {
        const double dx = x - first->x;
        const double dy = y - first->y;
        if (dx * dx + dy * dy < 100) {
            if (state.title_click_timer) state.title_click_timer->stop();
            open_level_folder(menu, *index);
            return;
        }
    }
    state.title_click = TitleClick{*index, x, y};
    if (!state.title_click_timer) {
        state.title_click_timer = std::make_unique<QTimer>();
        state.title_click_timer->setSingleShot(true);
        // The timer is the menu's own: it never outlives it.
        QObject::connect(state.title_click_timer.get(), &QTimer::timeout, state.title_click_timer.get(),
                         [owner = &menu] {
                             const TimedStep step = open_timed_step();
                             title_click_expired(*owner);
                         });
    }
    state.title_click_timer->start(title_click_wait);
}

void title_click_expired(LevelActionMenu& menu) { menu.level_commands.title_click.reset(); }

void on_reveal_entry(LevelActionMenu& menu, std::int32_t level, std::int32_t row) {
    if (auto index = level_callbacks_level(menu, level)) reveal_entry(menu, *index, row);
}

void on_reset_level_order(LevelActionMenu& menu, std::int32_t level) {
    const auto index = level_callbacks_level(menu, level);
    if (!index || !menu.folder_cache) return;
    write_manual_order_later(menu, menu.levels[*index].path, std::nullopt);
}

void on_folder_rules_for_entry(LevelActionMenu& menu, std::int32_t level, std::int32_t row) {
    if (const MenuEntry* entry = callback_entry(menu, level, row)) menu.open_folder_rules_for(entry_path(*entry));
}

}  // namespace kvn
