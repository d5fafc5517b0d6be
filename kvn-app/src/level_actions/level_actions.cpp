/*
 * Turns commands on a level's header and rows into signals, and opens a level's folder itself on a
 * double click. Each level is checked against the open ones first, so a report for a closed level
 * has no effect. The double click lives in state_: a click is kept with its place until a second
 * one takes it or the single-shot timer clears it.
 */
#include "level_actions/level_actions.h"

#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

#include "entry/menu_entry.h"
#include "level_actions/entry_texts.h"
#include "level_actions/level_callbacks.h"
#include "log/timed_step.h"
#include "file_manager/reveal.h"
#include "levels/level_row.h"
#include "levels/levels.h"

namespace kvn {

LevelActions::LevelActions(Levels& menu) : menu_(menu) {}

void LevelActions::on_new_folder(std::int32_t level) {
    if (auto index = named_open_level(menu_, level)) Q_EMIT new_folder_requested(*index);
}

void LevelActions::on_new_divider(std::int32_t level) {
    if (auto index = named_open_level(menu_, level)) Q_EMIT new_divider_requested(*index);
}

void LevelActions::on_paste_into_level(std::int32_t level) {
    if (auto index = named_open_level(menu_, level)) Q_EMIT paste_requested(*index);
}

void LevelActions::on_folder_rules_for_entry(std::int32_t level, std::int32_t row) {
    if (const MenuEntry* entry = callback_entry(menu_, level, row)) Q_EMIT folder_rules_requested(entry_path(*entry));
}

void LevelActions::on_title_click(std::int32_t level, double x, double y, bool title_shown) {
    const auto index = named_open_level(menu_, level);
    if (!index) return;
    // The stored click is taken out before the tests, so it serves one comparison only: after a
    // folder was opened, a third click starts a new pair.
    const std::optional<TitleClick> first = std::exchange(state_.title_click, std::nullopt);
    if (first && first->level == *index && title_shown && menu_config(menu_).open_dir_with_title_double_click) {
        const double dx = x - first->x;
        const double dy = y - first->y;
        // Compares squared distances: 6 and 7 px apart give 85 and open the folder, 6 and 8 px
        // give 100 and do not.
        if (dx * dx + dy * dy < 100) {
            if (state_.title_click_timer) state_.title_click_timer->stop();
            open_level_folder(menu_, *index);
            return;
        }
    }
    state_.title_click = TitleClick{*index, x, y};
    if (!state_.title_click_timer) {
        state_.title_click_timer = std::make_unique<QTimer>();
        state_.title_click_timer->setSingleShot(true);
        // The timer is this owner's own: it never outlives it.
        QObject::connect(state_.title_click_timer.get(), &QTimer::timeout, state_.title_click_timer.get(), [this] {
            const TimedStep step = open_timed_step();
            title_click_expired();
        });
    }
    // Starting a running timer restarts it, so this click gets the whole wait even when an older
    // one was still pending.
    state_.title_click_timer->start(title_click_wait);
}

void LevelActions::title_click_expired() { state_.title_click.reset(); }

}  // namespace kvn
