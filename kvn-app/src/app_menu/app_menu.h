#pragma once

// The app menu: the program's commands and a level part's options in a small window beside
// the menu window, opened from the header's button, from a secondary click on a level part or
// a header button, and from a row's own context. It owns its window, the open list and the
// header's command buttons' handlers; a command it runs leaves as a request.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app_commands/app_commands.h"
#include "app_menu/app_menu_rows.h"
#include "run/instance_request.h"
#include "window/window_root.h"

class QQuickWindow;

namespace kvn {

class AppMenuRowsModel;
class AppMenuView;
class MenuWindow;
class Menus;
class MenuWindowAppMenuBridge;
struct RunState;

// A command of the app menu or of a header button: the pin toggle ("pin") or a request with
// its menu, under its id ("settings", "feedback", "open_folder", "reset_position", "restart",
// "quit").
struct AppCommand {
    std::string id;
    std::optional<InstanceRequest> request;  // none for the pin

    bool operator==(const AppCommand&) const = default;
};

struct ClosedAppMenu {
    AppMenuRequest request;
    std::vector<AppMenuItem> items;
};

inline constexpr std::chrono::milliseconds app_menu_reopen_pause{300};

class AppMenu : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    AppMenu(RunState& run, Menus& menus);
    ~AppMenu() override;

    // Whether the desktop shows tray items, asked by the function buttons' part menu of the main
    // menu's first level; a scripted run asks the desktop nothing.
    bool tray_host_registered() const;

    // The header's app-menu button at x, y, width, height (the menu window's logical pixels).
    void open_from_button(double x, double y, double width, double height, Clock::time_point now = Clock::now());
    // A secondary click on a level part or on a header button (with its command id).
    void open_part_menu(std::int64_t level, MenuPart part, std::optional<std::string> command_id, double x, double y);
    // The app menu below the header's app-menu button, as a click on it opens it; true when open.
    bool open_from_header();
    // Shows the request's list; false when the window could not be made or shown.
    bool show(const AppMenuRequest& request);
    // Hides the window; the open request and its items, or none when it was closed.
    std::optional<ClosedAppMenu> close();
    // A row (its index), -1 closed without a choice (Escape), -2 dismissed by focus loss. The
    // choice runs once the window has closed.
    void choose_row(std::int32_t index, Clock::time_point now = Clock::now());
    // A secondary click or long press on a row, in screen pixels: a header-button menu for a
    // command row of the button menu.
    void open_row_context(std::int32_t index, double x, double y);

    // The open request and the window, or none.
    std::optional<std::pair<AppMenuRequest, QQuickWindow*>> current() const;
    // The window while it is open and visible; none otherwise.
    QQuickWindow* shown_window() const;
    // The window, made at the first request; none before.
    QQuickWindow* window() const { return window_; }
    AppMenuView& view() const { return *view_; }

    // The header's commands for the menu shown, in the app menu's order.
    std::vector<AppCommand> head_commands() const;
    // Runs the first head command with exactly this id; any other id does nothing.
    void run_head_command(std::string_view id);

    // The menu window's header and notice callbacks. A level −1 counts as 0.
    void app_button_clicked(double x, double y, double width, double height);
    // A secondary click on a level part (`kind`: the part's number).
    void part_menu_requested(std::int32_t level, double x, double y, std::int32_t kind);
    // A secondary click on a header button: its own part menu, for the seven known ids only.
    void command_menu_requested(std::string_view id, std::int32_t level, double x, double y);
    void notice_action(std::int32_t level);
    void notice_dismissed(std::int32_t level);

    // The menu window's header and notice signals to the handlers above, for as long as this.
    void connect_menu_window(MenuWindow& menu_window);

    // The additional menu whose folder is open as the first level; none for the main menu.
    std::optional<std::size_t> current_other_root() const;

Q_SIGNALS:
    // A command for the running program: another menu, the folder, settings, reset, feedback,
    // restart or quit.
    void request_made(InstanceRequest request, RequestOrigin origin);
    // A part menu's option, new entry, hiding, size reset, header place or part settings, for
    // the level it was opened on.
    void part_action_chosen(AppMenuItem item, std::size_t level);
    // The settings row is pointed at: the window is likely asked for next.
    void settings_pointed();

private:
    struct AnchorFrame;
    AnchorFrame anchor_frame() const;
    const Config& config() const;
    bool create_window();
    void show_request(const AppMenuRequest& request);
    void restore_menu();
    void run_chosen(const AppMenuRequest& request, const std::optional<AppMenuItem>& item, std::int32_t index);
    void run_command(const InstanceRequest& request);
    void follow_window_move();

    RunState& run_;
    Menus& menus_;
    std::unique_ptr<AppMenuView> view_;
    std::unique_ptr<AppMenuRowsModel> rows_model_;
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
    std::optional<AppMenuRequest> open_request_;
    std::vector<AppMenuItem> open_items_;
    // When focus loss last dismissed a button menu.
    std::optional<Clock::time_point> dismissed_at_;
    bool had_focus_ = false;
    // The place the open app menu was given (the toolkit's coordinates), and whether a wrong
    // report of it was answered already.
    std::optional<QPoint> given_place_;
    bool place_retold_ = false;
    // A monitor went since the window was made (see the constructor).
    bool screen_went_ = false;
    std::unique_ptr<MenuWindowAppMenuBridge> menu_window_bridge_;
};

}  // namespace kvn
