#pragma once

// The open levels as columns of the menu window: the cascade applied to the levels, their
// overlap flags and their vertical anchors.

#include <cstddef>
#include <vector>

#include "placement/cascade.h"

namespace kvn {

class Levels;

CascadeMetrics level_cascade_metrics(const Levels& menu);

// Each open level's width; the base level width when none is open.
std::vector<float> level_widths(const Levels& menu);

}  // namespace kvn
