#pragma once

// Whether the settings lie beside the program (a portable set-up). The log file follows the
// settings there, so the log needs this answer before any settings are read.

#include <filesystem>
#include <optional>

namespace kvn {

// The folder of the program file when a "config.toml" lies beside it (a portable set-up)
// and that place is safe to take settings from; else nothing. Asked afresh at every call.
std::optional<std::filesystem::path> portable_config_path();
// The same test for a given program file.
std::optional<std::filesystem::path> portable_config_folder_for(const std::filesystem::path& program_file);

}  // namespace kvn
