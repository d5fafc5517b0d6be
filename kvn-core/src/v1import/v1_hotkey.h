#pragma once

// Version-1 hot keys: key names joined by "+", written as the old platform named keys and in
// several languages, turned into the program's form ("control+super+KeyM").

#include <string>
#include <string_view>
#include <variant>

namespace kvn {

struct V1HotkeyUnchanged {};  // "none", empty, or a text in parentheses: no hot key given
struct V1HotkeyRefused {};    // not a hot key the program can take

using V1Hotkey = std::variant<std::string, V1HotkeyUnchanged, V1HotkeyRefused>;

// The hot key for the trimmed value of the setting `HotKey`.
V1Hotkey convert_v1_hotkey(std::string_view value);

}  // namespace kvn
