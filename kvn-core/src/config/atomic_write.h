#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "lib/io_error.h"

namespace kvn {

// Replaces `target` with `bytes` through a fresh temporary sibling and a rename, so a reader
// sees the old file or the new one, never a part. With `sync` the data reaches the device
// before the rename. A rename refused across file systems (a bind-mounted file) falls back
// to writing the target in place. A target without a file name fails with invalid input.
IoResult<> write_file_atomic(const std::filesystem::path& target, std::string_view bytes, bool sync);

// The temporary sibling that a write of `target` by this process uses for `counter`:
// ".<name>.<pid>-<counter>.tmp" (no second dot before a name that starts with one).
std::filesystem::path atomic_temp_path(const std::filesystem::path& target, std::uint64_t counter);

// The counter value that the next write will try first.
std::uint64_t next_temp_file_counter();

}  // namespace kvn
