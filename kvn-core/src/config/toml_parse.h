#pragma once

// The one way the core parses TOML text.

#include <toml++/toml.h>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kvn {

struct TomlParseError {
    std::string description;  // the TOML reader's own words
    std::uint32_t line = 0;   // 1-based; 0 when unknown
    std::uint32_t column = 0;
};

// Parses a whole document. Never throws.
std::expected<toml::table, TomlParseError> parse_toml(std::string_view text, std::string_view source_path = {});

}  // namespace kvn
