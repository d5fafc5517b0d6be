#pragma once

// The app menu's window: created once, kept hidden between showings; the button menu, the
// part menus and the header-button menu shown in it, placed, closed and chosen from.

#include <QPointer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_menu/app_menu_models.h"
#include "app_menu/app_menu_rows.h"
#include "window/window_root.h"

class QQuickWindow;

namespace kvn {

struct App;

// What the app menu asks of the menu and the other parts; each may stay empty.
struct AppMenuHooks {
    std::function<void()> toggle_pin;
    // A part option, the new entries, hide, settings of a part (with the level index).
    std::function<void(const AppMenuItem& item, std::size_t level)> run_app_menu_action;
    // Stops the menu's close timer and pointer watch while the app menu is open.
    std::function<void()> stop_menu_timers;
    // The pointer state the menu recorded, handed back once the app menu is gone.
    std::function<void()> restore_pointer_state;
    std::function<bool()> menu_has_focus;
    std::function<void()> on_focus_lost;
    std::function<bool()> tray_host_registered;
};

class MenuWindowAppMenuBridge;

struct AppMenuState {
    WindowRoot root;
    QPointer<QQuickWindow> window;
    std::unique_ptr<AppMenuRowsModel> rows_model;
    std::optional<AppMenuRequest> open_request;
    std::vector<AppMenuItem> open_items;
    // When focus loss last dismissed a button menu (monotonic).
    std::optional<std::chrono::steady_clock::time_point> dismissed_at;
    bool had_focus = false;
    AppMenuHooks hooks;
    std::unique_ptr<MenuWindowAppMenuBridge> menu_window_bridge;
    AppMenuState();
    ~AppMenuState();
};

AppMenuState& app_menu_state(App& app);

inline constexpr std::chrono::milliseconds app_menu_reopen_pause{300};

// The header's app-menu button at x, y, width, height (the menu window's logical pixels).
void open_app_menu_from_button(App& app, double x, double y, double width, double height);
void open_app_menu_from_button(App& app, double x, double y, double width, double height,
                               std::chrono::steady_clock::time_point now);

// A secondary click on a level part or on a header button (with its command id).
void open_part_menu(App& app, std::int64_t level, MenuPart part, std::optional<std::string> command_id, double x,
                    double y);

// Shows the request's list; false when the window could not be made or shown.
bool build_app_menu_window(App& app, const AppMenuRequest& request);

struct ClosedAppMenu {
    AppMenuRequest request;
    std::vector<AppMenuItem> items;
};
std::optional<ClosedAppMenu> close_app_menu(App& app);

// A row (its index), -1 closed without a choice (Escape), -2 dismissed by focus loss.
void choose_app_menu_row(App& app, std::int32_t index);
void choose_app_menu_row(App& app, std::int32_t index, std::chrono::steady_clock::time_point now);

// After the app menu closed: restores the menu and runs the choice.
void run_chosen_app_menu_item(App& app, const AppMenuRequest& request, const std::optional<AppMenuItem>& item,
                              std::int32_t index);

// A Ctrl or Shift key the window did not use: chooses the row with that shortcut letter.
bool on_app_menu_letter_key(App& app, std::string_view text);

// A secondary click or long press on a row: a header-button menu for a command row.
void on_app_menu_row_context(App& app, std::int32_t index, double x, double y);

// The open request and the window, or none.
std::optional<std::pair<AppMenuRequest, QQuickWindow*>> current_app_menu(App& app);

}  // namespace kvn
