#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kvn {

// The steps of a folder read that may block on a dead drive.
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
};

constexpr std::string_view read_step_name(ReadStep step) {
    constexpr std::string_view names[] = {
        "read_dir",     "metadata",     "folder_ini",      "desktop_entry", "resolve_shortcut", "own_icon",
        "metadata_all", "generic_icon", "localized_names", "canonicalize",  "zip_folder",
    };
    return names[static_cast<int>(step)];
}

// Announces the step about to run on `folder` (and the item `name` in it, when given) in
// the thread's step marker, for the watchdog of a slow read. Nothing without a marker.
void mark_read_step(ReadStep step, const std::filesystem::path& folder, std::string_view name = {});

}  // namespace kvn
