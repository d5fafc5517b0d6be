#pragma once

#include <string_view>

namespace kvn {

// A name's width guessed from its characters, in character units: narrow, wide and capital
// letters weigh what they take on screen, roughly; a folder's name counts its arrow too.
// Used to pick the few names worth measuring in the window's font.
// `from` plus the text's characters, added in order (a name's estimate goes on with its rest).
float estimate_text_width(std::string_view text, float from = 0);
float estimate_name_width(std::string_view display_name, bool shown_as_folder);

}  // namespace kvn
