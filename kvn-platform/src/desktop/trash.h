#pragma once

// The freedesktop trash: items move by rename into the "files" folder of a trash on their own
// file system, with a ".trashinfo" file in "info" that says where they came from and when.

#include <sys/types.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/io_error.h"

namespace kvn {

struct TrashResult {
    // (path as passed, its place in the trash's "files" folder), in the order given
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
    bool all_ok = true;  // false when any item failed or no trash could be found
};

// Moves each item into the trash of its file system; failures are logged ("Papierkorb: ")
// and leave the item in place. Blocking: run it on a worker thread.
TrashResult move_to_trash(std::span<const std::filesystem::path> paths);

// Makes sure `folder` is a folder of `uid` (created with mode 0700 when missing); a symbolic
// link or a folder of someone else is refused.
IoResult<> ensure_private_dir(const std::filesystem::path& folder, uid_t uid);

}  // namespace kvn
