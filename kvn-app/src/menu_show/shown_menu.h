#pragma once

// The levels with the owners the parts above the showing reach through them: the placement,
// the notices and the showing.

#include "levels/levels.h"
#include "menu_show/showing.h"

namespace kvn {

class Notices;
class Placement;

struct ShownMenu : Levels {
    // `placement`, `notices` and `showing` are only used once the menu is built.
    ShownMenu(RunState& run, QObject& post_target, const LevelQuestions& questions, Placement& placement,
              Notices& notices, Showing& showing)
        : Levels(run, post_target, questions), placement_(placement), notices_(notices), showing_(showing) {}
    // Where the menu window stands, which the showing places and moves.
    Placement& placement() const { return placement_; }
    // The levels' notices, which the opening shows.
    Notices& notices() const { return notices_; }
    // Opening, showing and closing the menu.
    Showing& showing() const { return showing_; }

protected:
    ~ShownMenu() = default;

private:
    Placement& placement_;
    Notices& notices_;
    Showing& showing_;
};

}  // namespace kvn
