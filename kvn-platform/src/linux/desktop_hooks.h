#pragma once

#include <filesystem>
#include <memory>

#include "platform/linux_platform.h"
#include "platform/platform.h"

namespace kvn {

// What the folder reader and the folder cache ask the desktop, answered for Linux desktops:
// the core's own Linux answers, and the folder behind a link entry. No state; shared by all
// threads.
class LinuxDesktopHooks final : public DesktopPlatform {
public:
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
    // A folder, or a link to one, answers itself; a desktop entry (".desktop" in any case) of
    // Type=Link whose URL names a folder answers that folder; anything else the path itself.
    std::filesystem::path folder_behind(const std::filesystem::path& path) const override;

private:
    LinuxPlatform core_;
};

// The instance the start creates and hands to the folder cache and its probe.
std::shared_ptr<const DesktopPlatform> make_desktop_hooks();

}  // namespace kvn
