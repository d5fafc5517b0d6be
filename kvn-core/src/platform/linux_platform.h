#pragma once

#include <filesystem>
#include <vector>

#include "platform/platform.h"

namespace kvn {

// The Linux answers: no own icons, no localized folder names, no network-share prefixes.
class LinuxPlatform : public DesktopPlatform {
public:
    // Drive folders are looked for in /run/media/$USER, /media/$USER and /mnt.
    LinuxPlatform();
    // The same in other places (tests).
    explicit LinuxPlatform(std::vector<std::filesystem::path> drive_bases);

    bool own_icon(const std::filesystem::path& path, std::string_view extension) const override;
    bool needs_generic_icon(const std::filesystem::path& path, std::string_view extension,
                            const std::optional<std::filesystem::path>& link_target) const override;
    std::unordered_map<std::string, std::string> folder_localized_names(
        const std::filesystem::path& folder) const override;
    std::int64_t local_utc_offset(std::int64_t seconds, std::uint32_t nanos) const override;
    bool is_network_path(const std::filesystem::path& path) const override;
    std::vector<std::filesystem::path> list_drive_folders() const override;
    std::optional<DesktopEntryData> load_desktop_entry(const std::filesystem::path& path) const override;
    bool desktop_shows_hidden_files() const override;

private:
    std::vector<std::filesystem::path> drive_bases_;
};

// Where LinuxPlatform::desktop_shows_hidden_files gets the desktop's answer. The platform layer
// installs a source that answers at once from its cache and asks the desktop again in the
// background; without one, the answer last stored with set_desktop_shows_hidden. A null source
// uninstalls it.
using DesktopAnswerSource = bool (*)();
void set_desktop_hidden_files_source(DesktopAnswerSource source);

}  // namespace kvn
