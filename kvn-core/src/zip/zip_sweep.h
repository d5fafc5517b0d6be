#pragma once

// Unpack folders outlive their run (an opened file may still be in use), so a later start
// removes the ones its predecessors left: only folders this user's program made, never one
// of a running process, never through a link.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kvn {

// Unpack folders younger than this stay.
inline constexpr std::int64_t unpack_folder_max_age_seconds = 172'800;

// The process id in an unpack folder's name "Korvelin-<pid>-XXXXXX" (the six letters and
// digits of mkdtemp); none for any other name.
std::optional<std::uint32_t> unpack_folder_pid(std::string_view name);

// The folder new unpack folders go in: the temporary folder ($TMPDIR, else /tmp), never the
// runtime folder, often a small memory drive too small for a video or a disc image (mkdtemp's
// 0700 folder keeps others out anyway).
std::filesystem::path unpack_folder_parent();

// The folders unpack folders are in: unpack_folder_parent, and $XDG_RUNTIME_DIR, where earlier
// versions made them.
std::vector<std::filesystem::path> unpack_folder_parents();

struct SweepContext {
    std::time_t now = 0;  // the wall clock, taken once
    pid_t self = 0;
    uid_t owner = 0;
};

// One pass over `parent`: removes each unpack folder that is a real folder (not a link)
// owned by `owner` with mode 0700, at least two days old, whose process is gone. Failures
// are ignored. Returns how many it removed.
std::size_t sweep_unpack_folders(const std::filesystem::path& parent, const SweepContext& context);

// Body of the thread "zip-sweep": waits a minute, then sweeps every unpack folder parent once.
void zip_sweep();

// Starts zip_sweep on its detached thread.
bool start_zip_sweep();

}  // namespace kvn
