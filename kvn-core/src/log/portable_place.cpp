#include "log/portable_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include "lib/program_file.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The portable file can name programs the menus run: take it only from a place that
// nobody but the user (or root) can change.
bool owned_and_private(const fs::path& path, const struct stat& st) {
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

bool private_place(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && owned_and_private(path, st);
}

}  // namespace

std::optional<fs::path> portable_config_folder_for(const fs::path& program_file) {
    fs::path folder = program_file.parent_path();
    if (folder.empty()) return std::nullopt;
    const fs::path file = folder / "config.toml";
    struct stat file_st {};
    if (::stat(file.c_str(), &file_st) != 0) return std::nullopt;
    if (!private_place(folder) || !owned_and_private(file, file_st)) return std::nullopt;
    // Through a link, the folder that really holds the file must be as safe.
    struct stat link_st {};
    if (::lstat(file.c_str(), &link_st) == 0 && S_ISLNK(link_st.st_mode)) {
        std::error_code ec;
        fs::path target = fs::canonical(file, ec);
        if (ec || !private_place(target.parent_path())) return std::nullopt;
    }
    return folder;
}

std::optional<fs::path> portable_config_path() {
    auto program = program_file_path();
    if (!program) return std::nullopt;
    return portable_config_folder_for(*program);
}

}  // namespace kvn
