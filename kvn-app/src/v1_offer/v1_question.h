#pragma once

// Whether the version-1 import is still offered and whether the version-1 question is settled,
// kept in position.toml from one start to the next. Each change is one job on the settings
// save queue, so the "v1-search" thread and the UI thread never rewrite the file at once and
// neither waits for the disk.

#include <filesystem>

namespace kvn {

// Records `v1_offer`; nothing is written when the file already says so.
void set_v1_offer(const std::filesystem::path& places_path, bool offer);

// Settles the question for good: `v1_look_done` true and `v1_offer` false.
void mark_v1_done(const std::filesystem::path& places_path);

}  // namespace kvn
