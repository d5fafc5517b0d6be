#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// A character's value in the standard Base64 alphabet, -1 for any other.
int base64_value(char c);

// Strict standard Base64 (RFC 4648 alphabet, "=" padding only at the end, no white space);
// nothing for text that is not. Leftover bits of the last group are not checked.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace kvn
