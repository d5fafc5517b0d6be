#pragma once

#include <expected>
#include <string>

namespace kvn {

// What kind of input/output failure happened; callers branch on it (a missing file is
// often no error, a cross-device rename has its own fallback).
enum class IoErrorKind {
    other,
    not_found,
    permission_denied,
    already_exists,
    invalid_input,
    invalid_data,
    crosses_devices,
    storage_full,
    read_only_file_system,
    too_large,  // a file over the cap of its kind, left unread
};

struct IoError {
    IoErrorKind kind = IoErrorKind::other;
    int os_error = 0;     // the errno behind it, 0 when it did not come from the system
    std::string message;  // shown after a German lead text in logs and the settings window
};

// Success (or a value) or the failure with its kind.
template <class T = void>
using IoResult = std::expected<T, IoError>;

// The failure behind an errno value, with the system's text for it.
IoError io_error_from_errno(int error);

inline std::unexpected<IoError> io_fail(IoErrorKind kind, std::string message) {
    return std::unexpected<IoError>(IoError{kind, 0, std::move(message)});
}

inline std::unexpected<IoError> io_fail_errno(int error) {
    return std::unexpected<IoError>(io_error_from_errno(error));
}

}  // namespace kvn
