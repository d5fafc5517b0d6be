#pragma once

// The outline of the feedback window's picture zone as SVG path commands: a closed rectangle
// with corners of radius 10, inset by half its 1.5-pixel stroke so that the stroke stays inside
// the zone.

#include <string>

namespace kvn {

// For a window `window_width` wide and a zone `zone_height` high (the zone is the window less
// 16 pixels each side); both at least 1 once the margins are taken off.
std::string rounded_outline_path(double window_width, double zone_height);

// A number as the path text has it: shortest form of its single-precision value (double from
// 2^24 on), always with ".", never an exponent or a trailing ".0".
std::string outline_number(double value);

}  // namespace kvn
