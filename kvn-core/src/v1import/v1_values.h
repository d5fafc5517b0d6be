#pragma once

// The version-1 values that need more than a number or a switch: colours in the notations
// version 1 wrote, and the list of additional menu folders with their options.

#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

namespace kvn {

// The 148 CSS named colours ("grey" and "gray" both), as alternating names and six digits.
extern const std::string_view css_named_colours;

// Reads a version-1 colour (hexadecimal with "#", "0x" or "&h", decimal "r, g, b" or
// "255; r; g; b", or a CSS name) and, unless it equals `reference`, stores it in `target` as
// "#" and six lower-case digits. An empty value is accepted and changes nothing. False when
// the value is not a colour; `target` is then unchanged.
bool convert_v1_colour(std::string& target, std::string_view value, std::string_view reference);

// The folders of a version-1 folder list: pieces between "|", each a path followed by the
// options " recursiv:" and " onlyFiles:". `search_only` stays false.
std::vector<ExtraPath> parse_v1_folder_options(std::string_view text);

}  // namespace kvn
