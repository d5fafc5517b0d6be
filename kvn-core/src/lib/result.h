#pragma once

#include <expected>
#include <string>

namespace kvn {

// Failures are values: the error is a German text that the caller logs before it goes on
// with a default.
template <class T>
using Result = std::expected<T, std::string>;

// Shorthand for the failing side, so call sites read `return fail("...")`.
inline std::unexpected<std::string> fail(std::string message) {
    return std::unexpected<std::string>(std::move(message));
}

}  // namespace kvn
