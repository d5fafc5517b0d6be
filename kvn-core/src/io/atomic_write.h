#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/io_error.h"

namespace kvn {

// A name that a writer of ours leaves behind only when its process ends halfway: `prefix`,
// the writer's process id, "-", a counter, then `suffix`.
struct LeftoverName {
    std::string prefix;
    std::string suffix;
};

// Replaces `target` with `bytes` through a fresh temporary sibling and a rename, so a reader
// sees the old file or the new one, never a part. With `sync` the data reaches the device
// before the rename. A rename refused across file systems (a bind-mounted file) falls back
// to writing the target in place. A target without a file name fails with invalid input.
// After a write the folder is rid of what crashed writes of the target left behind (its
// temporary files, those of its ".fehlerhaft" copy and `more_leftovers`). A new file gets
// `mode` less the umask (0777 for a program).
IoResult<> write_file_atomic(const std::filesystem::path& target, std::string_view bytes, bool sync,
                             std::span<const LeftoverName> more_leftovers = {}, mode_t mode = 0666);

// The temporary names of writes of `target` and of its ".fehlerhaft" copy.
std::vector<LeftoverName> atomic_write_leftovers(const std::filesystem::path& target);

// Removes from `folder` each file that has one of `names` exactly, is a regular file of this
// user, has not been written for ten minutes, and whose writer process is gone (not merely
// out of reach: a process of another user counts as alive). Looks at no more than the first
// few thousand entries of the folder and never follows a link. Returns how many it removed.
std::size_t remove_write_leftovers(const std::filesystem::path& folder, std::span<const LeftoverName> names);

// At start: removes from `folder` each file that has one of `names` exactly, is a regular file
// of this user, was last written before `started` and whose writer process is gone. Otherwise
// as `remove_write_leftovers`.
std::size_t remove_earlier_write_leftovers(const std::filesystem::path& folder, std::span<const LeftoverName> names,
                                           std::chrono::system_clock::time_point started);

// The temporary sibling that a write of `target` by this process uses for `counter`:
// ".<name>.<pid>-<counter>.tmp" (no second dot before a name that starts with one).
std::filesystem::path atomic_temp_path(const std::filesystem::path& target, std::uint64_t counter);

// The counter value that the next write will try first.
std::uint64_t next_temp_file_counter();

}  // namespace kvn
