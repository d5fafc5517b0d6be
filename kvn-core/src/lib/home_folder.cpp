/*
 * Looks up the user's home folder, first in HOME, then in the password database.
 */
#include "lib/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kvn {

std::optional<std::filesystem::path> home_from_environment() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home);
    return std::nullopt;
}

std::optional<std::filesystem::path> home_from_password_database() {
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit; 16384 bytes serve then.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A missing account is no error: the call returns 0 and leaves `found` null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    if (!found->pw_dir || found->pw_dir[0] == '\0') return std::nullopt;
    // pw_dir points into `buffer`, so the path has to copy it before returning.
    return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> home_folder() {
    if (auto home = home_from_environment()) return home;
    return home_from_password_database();
}

}  // namespace kvn
