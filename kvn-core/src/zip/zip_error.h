#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace kvn {

// The kind of a ZIP failure; callers react to the kind (a missing member is no damage) and
// log the text.
enum class ZipErrorKind : std::uint8_t {
    invalid_data,
    invalid_input,
    unsupported,
    unexpected_eof,
    not_found,
    already_exists,
    storage_full,
    system,  // a failed system call: `system_errno` holds its errno
};

struct ZipError {
    ZipErrorKind kind = ZipErrorKind::invalid_data;
    std::string message;  // fixed English text; empty for a plain not-found or a system error
    int system_errno = 0;

    // The message, or the system's text for a system error, or the kind's name.
    std::string text() const;
};

template <class T>
using ZipResult = std::expected<T, ZipError>;

inline std::unexpected<ZipError> zip_fail(ZipErrorKind kind, std::string message = {}) {
    return std::unexpected(ZipError{kind, std::move(message), 0});
}

std::unexpected<ZipError> zip_system_fail(int error_number);

// The one message of a ZIP archive whose structure cannot be read.
inline constexpr const char* damaged_zip_archive = "damaged ZIP archive";

}  // namespace kvn
