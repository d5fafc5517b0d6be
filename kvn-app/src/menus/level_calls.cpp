// What the levels ask of the rest of the program, answered by the menus' controller.

#include <QQuickWindow>

#include "file_actions/rename_action.h"
#include "log/log.h"
#include "menu_show/first_open.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "menus/menus.h"
#include "notices/notice_state.h"
#include "open_entry/entry_usage.h"
#include "open_entry/open_entry.h"
#include "open_entry/open_path.h"
#include "placement/menu_window_place.h"

namespace kvn {

void Menus::refit_menu_window() {
    if (showing_.levels_building()) return;
    if (placement_.place_menu_window()) placement_.sync_menu_window();
    if (previews) previews->menus_changed();
}

bool Menus::menu_is_shown() const { return showing_.menu_shown(); }

void Menus::prepare_first_open() {
    showing_.prepare_first_open();
}

void Menus::search_typed() {
    // The first typed search ends a pending search hint.
    if (notices_.search_hint()) notices_.end_search_hint();
}

void Menus::show_search_count(std::int32_t count) {
    if (menu_window && menu_window->window()) menu_window->model().set_match_count(count);
}

// No preview window exists yet: none follows the selection.
// Nothing is dragged into the menu from outside yet.
bool Menus::drag_over_menu() const { return drops.drag_over; }

void Menus::open_file(const MenuEntry& entry) {
    opening_.open_level_file(entry);
}

void Menus::record_entry_usage(const MenuEntry& entry) {
    kvn::record_entry_usage(*this, entry);
}

// A level was filled or closed: an edit whose entry it no longer shows ends.
void Menus::restore_pending_selection() {
    end_edit_if_entry_gone(*this);
}

// The window takes the active level with the next sync of its sizes.
void Menus::set_window_active_level(std::int32_t) {}

void Menus::set_window_notice_focus(std::int32_t button) {
    if (menu_window && menu_window->window()) menu_window->model().set_header_focus(button);
}

// The window keeps no level index of its own yet.
void Menus::forget_window_levels_after(std::size_t) {}

}  // namespace kvn
