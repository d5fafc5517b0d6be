#pragma once

// TOML text as the settings files write it: strings, keys, arrays, floats.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <toml++/toml.h>

namespace kvn {

// A text as a TOML string, in the first form that holds it: basic, literal, multi-line
// basic, multi-line literal, else basic with escapes. Nothing when the text is not UTF-8.
std::optional<std::string> toml_string(std::string_view text);
// A key: bare when it consists of ASCII letters, digits, "-" and "_", else quoted.
std::string toml_key(std::string_view key);
// An array of values already in text form. Over several lines (four spaces before each
// item, a comma after each) when `multiline` is set and there are two or more items.
std::string toml_array_text(std::span<const std::string> items, bool multiline);
// A finite float as the shortest digits that read back, without exponent, with a decimal
// point: "1.0", "0.25", "1000000.0".
std::string shortest_decimal_text(double value);
// A float as the shortest text that reads back to the same value, laid out as Python
// writes floats: "1.0", "0.25", "1e+16", "1e-05", "-0.0", "inf", "nan".
std::string toml_float_text(double value);
// A date, time or date-time value in TOML's own notation: "2024-05-01", "07:30:00.5",
// "2024-05-01T07:30:00+02:00"; empty for any other value.
std::string toml_datetime_text(const toml::node& value);

}  // namespace kvn
