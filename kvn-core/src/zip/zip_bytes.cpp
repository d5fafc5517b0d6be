/*
 * Positioned reads and the archive open, both of which start over when a signal interrupts the
 * system call.
 */
#include "zip/zip_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace kvn {

bool pread_exact(int fd, char* out, std::size_t n, std::uint64_t offset) {
    while (n > 0) {
        // Checked on each round because `offset` grows, and a value beyond off_t would turn
        // negative in the cast.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
        const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended with bytes still wanted.
        if (got <= 0) return false;
        out += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

ZipResult<UniqueFd> open_archive(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return zip_system_fail(errno);
    return UniqueFd(fd);
}

}  // namespace kvn
