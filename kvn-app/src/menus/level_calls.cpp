// What the levels ask of the menu around them: each signal goes straight to the owner that
// answers it, or to the functions over the menu's state where no owner holds the answer yet.

#include <QQuickWindow>

#include "file_actions/rename_action.h"
#include "file_manager/reveal.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "menu_show/first_open.h"
#include "menus/menus.h"
#include "notices/notice_state.h"
#include "open_entry/entry_usage.h"
#include "placement/menu_window_place.h"
#include "texts/ui_context.h"

namespace kvn {

void Menus::connect_level_signals() {
    LevelSignals& asks = levels_.level_signals();
    // A level waiting for its view's rows keeps the shown levels' places and the window's until
    // it shows.
    connect(&asks, &LevelSignals::relayout_columns, this, [this] {
        if (!levels_wait_for_spare_lines(levels_)) placement_.relayout_level_columns();
    });
    connect(&asks, &LevelSignals::refit_menu_window, this, [this] {
        if (showing_.levels_building() || levels_wait_for_spare_lines(levels_)) return;
        if (placement_.place_menu_window()) placement_.sync_menu_window();
        if (previews_) previews_->menus_changed();
    });
    connect(&asks, &LevelSignals::prepare_first_open, this, [this] { showing_.prepare_first_open(); });
    // The settings window switches the language while a menu may show.
    connect(&ui_context(), &UiContext::language_changed, this, [this] { tell_level_lines_again(levels_); });
    // The first typed search ends a pending search hint.
    connect(&asks, &LevelSignals::search_typed, &notices_, [this] {
        if (notices_.search_hint()) notices_.end_search_hint();
    });
    // The preview is made on first use: none follows the selection before.
    connect(&asks, &LevelSignals::follow_selection_preview, this, [this](const std::filesystem::path& path) {
        if (previews_) previews_->follow_selection(levels_.active_level().value_or(0), path);
    });
    connect(&asks, &LevelSignals::commit_rename, this, &Menus::commit_rename);
    connect(&asks, &LevelSignals::open_file, this, [this](const MenuEntry& entry) { opening_.open_level_file(entry); });
    connect(&asks, &LevelSignals::record_entry_usage, this,
            [this](const MenuEntry& entry) { kvn::record_entry_usage(levels_, entry); });
    connect(&asks, &LevelSignals::open_path, this,
            [this](const std::filesystem::path& path) { opening_.open_path_or_reveal_archive(path); });
    connect(&asks, &LevelSignals::reveal_path, this,
            [this](const std::filesystem::path& path) { kvn::reveal_path(levels_.run(), path); });
    // A level was filled or closed: an edit whose entry it no longer shows ends.
    connect(&asks, &LevelSignals::restore_pending_selection, this, [this] {
        end_edit_if_entry_gone(levels_);
        preview_follows_listing();
    });
}

bool Menus::menu_is_shown() const { return showing_.menu_shown(); }

}  // namespace kvn
