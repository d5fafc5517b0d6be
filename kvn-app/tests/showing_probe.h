#pragma once

// Tests look into the showing's state and set up the cases they show.

#include "menu_show/showing.h"

namespace kvn {

struct ShowingProbe {
    static MenuShowState& state(Showing& showing) { return showing.show_; }
};

inline MenuShowState& show_state(Showing& showing) { return ShowingProbe::state(showing); }

}  // namespace kvn
