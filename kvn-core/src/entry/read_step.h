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

// The step's name as the hang guard reports it.
std::string_view read_step_name(ReadStep step);

// Publishes the step about to run on `folder` (or on the item `name` in it) in the thread's
// step marker, so that a watchdog can tell where a hanging read stands. Does nothing on a
// thread without a marker, and then builds no path either.
void mark_read_step(ReadStep step, const std::filesystem::path& folder, std::string_view name = {});

}  // namespace kvn
