#include "linux/desktop_hooks.h"

#include <sys/stat.h>

#include "desktop/desktop_entry.h"
#include "linux/mime_data.h"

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

bool LinuxDesktopHooks::own_icon(const fs::path& path, std::string_view extension) const {
    return core_.own_icon(path, extension);
}

bool LinuxDesktopHooks::needs_generic_icon(const fs::path& path, std::string_view extension,
                                           const std::optional<fs::path>& link_target) const {
    return core_.needs_generic_icon(path, extension, link_target);
}

std::unordered_map<std::string, std::string> LinuxDesktopHooks::folder_localized_names(const fs::path& folder) const {
    return core_.folder_localized_names(folder);
}

std::int64_t LinuxDesktopHooks::local_utc_offset(std::int64_t seconds, std::uint32_t nanos) const {
    return core_.local_utc_offset(seconds, nanos);
}

bool LinuxDesktopHooks::is_network_path(const fs::path& path) const {
    return core_.is_network_path(path);
}

std::vector<fs::path> LinuxDesktopHooks::list_drive_folders() const {
    return core_.list_drive_folders();
}

std::optional<DesktopEntryData> LinuxDesktopHooks::load_desktop_entry(const fs::path& path) const {
    return core_.load_desktop_entry(path);
}

bool LinuxDesktopHooks::desktop_shows_hidden_files() const {
    return core_.desktop_shows_hidden_files();
}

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
