#pragma once

#include <optional>
#include <string>

namespace kvn {

// The machine's host name, or nothing when it cannot be read.
std::optional<std::string> host_name();

}  // namespace kvn
