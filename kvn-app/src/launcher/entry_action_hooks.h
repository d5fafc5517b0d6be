#pragma once

// Fills the opening's seams for the launcher question and the checked opening of archive
// members and links.

namespace kvn {

struct App;

void connect_entry_action_hooks(App& app);

}  // namespace kvn
