#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_ops/copy_work.h"
#include "file_ops/file_ops.h"
#include "lib/unique_fd.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

std::atomic<bool> stop_asked{false};

// The most one call of the kernel copies: a stop waits for no more than this.
// A pipe, socket or device cannot be copied; the error names it, so that a folder copy that
// stops at one tells which item held it up.
std::unexpected<IoError> not_a_regular_file(const fs::path& path) {
    return std::unexpected(IoError{IoErrorKind::invalid_input, EINVAL, "keine gewöhnliche Datei: " + path.string()});
}

constexpr std::size_t kernel_copy_chunk = std::size_t{16} << 20;

IoResult<std::string> link_target(const fs::path& link) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0) return io_fail_errno(errno);
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The process's umask, read once from the kernel's status file (reading it with umask(2)
// would change it for a moment under the other threads); all bits when that file is missing,
// so that the mode is always set.
mode_t process_umask() {
    static const mode_t mask = [] {
        mode_t found = 07777;
        if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof line, status)) {
                unsigned value = 0;
                if (std::sscanf(line, "Umask: %o", &value) == 1) {
                    found = static_cast<mode_t>(value & 0777);
                    break;
                }
            }
            std::fclose(status);
        }
        return found;
    }();
    return mask;
}

bool kernel_copy_refused(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM ||
           error == EBADF;
}

IoResult<> copy_by_reading(int in, int out) {
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        if (transfers_stopped()) return std::unexpected(transfer_stop_error());
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) return {};
        if (got < 0) {
            if (errno == EINTR) continue;
            return io_fail_errno(errno);
        }
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return io_fail_errno(errno);
            }
            done += put;
        }
    }
}

// Copies [from, to) of `in` to the same place of `out`.
IoResult<> copy_range(int in, int out, off_t from, off_t to) {
    off_t in_at = from;
    off_t out_at = from;
    bool by_kernel = true;
    std::vector<char> buffer;
    while (in_at < to) {
        if (transfers_stopped()) return std::unexpected(transfer_stop_error());
        const auto want = static_cast<std::size_t>(std::min<off_t>(to - in_at, kernel_copy_chunk));
        if (by_kernel) {
            const ssize_t n = ::copy_file_range(in, &in_at, out, &out_at, want, 0);
            if (n > 0) continue;
            if (n < 0 && errno == EINTR) continue;
            // Some file systems answer 0 where they hold data: reading tells the true end.
            if (n < 0 && !kernel_copy_refused(errno)) return io_fail_errno(errno);
            by_kernel = false;
            buffer.resize(256 * 1024);
        }
        const ssize_t got = ::pread(in, buffer.data(), std::min(want, buffer.size()), in_at);
        if (got == 0) return {};  // shrunk meanwhile: nothing more to read
        if (got < 0) {
            if (errno == EINTR) continue;
            return io_fail_errno(errno);
        }
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::pwrite(out, buffer.data() + done, static_cast<std::size_t>(got - done), out_at);
            if (put < 0) {
                if (errno == EINTR) continue;
                return io_fail_errno(errno);
            }
            done += put;
            out_at += put;
        }
        in_at += got;
    }
    return {};
}

// A file with holes (a disk image, a sparse download) is copied by its data alone, so that a
// file of 100 GB that holds little takes little room and time, and not the holes written out
// as zeros. Empty when the file system cannot tell its holes.
std::optional<IoResult<>> copy_sparse(int in, int out, off_t size) {
    off_t at = 0;
    while (at < size) {
        const off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // only a hole is left
            if (at == 0) return std::nullopt;
            return io_fail_errno(errno);
        }
        if (data >= size) break;
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0) return io_fail_errno(errno);
        hole = std::min(hole, size);
        if (auto copied = copy_range(in, out, data, hole); !copied) return copied;
        at = hole;
    }
    if (::ftruncate(out, size) != 0) return io_fail_errno(errno);
    return IoResult<>{};
}

// `size` as the source's status gave it: once that much is copied no call is spent on
// learning that the end was reached.
IoResult<> copy_content(int in, int out, off_t size, blkcnt_t blocks) {
    // Fewer blocks than the size needs: the file has holes.
    if (size > 0 && blocks * 512 < size)
        if (auto sparse = copy_sparse(in, out, size)) return *sparse;
    bool any = false;
    off_t copied = 0;
    for (;;) {
        if (transfers_stopped()) return std::unexpected(transfer_stop_error());
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kernel_copy_chunk, 0);
        if (n > 0) {
            any = true;
            copied += n;
            if (size > 0 && copied >= size) return {};
            continue;
        }
        if (n == 0) {
            // Some file systems report a size of 0 for files that do have content.
            return any ? IoResult<>{} : copy_by_reading(in, out);
        }
        if (errno == EINTR) continue;
        if (!any && kernel_copy_refused(errno)) return copy_by_reading(in, out);
        return io_fail_errno(errno);
    }
}

