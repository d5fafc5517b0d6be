#include "menus/menus.h"

#include <QQuickWindow>

#include "icons/icon_loader.h"
#include "level_ui/level_models.h"
#include "menu_keys/window_handlers.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "menu_window/window_filter.h"

namespace kvn {

// The notices get the undo list and the link saving, the showing the fade, before they are
// made: they call them only once the menus are whole.
Menus::Menus(RunState& run)
    : KeyedMenu(run, fade_, undo_, links), look_(*this), fade_(*this), undo_(*this, notices, *this) {
    answer_look_with(look_);
    connect(&fade_, &Fade::inactive_look_shown, this, [this](bool inactive) {
        Q_EMIT app_menu_inactive_changed(inactive);
        if (previews) previews->set_inactive(inactive);
    });
    connect(&fade_, &Fade::faded_out, this, [this] { hide_menu_window(*this); });
    connect(&notices, &Notices::settings_page_requested, this, &Menus::settings_page_requested);
    connect(&notices, &Notices::menu_folder_choice_requested, this, [this] {
        kvn::close_menu(*this);
        Q_EMIT menu_folder_choice_requested();
    });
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
