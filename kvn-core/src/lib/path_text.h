#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kvn {

// A path as comparable text: repeated separators, a trailing separator and inner "."
// components dropped (a leading "./" stays), invalid UTF-8 as U+FFFD.
std::string normalized_path_text(const std::filesystem::path& path);

// The short text shown for a path: its last name, or the whole path when it ends in none
// ("/", "..").
std::string path_display_text(const std::filesystem::path& path);

// The name a program is shown by: "/usr/bin/dolphin" gives "dolphin", "C:\Tools\FM.EXE"
// gives "FM" (trailing separators ignored, "/" and "\" both separators, a final ".exe" or
// ".app" in any case dropped).
std::string program_display_name(std::string_view program);

}  // namespace kvn
