#include "key_input/hotkey_config.h"

#include <algorithm>

#include "lib/path_key.h"

namespace kvn {

void take_menu_hotkeys(std::vector<OtherRoot>& target, const std::vector<OtherRoot>& source) {
    for (OtherRoot& menu : target) {
        const auto same = std::ranges::find_if(source, [&](const OtherRoot& other) { return same_path(other.path, menu.path); });
        if (same != source.end()) menu.hotkey = same->hotkey;
    }
}

void take_hotkeys(Config& target, const Config& source) {
    target.hotkey = source.hotkey;
    target.link_hotkey = source.link_hotkey;
    target.mouse_hotkey = source.mouse_hotkey;
    take_menu_hotkeys(target.other_roots, source.other_roots);
}

bool hotkeys_differ(const Config& a, const Config& b) {
    if (a.hotkey != b.hotkey || a.link_hotkey != b.link_hotkey || a.mouse_hotkey != b.mouse_hotkey) return true;
    std::vector<OtherRoot> taken = a.other_roots;
    take_menu_hotkeys(taken, b.other_roots);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (taken[i].hotkey != a.other_roots[i].hotkey) return true;
    }
    return false;
}

}  // namespace kvn
