#pragma once

#include <filesystem>

#include "lib/result.h"

namespace kvn {

// The file the user started: the AppImage when running from one, else the executable.
Result<std::filesystem::path> program_file_path();

}  // namespace kvn
