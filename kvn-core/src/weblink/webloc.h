#pragma once

// The address of a ".webloc" file: a binary or XML property list whose top dictionary holds
// the key "URL". The readers understand just that much; anything else is no link.

#include <optional>
#include <string>
#include <string_view>

namespace kvn {

std::optional<std::string> read_webloc_url(std::string_view bytes);

}  // namespace kvn
