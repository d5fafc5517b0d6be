#pragma once

// Icon keys: a text naming exactly what an entry's icon depends on, so that entries with the
// same key share one cached picture and one load.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

struct MenuEntry;

struct IconKeyResult {
    std::string key;
    std::optional<std::filesystem::path> override_icon;  // set for "own:" keys
};

// The entry's key: override icon ("own:"), thumbnail ("thumb:"), an icon the file carries
// ("path:"), the file type ("ext:"), "file" or "dir". `override_icon` is the icon the user set
// for the entry's path, if any.
IconKeyResult entry_icon_key(const MenuEntry& entry, const std::optional<std::filesystem::path>& override_icon,
                             bool show_thumbnails);

// Extensions whose files carry their own icon.
bool is_own_icon_extension(std::string_view extension);

// The window's icon size in physical pixels: logical size × scale, rounded half away from
// zero, at least 16, clamped to 32 bits.
std::uint32_t icon_pixel_size(double logical_size, double scale);

}  // namespace kvn
