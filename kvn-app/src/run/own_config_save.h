#pragma once

// A setting the program changes in config.toml itself: a dragged size, a part of the menu
// hidden from the app menu, a folder's rules that follow its rename.

#include <functional>
#include <memory>

#include "config/config.h"
#include "run/run_state.h"

namespace kvn {

using ConfigChange = std::function<void(Config&)>;

// `change` made in config.toml as read afresh on the save thread, so that a change that
// reached the file meanwhile is kept, and written only when it changes the file. The file as
// last read takes it too, so that the watcher takes the save for no edit from outside. The
// change runs on both threads: it holds only copies.
void save_own_config_change(RunState& run, ConfigChange change);

// After a save of config.toml is queued: `file`, what it leaves in the file as the program
// knows it (policy applied), becomes `file_config`, and the watcher's reading of it is no edit
// from outside.
void note_own_config_save(RunState& run, std::shared_ptr<const Config> file);

}  // namespace kvn
