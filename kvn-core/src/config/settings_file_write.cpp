#include "config/settings_file_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "config/save_queue.h"
#include "io/atomic_write.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view write_protected_lead = "schreibgeschützt: ";

// Where a write of `path` lands: the fully resolved target of a link, or the link's own
// text when it dangles, or the path itself.
IoResult<fs::path> write_target(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code ec;
    fs::path resolved = fs::canonical(path, ec);
    if (!ec) return resolved;
    fs::path content = fs::read_symlink(path, ec);
    if (ec) return std::unexpected(io_error_from_errno(ec.value()));
    if (content.is_relative()) content = path.parent_path() / content;
    return content;
}

}  // namespace

std::optional<fs::path> write_protected_file(const IoError& error) {
    if (error.kind != IoErrorKind::permission_denied || error.os_error != 0 ||
        !error.message.starts_with(write_protected_lead))
        return std::nullopt;
    return fs::path(error.message.substr(write_protected_lead.size()));
}

IoResult<> write_config_file(const fs::path& path, std::string_view text) {
    wait_for_pending_save(path);
    auto target = write_target(path);
    if (!target) return std::unexpected(std::move(target.error()));

    struct stat info {};
    if (::stat(target->c_str(), &info) == 0) {
        // A device or a pipe in the file's place is no settings file: the rename would put a
        // plain file where it was. The reader refuses it with the same words.
        if (S_ISDIR(info.st_mode)) return io_fail_errno(EISDIR);
        if (!S_ISREG(info.st_mode)) {
            return io_fail(IoErrorKind::invalid_input, "keine gewöhnliche Datei: " + path.string());
        }
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            return io_fail(IoErrorKind::permission_denied, std::string(write_protected_lead) + target->string());
        }
    }
    if (const fs::path folder = target->parent_path(); !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return std::unexpected(io_error_from_errno(ec.value()));
    }
    auto written = write_file_atomic(*target, text, true);
    // A folder that takes no new file is refused in the same words, naming the folder, so that
    // a window can say it in its own language.
    if (!written && written.error().kind == IoErrorKind::permission_denied && !target->parent_path().empty()) {
        return io_fail(IoErrorKind::permission_denied,
                       std::string(write_protected_lead) + target->parent_path().string());
    }
    return written;
}

}  // namespace kvn
