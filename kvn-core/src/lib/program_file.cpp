#include "lib/program_file.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "lib/path_key.h"

namespace kvn {

namespace {

Result<std::filesystem::path> read_running_executable() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return fail(ec.message());
    return path;
}

// Read once: after an update swapped the file in, the link names the moved file with
// " (deleted)" appended, and restart and roll-back would start nothing.
// Never destroyed: detached workers may still ask while static destructors run at exit.
const Result<std::filesystem::path>& running_executable() {
    static const auto* exe = new Result<std::filesystem::path>(read_running_executable());
    return *exe;
}

// Decided once: an AppImage's mount point only exists while it runs.
std::optional<std::filesystem::path> appimage_file_once() {
    auto exe = running_executable();
    if (!exe) return std::nullopt;
    return appimage_program_file(std::getenv("APPIMAGE"), std::getenv("APPDIR"), *exe);
}

}  // namespace

std::optional<std::filesystem::path> appimage_program_file(const char* image, const char* dir,
                                                           const std::filesystem::path& exe) {
    if (!image || !dir || image[0] != '/' || dir[0] != '/') return std::nullopt;
    PathKey dir_key(std::string_view{dir});
    if (dir_key.str() == "/" || !PathKey(exe).is_at_or_below(dir_key)) return std::nullopt;
    return std::filesystem::path(image);
}

std::optional<std::filesystem::path> running_appimage_file() {
    static const auto* appimage = new std::optional<std::filesystem::path>(appimage_file_once());  // as above
    return *appimage;
}

Result<std::filesystem::path> program_file_path() {
    if (auto appimage = running_appimage_file()) return *appimage;
    return running_executable();
}

}  // namespace kvn
