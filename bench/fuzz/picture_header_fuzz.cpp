// libFuzzer target: any bytes as a picture file whose size is sniffed from its header. Built by
// run_preview_fuzz_b.sh, never by CMake.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "preview/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file in memory: the sniffing seeks and reads like on a disk, without one.
    const int fd = ::memfd_create("picture", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0) std::abort();
        done += static_cast<std::size_t>(wrote);
    }
    ::lseek(fd, 0, SEEK_SET);
    (void)kvn::picture_header_size(fd);
    ::close(fd);
    return 0;
}
