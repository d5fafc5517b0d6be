#pragma once

// The settings window's save of config.toml on the "settings-save" thread.

#include "config/config.h"
#include "config/save_queue.h"

#include <filesystem>
#include <memory>

namespace kvn {

// Writes `state`, the whole configuration the window shows, merged into the file as it is
// when the save runs (merge_settings against `base`, the record the window last read or
// saved): a change that another writer made to config.toml meanwhile, in a key the window did
// not change, is kept. A damaged file is repaired first as at a start (its bytes copied
// aside); a missing one, or a merge that cannot be made, gives way to `state` as it is. A file
// that cannot be read, or stays damaged, is not written: the save fails; so does every file
// that cannot be read when `file_must_read` (the window's base is not the file's: it could
// not be read at start). A newer such save that replaces this one while it waits keeps its
// base.
std::unique_ptr<WholeSave> settings_whole_save(std::filesystem::path path, Config base, Config state,
                                               bool file_must_read = false);

// Queues that save (queue_whole_save): waiting saves of the window are replaced by newer ones,
// never the jobs of others.
void queue_settings_save(const std::filesystem::path& path, Config base, Config state, SaveReport report,
                         bool file_must_read = false);

}  // namespace kvn
