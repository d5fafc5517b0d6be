/*
 * Parses whole texts as decimal numbers, giving nothing for spaces, trailing characters or values
 * out of range.
 */
#include "run/number_text.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace kvn {

std::optional<std::uint64_t> parse_unsigned_text(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    // The digit test comes after the sign is removed, so "+" alone, "++5" and "+-5" are refused.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> parse_signed_text(std::string_view text) {
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Read in 64 bits because the sign is applied afterwards: 2147483648 would not fit 32 bits,
    // yet -2147483648 is valid. The value is not negative here, so negating it cannot overflow.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace kvn
