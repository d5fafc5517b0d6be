#pragma once

// The showing as an owner: what opening and closing the menu ask of the parts above it, and
// what they tell them.

#include <QObject>

#include <filesystem>
#include <memory>

#include "config/config.h"

namespace kvn {

// Answered by the menus' controller, which knows the configurations, the drags and the
// windows above the menu.
class ShowAsks {
public:
    // The configuration of the menu of `folder`, applied to the windows when it is not the
    // one in force.
    virtual std::shared_ptr<const Config> take_menu_config(const std::filesystem::path& folder) = 0;
    // Entries are being dragged out of the menu.
    virtual bool drag_out_running() const = 0;
    // The copy-or-move question or the link save dialog is open.
    virtual bool dialog_open() const = 0;
    // The settings or the feedback window is shown.
    virtual bool program_window_shown() const = 0;

protected:
    ~ShowAsks() = default;
};

class Showing : public QObject {
    Q_OBJECT

public:
    // `asks` outlives the showing.
    explicit Showing(ShowAsks& asks) : asks_(asks) {}
    ShowAsks& asks() const { return asks_; }

Q_SIGNALS:
    // The menu was shown (true) or hidden (false).
    void shown_changed(bool shown);
    // The menu closes: the rename or new entry edited in place is committed first, the
    // preview and an app menu opened from the menu close with it.
    void rename_commit_wanted();
    void preview_close_wanted();
    void app_menu_close_wanted();
    // A program started from the menu took the focus; the menu closed during a start.
    void program_took_focus();
    void program_start_dropped();

private:
    ShowAsks& asks_;
};

}  // namespace kvn
