#include "level_actions/level_callbacks.h"

#include <QTimer>

#include <memory>
#include <utility>

#include "app/app_state.h"
#include "entry/menu_entry.h"
#include "file_manager/reveal.h"
#include "level_actions/entry_texts.h"
#include "log/timed_step.h"
#include "levels/level_row.h"
#include "menu_keys/ctrl_keys.h"
#include "menu_keys/menu_keys.h"
#include "open_entry/open_path.h"

namespace kvn {

namespace {

// The open level a callback names; none past the open levels.
std::optional<std::size_t> level_callbacks_level(const App& app, std::int32_t level) {
    const std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    if (index >= app.menu.levels.size()) return std::nullopt;
    return index;
}

void level_callbacks_run(const std::function<void(std::size_t)>& action, std::size_t level, std::string_view name) {
    if (action) action(level);
    else log_key_action_unavailable(name);
}

}  // namespace

void on_new_folder(App& app, std::int32_t level) {
    if (auto index = level_callbacks_level(app, level))
        level_callbacks_run(app.level_commands.hooks.new_folder, *index, "Neuer Ordner");
}

void on_new_divider(App& app, std::int32_t level) {
    if (auto index = level_callbacks_level(app, level))
        level_callbacks_run(app.level_commands.hooks.new_divider, *index, "Neuer Trenner");
}

void on_open_level_folder(App& app, std::int32_t level) {
    if (auto index = level_callbacks_level(app, level)) open_level_folder(app, *index);
}

void on_paste_into_level(App& app, std::int32_t level) {
    if (auto index = level_callbacks_level(app, level)) paste_into_level(app, *index);
}

void on_level_edit_left(App& app, std::int32_t level) {
    const auto index = level_callbacks_level(app, level);
    if (!index || !app.menu.edit || app.menu.edit->level != *index) return;
    app.menu.commit_rename();
}

void cancel_edit(App& app) {
    if (!app.menu.edit) return;
    const std::size_t edited = app.menu.edit->level;
    app.menu.edit.reset();
    refresh_level_row(app.menu, edited);
    if (const auto& focus = app.menu.keys.window.focus_menu_keys) focus();
}

void on_rename_cancel(App& app, std::int32_t level) {
    const std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    if (app.menu.edit && app.menu.edit->level == index) cancel_edit(app);
}

void on_title_click(App& app, std::int32_t level, double x, double y, bool title_shown) {
    const auto index = level_callbacks_level(app, level);
    if (!index) return;
    LevelCommandState& state = app.level_commands;
    const std::optional<TitleClick> first = std::exchange(state.title_click, std::nullopt);
    if (first && first->level == *index && title_shown && menu_config(app.menu).open_dir_with_title_double_click) {
        const double dx = x - first->x;
        const double dy = y - first->y;
        if (dx * dx + dy * dy < 100) {
            if (state.title_click_timer) state.title_click_timer->stop();
            open_level_folder(app, *index);
            return;
        }
    }
    state.title_click = TitleClick{*index, x, y};
    if (!state.title_click_timer) {
        state.title_click_timer = std::make_shared<QTimer>();
        state.title_click_timer->setSingleShot(true);
        QObject::connect(state.title_click_timer.get(), &QTimer::timeout, [] {
            const TimedStep step = open_timed_step();
            with_app(title_click_expired);
        });
    }
    state.title_click_timer->start(title_click_wait);
}

void title_click_expired(App& app) { app.level_commands.title_click.reset(); }

void on_reveal_entry(App& app, std::int32_t level, std::int32_t row) {
    if (auto index = level_callbacks_level(app, level)) reveal_entry(app, *index, row);
}

void on_folder_rules_for_entry(App& app, std::int32_t level, std::int32_t row) {
    const MenuEntry* entry = callback_entry(app, level, row);
    if (!entry) return;
    if (const auto& open = app.level_commands.hooks.open_folder_rules_for) open(entry_path(*entry));
    else log_key_action_unavailable("Ordnerregeln");
}

}  // namespace kvn
