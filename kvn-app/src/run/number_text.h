#pragma once

// Numbers as the command line and the small state files write them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvn {

// Decimal, a single leading "+" allowed, within 64 bits.
std::optional<std::uint64_t> parse_unsigned_text(std::string_view text);
// Decimal with an optional sign, within 32 bits.
std::optional<std::int32_t> parse_signed_text(std::string_view text);

}  // namespace kvn
