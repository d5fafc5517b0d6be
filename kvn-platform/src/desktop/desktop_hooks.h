#pragma once

#include <filesystem>
#include <memory>

#include "platform/linux_platform.h"
#include "platform/platform.h"

namespace kvn {

// What the folder reader and the folder cache ask the desktop, answered for Linux desktops:
// the core's own Linux answers, and the folder behind a link entry. No state; shared by all
// threads.
class LinuxDesktopHooks final : public LinuxPlatform {
public:
    // A folder, or a link to one, answers itself; a desktop entry (".desktop" in any case) of
    // Type=Link whose URL names a folder answers that folder; anything else the path itself.
    std::filesystem::path folder_behind(const std::filesystem::path& path) const override;
};

// The instance the start creates and hands to the folder cache and its probe.
std::shared_ptr<const DesktopPlatform> make_desktop_hooks();

}  // namespace kvn
