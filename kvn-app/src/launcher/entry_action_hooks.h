#pragma once

// Fills the menu's seams for the launcher question, showing entries in the file manager and
// the checked opening of archive members and links.

namespace kvn {

struct App;

void connect_entry_action_hooks(App& app);

}  // namespace kvn
