#pragma once

#include <sys/types.h>

#include <filesystem>

#include "io/io_error.h"

namespace kvn {

// The failure of a transfer that stop_transfers ended.
IoError transfer_stop_error();

// Copies one node as `copy_tree` does. `created` turns true once `destination` exists by
// this call, so a caller removes only what it made. With `sync` every file reaches the disk
// before it counts as copied (a move deletes its source afterwards).
IoResult<> copy_node(const std::filesystem::path& source, const std::filesystem::path& destination,
                     mode_t source_mode, bool top_level, bool sync, bool& created);

// The path with every link resolved, or the path as given when it cannot be resolved.
std::filesystem::path resolved_or_plain(const std::filesystem::path& path);

// Removes a tree this module made (a temporary copy); links are removed, not followed.
void remove_own_tree(const std::filesystem::path& path);

}  // namespace kvn
