#pragma once

// What the tray icons' entries do. Each runs on the UI thread with the application state.

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace kvn {

struct App;

// The primary click on the main icon: toggles the main menu, unless the press that gave the
// click had already closed it.
void on_main_tray_activated(App& app);
// The same at a given time, for tests.
void main_tray_activated_at(App& app, std::chrono::steady_clock::time_point now);
void on_main_tray_open_menu(App& app);
void on_tray_open_other_menu(App& app, int row);
void on_tray_open_folder(App& app, const std::filesystem::path& folder);
void on_main_tray_settings(App& app);
void on_other_tray_settings(App& app);
void on_main_tray_reset_position(App& app);
void on_main_tray_feedback(App& app);
void on_main_tray_restart(App& app);
void on_main_tray_quit(App& app);

// The primary click on another menu's icon: toggles that menu, with the same rule as the main
// icon's click.
void on_other_tray_activated(App& app, std::size_t index);
void other_tray_activated_at(App& app, std::size_t index, std::chrono::steady_clock::time_point now);
void on_other_tray_open_menu(App& app, std::size_t index);
void on_other_tray_quit(App& app);

// A press outside the menu (on a tray icon above all) takes the focus and closes the menu
// before the icon's click arrives: such a close is remembered for a second, so that the click
// does not open the menu again.
void follow_closing_presses(App& app);
void note_menu_closed_by_press(App& app, std::chrono::steady_clock::time_point now);

}  // namespace kvn
