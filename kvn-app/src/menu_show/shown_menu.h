#pragma once

// The menu with what its opening and closing keep between events, and what the showing asks
// of the parts above it; the menus' controller answers.

#include <filesystem>
#include <memory>

#include "config/config.h"
#include "menu_show/show_state.h"
#include "notices/noticed_menu.h"

class QObject;

namespace kvn {

class Fade;
class Placement;

struct ShownMenu : NoticedMenu {
    // `fade` and `placement` are only used once the menu is built.
    ShownMenu(RunState& run, QObject& post_target, const LevelQuestions& questions, Fade& fade, Placement& placement)
        : NoticedMenu(run, post_target, questions), fade_(fade), placement_(placement) {}
    MenuShowState show;
    // The window's fade, which the showing drives.
    Fade& fade() const { return fade_; }
    // Where the menu window stands, which the showing places and moves.
    Placement& placement() const { return placement_; }

    // The configuration of the menu of `folder`, applied to the windows when it is not the
    // one in force.
    virtual std::shared_ptr<const Config> take_menu_config(const std::filesystem::path& folder) = 0;
    // The menu was shown (true) or hidden (false).
    virtual void shown_changed(bool shown) = 0;

    // The rename or new entry edited in place, before the menu closes.
    virtual void commit_rename_on_close() = 0;
    virtual void close_preview() = 0;
    // The app menu opened from the menu closes with it.
    virtual void close_app_menu() = 0;
    // Entries are being dragged out of the menu.
    virtual bool drag_out_running() const = 0;
    virtual bool dialog_open() const = 0;
    virtual bool settings_window_visible() const = 0;
    virtual bool feedback_window_visible() const = 0;
    // A program started from the menu took the focus; the menu closed during a start.
    virtual void finish_program_start() = 0;
    virtual void drop_program_start() = 0;

protected:
    ~ShownMenu() = default;

private:
    Fade& fade_;
    Placement& placement_;
};

}  // namespace kvn
