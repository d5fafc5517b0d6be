/*
 * reset spares a descriptor it is handed back; close empties fd_ first, so the destructor cannot
 * close it again.
 */
#include "lib/unique_fd.h"

#include <unistd.h>

#include <cerrno>

namespace kvn {

void UniqueFd::reset(int fd) noexcept {
    if (fd_ >= 0 && fd_ != fd) ::close(fd_);
    fd_ = fd;
}

int UniqueFd::close() noexcept {
    if (fd_ < 0) return 0;
    if (::close(std::exchange(fd_, -1)) == 0 || errno == EINTR) return 0;
    return errno;
}

}  // namespace kvn
