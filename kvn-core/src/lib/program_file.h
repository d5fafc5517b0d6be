#pragma once

#include <filesystem>
#include <optional>

#include "lib/result.h"

namespace kvn {

// The file the user started: the AppImage when running from one, else the executable. Taken
// at the first call, which the start makes before anything can replace the file.
Result<std::filesystem::path> program_file_path();

// The AppImage this program runs from; none when it does not run from one.
std::optional<std::filesystem::path> running_appimage_file();

// The decision behind it, taken once per process: the AppImage file when APPIMAGE and APPDIR
// are both absolute, APPDIR is not "/" and the running executable lies inside APPDIR.
std::optional<std::filesystem::path> appimage_program_file(const char* appimage, const char* appdir,
                                                           const std::filesystem::path& exe);

}  // namespace kvn
