#include "config/locations.h"

#include <sys/stat.h>
#include <unistd.h>

#include "lib/program_file.h"
#include "log/log.h"

namespace kvn {

namespace {

// The portable file can name programs the menus run: take it only from a place that
// nobody but the user (or root) can change.
bool owned_and_private(const std::filesystem::path& path, const struct stat& st) {
    const uid_t me = geteuid();
    if (st.st_uid != me && st.st_uid != 0) {
        log_line("Portable Einstellungen ignoriert, fremder Besitzer: {}", path.string());
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        log_line("Portable Einstellungen ignoriert, für andere beschreibbar: {}", path.string());
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> portable_config_path() {
    auto program = program_file_path();
    if (!program) return std::nullopt;
    auto folder = program->parent_path();
    if (folder.empty()) return std::nullopt;
    auto file = folder / "config.toml";
    struct stat file_st {};
    if (::stat(file.c_str(), &file_st) != 0) return std::nullopt;
    struct stat folder_st {};
    if (::stat(folder.c_str(), &folder_st) != 0) return std::nullopt;
    if (!owned_and_private(folder, folder_st) || !owned_and_private(file, file_st)) return std::nullopt;
    return folder;
}

}  // namespace kvn
