#pragma once

// The TOML library (toml++ 3.3.0) has no answer for some letters where it asks whether a
// character is white space: for U+00A1 to U+0499 and a few other ranges it runs into
// undefined behaviour. Every text is made safe here before it reaches the library. Plain
// C++ without the library, so that a test can pair it with the library built from its
// headers under the sanitizers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// True for the letters the library's white-space test has no answer for.
bool toml_whitespace_test_undefined(char32_t c);

struct TomlGuardMark {
    std::uint32_t line = 0;    // 1-based
    std::uint32_t column = 0;  // 1-based, in characters
    char32_t letter = 0;
};

struct GuardedToml {
    // The text to hand to the library; empty when the text can go as it is.
    std::optional<std::string> text;
    // Letters outside strings and comments, or after a backslash, where no TOML allows
    // them: each is replaced by a control character, which the library rejects safely.
    std::vector<TomlGuardMark> rejected;
    // Letters that open a line after a line-ending backslash in a multi-line string: valid,
    // so each is written as its \u escape, which moves the later columns of its line.
    std::vector<TomlGuardMark> escaped;
};

GuardedToml guard_toml_text(std::string_view text);

// The error position in the guarded text mapped back to the original text.
std::uint32_t original_toml_column(const GuardedToml& guarded, std::uint32_t line, std::uint32_t column);

}  // namespace kvn
