#pragma once

#include <filesystem>
#include <optional>

namespace kvn {

// The folder of the program file when a "config.toml" lies beside it (a portable set-up)
// and that place is safe to take settings from; else nothing.
std::optional<std::filesystem::path> portable_config_path();

}  // namespace kvn
