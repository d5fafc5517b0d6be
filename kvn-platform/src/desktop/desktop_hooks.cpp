#include "desktop/desktop_hooks.h"

#include <sys/stat.h>

#include "xdg/desktop_entry.h"
#include "desktop/mime_data.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

bool is_folder(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool has_desktop_extension_any_case(const fs::path& path) {
    const std::string name = path.filename().native();
    const auto extension = file_name_extension(name);
    if (!extension || extension->size() != 7) return false;
    std::string lower(*extension);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == "desktop";
}

}  // namespace

fs::path LinuxDesktopHooks::folder_behind(const fs::path& path) const {
    if (is_folder(path) || !has_desktop_extension_any_case(path)) return path;
    const auto entry = kvn::load_desktop_entry(path);
    if (entry && entry->link_target && is_folder(*entry->link_target)) return *entry->link_target;
    return path;
}

std::shared_ptr<const DesktopPlatform> make_desktop_hooks() {
    return std::make_shared<const LinuxDesktopHooks>();
}

}  // namespace kvn
