#pragma once

#include <cstdint>
#include <string_view>

namespace kvn {

// A name's width guessed from its characters, in character units: narrow, wide and capital
// letters weigh what they take on screen, roughly; a folder's name counts its arrow too.
// Used to pick the few names worth measuring in the window's font.
// Weights are whole twentieths of a unit, summed exactly: a name's estimate is the sum of
// those of its parts, in any order.
std::uint32_t estimate_text_twentieths(std::string_view text);
inline std::uint32_t folder_arrow_twentieths(bool shown_as_folder) { return shown_as_folder ? 24 : 0; }
inline float twentieths_width(std::uint32_t twentieths) { return static_cast<float>(twentieths) / 20.0f; }
float estimate_name_width(std::string_view display_name, bool shown_as_folder);

}  // namespace kvn
