#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "io/io_error.h"

namespace kvn {

// The guarded write of a settings or state file: after any pending save of the path, through
// a symbolic link to its target, never over a file without write permission ("schreibgeschützt: "
// and the file; a folder that takes no new file the same, with the folder) nor over anything
// that is no regular file (a device, a pipe: "keine gewöhnliche Datei: ", as the reader says),
// creating the folder when needed, atomically and synced to the device.
IoResult<> write_config_file(const std::filesystem::path& path, std::string_view text);

// The file or folder that write_config_file refused as write-protected; none for any other
// failure.
std::optional<std::filesystem::path> write_protected_file(const IoError& error);

}  // namespace kvn
