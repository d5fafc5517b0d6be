#pragma once

// The hot keys of one configuration taken into another.

#include <vector>

#include "config/config.h"

namespace kvn {

// The hot keys of `source` in `target`: the main, link and mouse hot keys, and those of the
// additional menus that both hold, matched by folder (a menu the other lacks keeps its own).
void take_hotkeys(Config& target, const Config& source);
void take_menu_hotkeys(std::vector<OtherRoot>& target, const std::vector<OtherRoot>& source);
// Whether taking the hot keys of `b` would change `a`.
bool hotkeys_differ(const Config& a, const Config& b);

}  // namespace kvn
