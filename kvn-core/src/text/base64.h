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

// Standard Base64 with "=" padding and no line breaks.
std::string encode_base64(std::string_view bytes);

// Two lower-case hexadecimal digits per byte, high nibble first.
std::string encode_hex_lower(std::string_view bytes);

}  // namespace kvn
