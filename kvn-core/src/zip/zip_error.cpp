/*
 * Builds system-call errors and turns any ZipError into text for the log, preferring its own
 * message over the text derived from its kind.
 */
#include "zip/zip_error.h"

#include <cstring>

namespace kvn {

std::string ZipError::text() const {
    if (!message.empty()) return message;
    switch (kind) {
        case ZipErrorKind::system: {
            // The returned std::string copies the text before this local buffer goes away.
            char buffer[256];
            // The GNU strerror_r returns the text, which may or may not be the buffer.
            return ::strerror_r(system_errno, buffer, sizeof buffer);
        }
        case ZipErrorKind::not_found: return "not found";
        case ZipErrorKind::already_exists: return "already exists";
        case ZipErrorKind::invalid_data: return "invalid data";
        case ZipErrorKind::invalid_input: return "invalid input";
        case ZipErrorKind::unsupported: return "unsupported";
        case ZipErrorKind::unexpected_eof: return "unexpected end of data";
        case ZipErrorKind::storage_full: return "no space left";
    }
    return "unknown error";
}

// Takes the errno value as an argument, so callers must pass it before another call can overwrite
// errno.
std::unexpected<ZipError> zip_system_fail(int error_number) {
    return std::unexpected(ZipError{ZipErrorKind::system, {}, error_number});
}

}  // namespace kvn
