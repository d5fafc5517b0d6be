#pragma once

// The tray: the main menu's icon with its menu, an icon for each other menu that wants one,
// the rule that a click right after a press that closed the menu does nothing, and the tray
// notice. The icons open and close the menus themselves; the rest of their entries leave as
// requests.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run/instance_request.h"

namespace kvn {

struct Config;
class HotkeyState;
class MainTray;
class Menus;
class OtherTray;
struct RunState;
class TrayNoticeWindow;

class Tray : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    Tray(RunState& run, Menus& menus);
    ~Tray() override;

    // The main menu's icon, built early in the start (build_main_tray); none without one.
    void set_main_tray(std::shared_ptr<MainTray> tray);
    MainTray* main_tray() const { return main_tray_.get(); }
    // The icons of the other menus that have one, in the order of other_roots.
    const std::vector<std::shared_ptr<OtherTray>>& other_trays() const { return other_trays_; }
    // Some icon stands in the tray.
    bool has_icons() const { return main_tray_ || !other_trays_.empty(); }

    // Fills the main icon's menu (when there is one) and creates the icons of the other menus
    // that want one (not in a scripted run). Where the desktop has no tray yet, the icons come
    // when it gets one.
    void create_icons(bool scripted, const Config& config);
    // The main icon's menu, title and entries from the configuration; its folder entry opens
    // the main folder as configured now.
    void fill_main_tray(MainTray& tray, const Config& config);
    // The icon of the other menu at `index` in other_roots, connected, not yet shown.
    std::shared_ptr<OtherTray> build_other_tray(const Config& config, std::size_t index);

    // The main icon's own name; empty for the program's.
    void set_title(const std::string& title);

    // The primary click on the main icon: toggles the main menu, unless the press that gave
    // the click had already closed it.
    void main_activated(Clock::time_point now = Clock::now());
    // The primary click on another menu's icon: toggles that menu, with the same rule.
    void other_activated(std::size_t index, Clock::time_point now = Clock::now());

    // A press outside the menu (on a tray icon above all) takes the focus and closes the menu
    // before the icon's click arrives: such a close is remembered for a second, so that the
    // click does not open the menu again.
    void note_menu_closed_by_press(Clock::time_point now);
    std::optional<Clock::time_point> pending_close_at() const { return pending_close_at_; }

    // Which hot keys the desktop refused; given once the hot keys' owner is made, which
    // outlives the tray's notice.
    void answer_hotkeys_with(const HotkeyState& hotkeys) { hotkeys_ = &hotkeys; }
    // The tray notice is due once, after a first start whose icon went into a shown tray.
    void set_notice_due(bool due) { notice_due_ = due; }
    bool notice_due() const { return notice_due_; }
    // Shows the notice when it is due; from then on it is not due any more, whatever becomes
    // of the window.
    void open_notice();
    // The open notice; none while it is closed.
    TrayNoticeWindow* notice() const { return notice_.get(); }
    // The open notice names the hot key now in force: after the hot keys changed, or in the
    // key names of a language just chosen.
    void show_notice_hotkey();

Q_SIGNALS:
    // Settings, reset, feedback or restart, asked for in an icon's menu.
    void request_made(InstanceRequest request, RequestOrigin origin);
    // An icon's settings entry is pointed at: the window is likely asked for next.
    void settings_pointed();

private:
    bool take_swallowed_click(Clock::time_point now);
    void note_menu_shown();
    void open_other_menu(std::size_t index);
    void ask(InstanceRequest::Kind kind);
    void release_notice(bool hide);
    void own_menu_shown(bool shown);
    void show_late_icons();

    RunState& run_;
    Menus& menus_;
    const HotkeyState* hotkeys_ = nullptr;
    std::shared_ptr<MainTray> main_tray_;
    std::vector<std::shared_ptr<OtherTray>> other_trays_;
    // When a press closed the menu; its timer forgets it.
    std::optional<Clock::time_point> pending_close_at_;
    QTimer pending_close_timer_;
    // An icon's menu, drawn by the program, opened over the shown menu.
    bool holds_menu_ = false;
    bool notice_due_ = false;
    // The open tray notice, at most one.
    std::shared_ptr<TrayNoticeWindow> notice_;
};

}  // namespace kvn
