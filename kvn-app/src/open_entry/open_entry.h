#pragma once

// What the opening of a menu entry decides by plain input: the state of a checked link, whether
// a double click opens a file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kvn {

enum class LinkState : std::uint8_t { usable = 0, missing = 1, unanswered = 2 };

// Whether a double click on the file opens it: not when its single click already did.
bool double_click_opens_file(bool one_click, std::span<const std::string> one_click_extensions,
                             std::string_view file_name, bool preview_open);

}  // namespace kvn
