#pragma once

#include <string_view>

namespace kvn {

struct Config;

// Shows the command as the last header button, or takes it off the header.
void set_header_button(Config& config, std::string_view command, bool shown);

}  // namespace kvn
