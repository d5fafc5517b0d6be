#pragma once

// The global hot keys of the configuration, made to work once at start: a modifier-only main
// hot key through the raw key listener, the mouse trigger, and the other hot keys through the
// desktop's shortcut service under Wayland or through X11 key grabs (Hotkeys::register_hotkeys).

#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/hotkey.h"
#include "hotkeys/hotkey_handover.h"

namespace kvn {

struct HotkeyEntry {
    std::string text;
    HotkeyAction action;
};

// The hot keys handed to a shortcut route, in action-number order: the main one (unless a
// listener serves it), each additional menu with a hot key, the link hot key.
std::vector<HotkeyEntry> hotkey_entries(const Config& config, bool with_main, std::string_view main_text);

// "Menü öffnen", "Menü <path> öffnen", "Kopierte Webadresse ins Menü".
std::string hotkey_description(const HotkeyEntry& entry, const Config& config);

std::vector<HotkeyBinding> hotkey_bindings(const std::vector<HotkeyEntry>& entries, const Config& config);

}  // namespace kvn
