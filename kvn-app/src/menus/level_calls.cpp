// What the levels ask of the rest of the program, answered by the menus' controller. Parts
// that take the whole App still are reached through it until they take their own owner.

#include <QQuickWindow>

#include "app/app_state.h"  // app-transition
#include "app_menu/app_menu_window.h"  // app-transition
#include "file_manager/reveal.h"
#include "log/log.h"
#include "menu_look/menu_look.h"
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
    place_menu_window(*this);
    with_app([](App& app) { sync_menu_window(app); });  // app-transition
}

bool Menus::apply_look_settings(const Config& config) {
    const bool changed = apply_menu_look(*this, config);
    with_app([](App& app) { sync_menu_window(app); });  // app-transition
    return changed;
}

bool Menus::menu_is_shown() const { return look.menu_shown; }

void Menus::prepare_first_open() {
    with_app([](App& app) { kvn::prepare_first_open(app); });  // app-transition
}

void Menus::search_typed() {
    with_app([](App& app) {  // app-transition
        if (app.search_hint_state) end_search_hint(app);
    });
}

// The window's announcement of the count is not connected yet.
void Menus::show_search_count(std::int32_t) {}

// No preview window exists yet: none is shown, none follows the selection.
bool Menus::preview_shown() const { return false; }

void Menus::follow_selection_preview(const std::filesystem::path&) {}

// Nothing is dragged into the menu from outside yet.
bool Menus::drag_over_menu() const { return false; }

// Renaming in place is not built yet.
void Menus::commit_rename() { log_line("Noch nicht verfügbar: {}", "Umbenennen übernehmen"); }

void Menus::open_file(const MenuEntry& entry) {
    with_app([&](App& app) { open_level_file(app, entry); });  // app-transition
}

void Menus::record_entry_usage(const MenuEntry& entry) {
    with_app([&](App& app) { kvn::record_entry_usage(app, entry); });  // app-transition
}

void Menus::open_path(const std::filesystem::path& path) {
    with_app([&](App& app) { open_path_or_reveal_archive(app, path); });  // app-transition
}

void Menus::reveal_path(const std::filesystem::path& path) {
    with_app([&](App& app) { kvn::reveal_path(app, path); });  // app-transition
}

// No part keeps a selection waiting for its entry yet.
void Menus::restore_pending_selection() {}

// The window takes the active level with the next sync of its sizes.
void Menus::set_window_active_level(std::int32_t) {}

void Menus::set_window_notice_focus(std::int32_t button) {
    if (QQuickWindow* window = menu_window ? menu_window->window() : nullptr) window->setProperty("header_focus", button);
}

// The window keeps no level index of its own yet.
void Menus::forget_window_levels_after(std::size_t) {}

void Menus::show_app_menu_inactive(bool inactive) {
    with_app([&](App& app) {  // app-transition
        if (app.app_menu && app.app_menu->window) app.app_menu->window->setProperty("inactive", inactive);
    });
}

void Menus::fade_out_done() {
    with_app([](App& app) { hide_menu_window(app); });  // app-transition
}

}  // namespace kvn
