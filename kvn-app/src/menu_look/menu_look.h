#pragma once

// The size and look settings of a configuration applied to the open menu and its window, and
// what follows them in the open levels.

namespace kvn {

struct Config;
class Levels;

// The look of `config` in the menu's metrics and the menu window's globals; true when the row
// metrics changed, so that the caller lays the open levels out again.
bool apply_menu_look(Levels& menu, const Config& config);

// Level 0's title as `config` gives it for its folder; nothing while no level is open.
void refresh_level_title(Levels& menu, const Config& config);

// After a configuration was applied to the windows: with changed row metrics the levels after
// the first close (they were measured for the old rows), then every open level is laid out
// again and the window placed.
void follow_applied_look(Levels& menu, bool metrics_changed);

}  // namespace kvn
