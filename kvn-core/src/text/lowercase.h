#pragma once

#include <string>
#include <string_view>

namespace kvn {

// The form every folder-rule, pattern and path comparison works on: each character
// lower-cased by the full Unicode mapping (one character may become several), then "\" as
// "/". Bytes that are not UTF-8 become U+FFFD first.
std::u32string lowercase_chars(std::string_view text);

// The same, as UTF-8 text.
std::string lowercase_text(std::string_view text);

// One character by the same rule, appended to `out`.
void append_lowercase_char(std::u32string& out, char32_t c);

}  // namespace kvn