IoResult<> copy_file(const fs::path& source, const fs::path& destination, mode_t mode, bool sync, bool& created) {
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!in) return io_fail_errno(errno);
    struct stat st{};
    if (::fstat(in.get(), &st) != 0) return io_fail_errno(errno);
    if (!S_ISREG(st.st_mode)) return not_a_regular_file(source);
    const mode_t wanted = mode & 07777;
    UniqueFd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, wanted & 0777));
    if (!out) return io_fail_errno(errno);
    created = true;
    auto written = copy_content(in.get(), out.get(), st.st_size, st.st_blocks);
    int error = 0;
    if (!written) error = written.error().os_error;
    // The mode is set afresh only where the umask or the special bits make it differ.
    else if (((wanted & ~mode_t{0777}) != 0 || (wanted & process_umask()) != 0) && ::fchmod(out.get(), wanted) != 0)
        error = errno;
    else if (sync && ::fsync(out.get()) != 0) error = errno;
    if (const int closed = out.close(); error == 0 && closed != 0) error = closed;
    if (error == 0) return {};
    ::unlink(destination.c_str());  // never leave half a file behind
    created = false;
    if (!written) return std::unexpected(written.error());
    return io_fail_errno(error);
}

IoResult<> copy_folder(const fs::path& source, const fs::path& destination, bool sync, bool& created) {
    if (::mkdir(destination.c_str(), 0777) != 0) return io_fail_errno(errno);
    created = true;
    auto entries = collect_dir_entries(source);
    if (!entries) return std::unexpected(entries.error());
    for (const auto& entry : *entries) {
        if (transfers_stopped()) return std::unexpected(transfer_stop_error());
        struct stat st{};
        if (::lstat(entry.c_str(), &st) != 0) return io_fail_errno(errno);
        bool child_created = false;
        auto copied = copy_node(entry, destination / entry.filename(), st.st_mode, false, sync, child_created);
        if (!copied) return copied;
    }
    return {};
}

IoResult<> copy_link(const fs::path& source, const fs::path& destination, bool top_level, bool& created) {
    auto target = link_target(source);
    if (!target) return std::unexpected(target.error());
    fs::path points_to(*target);
    // A relative target would point elsewhere from the new place; inside a copied folder it
    // stays valid and is kept.
    if (top_level && !points_to.is_absolute()) points_to = fs::absolute(source).parent_path() / points_to;
    if (::symlink(points_to.c_str(), destination.c_str()) != 0) return io_fail_errno(errno);
    created = true;
    return {};
}

}  // namespace

void stop_transfers() {
    stop_asked.store(true, std::memory_order_relaxed);
}

bool transfers_stopped() {
    return stop_asked.load(std::memory_order_relaxed);
}

IoError transfer_stop_error() {
    return IoError{IoErrorKind::other, ECANCELED, transfer_stopped_text};
}

bool is_transfer_stop(const IoError& error) {
    return error.os_error == ECANCELED && error.message == transfer_stopped_text;
}

IoResult<> copy_node(const fs::path& source, const fs::path& destination, mode_t source_mode, bool top_level,
                     bool sync, bool& created) {
    if (S_ISDIR(source_mode)) return copy_folder(source, destination, sync, created);
    if (S_ISLNK(source_mode)) return copy_link(source, destination, top_level, created);
    if (S_ISFIFO(source_mode) || S_ISSOCK(source_mode) || S_ISCHR(source_mode) || S_ISBLK(source_mode))
        return not_a_regular_file(source);
    return copy_file(source, destination, source_mode, sync, created);
}

IoResult<> copy_tree(const fs::path& source, const fs::path& destination, mode_t source_mode, bool top_level) {
    bool created = false;
    return copy_node(source, destination, source_mode, top_level, false, created);
}

void remove_own_tree(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

IoResult<std::size_t> read_block(int fd, std::span<std::byte, file_block_size> block) {
    std::size_t filled = 0;
    while (filled < block.size()) {
        const ssize_t n = ::read(fd, block.data() + filled, block.size() - filled);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return io_fail_errno(errno);
        }
        filled += static_cast<std::size_t>(n);
    }
    return filled;
}

IoResult<std::vector<fs::path>> collect_dir_entries(const fs::path& folder) {
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir) return io_fail_errno(errno);
    std::vector<fs::path> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) return io_fail_errno(errno);
            return entries;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        entries.push_back(folder / entry->d_name);
    }
}

IoResult<> rename_if_free_by_link(const fs::path& from, const fs::path& to) {
    struct stat st{};
    if (::lstat(from.c_str(), &st) != 0) return io_fail_errno(errno);
    if (S_ISDIR(st.st_mode)) {
        // Over an empty folder of our own a rename may replace; over anything else it fails.
        if (::mkdir(to.c_str(), 0700) != 0) return io_fail_errno(errno);
        if (::rename(from.c_str(), to.c_str()) != 0) {
            const int error = errno;
            ::rmdir(to.c_str());
            return io_fail_errno(error == ENOTEMPTY || error == ENOTDIR ? EEXIST : error);
        }
        return {};
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        if (error != EPERM && error != EOPNOTSUPP && error != EMLINK) return io_fail_errno(error);
        // No hard links here either: a check and a rename is the best this file system allows.
        if (::lstat(to.c_str(), &st) == 0) return io_fail_errno(EEXIST);
        if (::rename(from.c_str(), to.c_str()) != 0) return io_fail_errno(errno);
        return {};
    }
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return io_fail_errno(error);
    }
    return {};
}

IoResult<> rename_if_free(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return io_fail_errno(error);
    return rename_if_free_by_link(from, to);
}

}  // namespace kvn
