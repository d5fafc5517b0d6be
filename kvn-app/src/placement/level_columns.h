#pragma once

// The open levels as columns of the menu window: the cascade applied to the levels, their
// overlap flags and their vertical anchors.

#include <cstddef>
#include <vector>

#include "placement/cascade.h"

namespace kvn {

struct MenuLevels;
struct PlacedMenu;

CascadeMetrics level_cascade_metrics(const MenuLevels& menu);

// Each open level's width; the base level width when none is open.
std::vector<float> level_widths(const MenuLevels& menu);

// Writes the cascade into the levels (x shifted so none starts left of the window) and sets
// the window width; refreshes the rows of the levels that changed.
void apply_level_columns(PlacedMenu& menu, const std::vector<CascadeEntry>& entries, const std::vector<float>& widths);

// The cascade again inside the span the last placement kept; while the menu is dragged, the
// drag layout with its frames.
void relayout_level_columns(PlacedMenu& menu);

// Vertical places of the levels, written into them; (y, height) per level.
std::vector<AnchorPlace> apply_level_anchors(PlacedMenu& menu, bool bottom_anchored, float max_level_height,
                                             float window_height);

void update_overlap_flags(PlacedMenu& menu);

}  // namespace kvn
