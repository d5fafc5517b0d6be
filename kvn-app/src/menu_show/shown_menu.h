#pragma once

// The menu with what its opening and closing keep between events.

#include "levels/menu_levels.h"
#include "menu_show/showing.h"

namespace kvn {

class Fade;
class Notices;
class Placement;

struct ShownMenu : MenuLevels {
    // `fade`, `placement`, `notices` and `showing` are only used once the menu is built.
    ShownMenu(RunState& run, Fade& fade, Placement& placement, Notices& notices, Showing& showing)
        : MenuLevels(run), fade_(fade), placement_(placement), notices_(notices), showing_(showing) {}
    // The window's fade, which the showing drives.
    Fade& fade() const { return fade_; }
    // Where the menu window stands, which the showing places and moves.
    Placement& placement() const { return placement_; }
    // The levels' notices, which the opening shows.
    Notices& notices() const { return notices_; }
    // What the showing asks and tells the parts above it.
    Showing& showing() const { return showing_; }

protected:
    ~ShownMenu() = default;

private:
    Fade& fade_;
    Placement& placement_;
    Notices& notices_;
    Showing& showing_;
};

}  // namespace kvn
