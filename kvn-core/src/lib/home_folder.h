#pragma once

#include <filesystem>
#include <optional>

namespace kvn {

// HOME when it holds an absolute path; a relative or empty HOME counts as unset. The XDG
// folders and the desktop's own paths follow only this, as other desktop programs do.
std::optional<std::filesystem::path> home_from_environment();

// The account's home folder in the password database (getpwuid_r: safe beside other threads).
std::optional<std::filesystem::path> home_from_password_database();

// The user's home folder: HOME when absolute, else the password database; nothing when
// neither knows.
std::optional<std::filesystem::path> home_folder();

}  // namespace kvn
