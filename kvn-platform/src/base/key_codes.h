#pragma once

// The physical key of a key event as the W3C UI Events name it ("KeyM", "F5", "ArrowUp",
// "ControlLeft"), whatever the keyboard layout, from the X11 key code of the event (the
// kernel's input code plus 8, as every X server on Linux numbers them). The two logo keys
// are "SuperLeft" and "SuperRight".

#include <cstdint>
#include <string_view>

namespace kvn {

// Empty for a key code outside the table.
std::string_view key_code_name_of_x11_code(std::uint32_t x11_code);
// The other way; 0 for a name outside the table.
std::uint32_t x11_code_of_key_code_name(std::string_view name);

}  // namespace kvn
