#include "menus/menus.h"

#include <QQuickWindow>

#include "icons/icon_loader.h"
#include "level_ui/level_models.h"
#include "menu_keys/window_handlers.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "menu_window/window_filter.h"

namespace kvn {

// The showing gets the fade before it is made: it calls it only once the menus are whole.
Menus::Menus(RunState& run, FileChooser& chooser)
    : ShownMenu(run, placement_, notices_, showing_),
      notices_(*this),
      placement_(*this),
      showing_(*this, notices_, fade_, placement_, *this),
      entry_checks_(*this, opening_),
      launcher_(*this, opening_),
      opening_(*this, entry_checks_, launcher_),
      feedback(chooser),
      links(chooser),
      look_(*this),
      fade_(*this),
      undo_(*this, notices_, *this),
      level_actions_(*this),
      keys_(*this, opening_, level_actions_, undo_, *this, *this, *this) {
    placement_.answer_look_with(look_);
    notices_.answer_with(undo_, links);
    connect(&fade_, &Fade::inactive_look_shown, this, [this](bool inactive) {
        Q_EMIT app_menu_inactive_changed(inactive);
        if (previews) previews->set_inactive(inactive);
    });
    connect(&fade_, &Fade::faded_out, this, [this] { showing_.hide_menu_window(); });
    connect(&level_actions_, &LevelActions::new_folder_requested, this, &Menus::new_folder);
    connect(&level_actions_, &LevelActions::new_divider_requested, this, &Menus::new_divider);
    connect(&level_actions_, &LevelActions::paste_requested, &keys_, &Keys::paste_into_level);
    connect(&level_actions_, &LevelActions::folder_rules_requested, this, &Menus::folder_rules_requested);
    connect(&keys_, &Keys::settings_requested, this, &Menus::settings_requested);
    connect(&keys_, &Keys::restart_requested, this, &Menus::restart_requested);
    connect(&keys_, &Keys::feedback_requested, this, &Menus::open_feedback_window);
    connect(&notices_, &Notices::settings_page_requested, this, &Menus::settings_page_requested);
    connect(&notices_, &Notices::menu_folder_choice_requested, this, [this] {
        showing_.close_menu();
        Q_EMIT menu_folder_choice_requested();
    });
    connect(&showing_, &Showing::shown_changed, this, &Menus::visibility_changed);
    connect(&showing_, &Showing::rename_commit_wanted, this, &Menus::commit_rename);
    connect(&showing_, &Showing::preview_close_wanted, this, &Menus::close_preview);
    connect(&showing_, &Showing::app_menu_close_wanted, this, &Menus::app_menu_close_requested);
    connect(&showing_, &Showing::program_took_focus, this, [this] { opening_.finish_program_start("Fokus abgegeben"); });
    connect(&showing_, &Showing::program_start_dropped, this, [this] { opening_.drop_program_start(); });
    connect(&keys_, &Keys::preview_close_requested, this, &Menus::close_preview);
    connect(&undo_, &Undo::header_footer_restore_requested, this, &Menus::header_footer_restore_requested);
    connect(&undo_, &Undo::renamed_path_settings_requested, this, &Menus::renamed_path_settings_requested);
}

Menus::~Menus() {
    // The window may outlive the menus or go with their layers: either way its events and
    // signals end here, while everything they would reach is still whole.
    if (QQuickWindow* window = menu_window ? menu_window->window() : nullptr) {
        remove_menu_window_events(*window);
        remove_menu_window_handlers(*window);
    }
}

}  // namespace kvn
