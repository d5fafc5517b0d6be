/*
 * Loads the X11 keyboard libraries ahead of use without closing their handles, the folder's copies
 * in dependency order so that libxkbcommon-x11 finds the other two already loaded.
 */
#include "x11/display_libraries.h"

#include <dlfcn.h>

namespace kvn {

std::optional<std::string> preload_display_libraries(const std::filesystem::path& folder) {
    if (::dlopen("libxkbcommon-x11.so.0", RTLD_NOW)) return std::nullopt;
    for (const char* name : {"libxcb-xkb.so.1", "libxkbcommon.so.0", "libxkbcommon-x11.so.0"}) {
        const std::filesystem::path library = folder / name;
        if (library.native().find('\0') != std::string::npos) continue;
        if (!::dlopen(library.c_str(), RTLD_NOW)) return name;
    }
    return std::nullopt;
}

}  // namespace kvn
