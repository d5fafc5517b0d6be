/*
 * Sorts errno values into the few kinds that callers branch on, and keeps the number and the
 * system's text beside the kind.
 */
#include "io/io_error.h"

#include <cerrno>
#include <system_error>

namespace kvn {

namespace {

IoErrorKind io_kind_of(int error) {
    switch (error) {
        case ENOENT: return IoErrorKind::not_found;
        case EACCES:
        case EPERM: return IoErrorKind::permission_denied;
        case EEXIST: return IoErrorKind::already_exists;
        case EINVAL: return IoErrorKind::invalid_input;
        case EXDEV: return IoErrorKind::crosses_devices;
        case ENOSPC:
        case EDQUOT: return IoErrorKind::storage_full;
        case EROFS: return IoErrorKind::read_only_file_system;
        // EISDIR and ELOOP, for instance, end up here, so only `os_error` tells them apart.
        default: return IoErrorKind::other;
    }
}

}  // namespace

IoError io_error_from_errno(int error) {
    return IoError{io_kind_of(error), error, std::generic_category().message(error)};
}

}  // namespace kvn
