#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace kvn {

// The steps of a folder read that may block on a dead drive, and the listing of the drives.
enum class ReadStep : std::uint8_t {
    read_dir,
    metadata,
    folder_ini,
    desktop_entry,
    resolve_shortcut,
    own_icon,
    metadata_all,
    generic_icon,
    localized_names,
    canonicalize,
    zip_folder,
    drives,
};

// The names the watchdog of a slow read reports. One array for the program, so that a step
// marker can keep a reference to a name instead of a copy.
inline constexpr std::string_view read_step_names[] = {
    "read_dir",     "metadata",     "folder_ini",      "desktop_entry", "resolve_shortcut", "own_icon",
    "metadata_all", "generic_icon", "localized_names", "canonicalize",  "zip_folder",       "drives",
};
static_assert(std::size(read_step_names) == static_cast<std::size_t>(ReadStep::drives) + 1, "a name for every step");

constexpr std::string_view read_step_name(ReadStep step) {
    return read_step_names[static_cast<std::size_t>(step)];
}

// Announces the step about to run on `folder` (and the item `name` in it, when given) in
// the thread's step marker, for the watchdog of a slow read. Allocates nothing when the path
// is unchanged; nothing without a marker.
void mark_read_step(ReadStep step, const std::filesystem::path& folder, std::string_view name = {});

}  // namespace kvn
