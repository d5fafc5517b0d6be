#pragma once

// Tests look into the placement's state and set up the cases they place.

#include "placement/placement.h"

namespace kvn {

struct PlacementProbe {
    static PlacementState& state(Placement& placement) { return placement.state_; }
};

inline PlacementState& placement_state(Placement& placement) { return PlacementProbe::state(placement); }

}  // namespace kvn
