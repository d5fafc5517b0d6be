#pragma once

// Helpers of the Ctrl combinations in the open menu (Keys::run_ctrl_key_command, in
// ctrl_keys.cpp: search field, copy, cut and paste, undo, pin, settings, the level's folder,
// restart and feedback).

#include <string>
#include <string_view>

namespace kvn {

// The text without control characters (below U+0020 and U+007F to U+009F).
std::string strip_control_chars(std::string_view text);

// What the first line of pasted text types into a search: without its line break, the white
// space at its ends and control characters.
std::string pasted_search_text(std::string_view clipboard_text);

}  // namespace kvn
