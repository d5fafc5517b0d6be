#pragma once

// The text of position.toml: fixed key order, fixed value forms, arrays on one line.

#include <string>
#include <string_view>

#include "lib/result.h"
#include "state/places.h"

namespace kvn {

// The whole text, or "path contains invalid UTF-8 characters" when a path cannot be written
// as a TOML string; an empty record gives empty text.
Result<std::string> write_places(const Places& places);

// A key as position.toml writes it: bare when made of ASCII letters, digits, "-" and "_";
// in single quotes when it holds a double quote or a backslash that would need escapes;
// else in double quotes with escapes. Nothing when the key is not UTF-8.
std::optional<std::string> places_toml_key(std::string_view key);

}  // namespace kvn
