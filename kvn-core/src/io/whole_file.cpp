/*
 * Reads regular files into memory under a byte cap set by the caller. Both readers look at the
 * path first, open it only when it names a regular file, and repeat the check on the open
 * descriptor, since the path may lead to another file by then. Over the cap, one reader fails
 * while the other returns the part it has; the comparison with given bytes builds on the failing
 * one. The list of refusals already logged is the one state that outlives a call, and a mutex
 * guards it.
 */
#include "io/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <mutex>

#include "lib/unique_fd.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Refusals already logged. A file met again and again (a desktop entry at every read of its
// folder, a lock file while a write waits for it) is reported once per version.
struct Refusal {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
};

constexpr std::size_t max_remembered_refusals = 64;

// Size and modification time are part of the match, so a file that was rewritten and is still too
// large is logged again, as is the same file under another path. With 64 refusals held the oldest
// one makes room, and would be logged afresh if met again.
bool first_refusal(const fs::path& path, const struct stat& info) {
    static std::mutex mutex;
    static std::deque<Refusal> seen;
    const auto same = [&](const Refusal& r) {
        return r.device == info.st_dev && r.inode == info.st_ino && r.size == info.st_size &&
               r.modified.tv_sec == info.st_mtim.tv_sec && r.modified.tv_nsec == info.st_mtim.tv_nsec &&
               r.path == path.native();
    };
    std::lock_guard lock(mutex);
    if (std::any_of(seen.begin(), seen.end(), same)) return false;
    if (seen.size() >= max_remembered_refusals) seen.pop_front();
    seen.push_back({path.native(), info.st_dev, info.st_ino, info.st_size, info.st_mtim});
    return true;
}

// Builds the error by hand, because EFBIG sent through `io_error_from_errno` would come back with
// the kind `other`. The error is returned whether or not a line is logged.
std::unexpected<IoError> refuse_too_large(const fs::path& path, const struct stat& info, std::uint64_t size,
                                          const WholeFileRead& how) {
    if (how.log_refusal && first_refusal(path, info)) {
        log_line("Datei zu groß, nicht gelesen: {} ({} Bytes, höchstens {})", path.string(), size, how.max_bytes);
    }
    return std::unexpected(IoError{IoErrorKind::too_large, EFBIG,
                                   fmt::format("Datei zu groß ({} Bytes, höchstens {})", size, how.max_bytes)});
}

// Folders and everything that is no regular file are refused before they are opened:
// opening a device may already do something, and a pipe would wait for a writer.
IoResult<> check_regular(const fs::path& path, const struct stat& info) {
    if (S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return io_fail_errno(EISDIR);
    // Seen only after `lstat`; `stat` has already followed the link.
    if (S_ISLNK(info.st_mode)) return io_fail_errno(ELOOP);
    return io_fail(IoErrorKind::invalid_input, "keine gewöhnliche Datei: " + path.string());
}

}  // namespace

IoResult<std::string> read_whole_file(const fs::path& path, const WholeFileRead& how, struct stat* info) {
    struct stat seen {};
    if ((how.follow_links ? ::stat(path.c_str(), &seen) : ::lstat(path.c_str(), &seen)) != 0) {
        return io_fail_errno(errno);
    }
    if (auto regular = check_regular(path, seen); !regular) return std::unexpected(std::move(regular.error()));
    if (static_cast<std::uint64_t>(seen.st_size) > how.max_bytes) {
        return refuse_too_large(path, seen, static_cast<std::uint64_t>(seen.st_size), how);
    }

    // Non-blocking, so that a pipe put in the file's place since the look cannot stall us.
    int opened = -1;
    do {
        // O_NOFOLLOW repeats the link rule at the open itself: a link put in place after the
        // `lstat` makes it fail with ELOOP.
        opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (how.follow_links ? 0 : O_NOFOLLOW));
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return io_fail_errno(errno);
    const UniqueFd file(opened);
    const int fd = file.get();
    // Overwrites the first look, so the checks below and the status handed to the caller belong to
    // the file that is really open.
    if (::fstat(fd, &seen) != 0) return io_fail_errno(errno);
    if (auto regular = check_regular(path, seen); !regular) return std::unexpected(std::move(regular.error()));
    if (static_cast<std::uint64_t>(seen.st_size) > how.max_bytes) {
        return refuse_too_large(path, seen, static_cast<std::uint64_t>(seen.st_size), how);
    }

    // The size is a hint only: a file may grow while it is read, and /proc says 0. One byte
    // past the cap tells a file that is too large.
    const std::size_t limit = how.max_bytes + 1;
    const std::size_t hinted = static_cast<std::size_t>(seen.st_size);
    // One byte above the hint leaves room for the read that finds the end: a 100-byte file gets
    // 101 bytes, the first read brings 100, the second returns 0, and the buffer never grows.
    std::string bytes(std::min(limit, hinted > 0 ? hinted + 1 : std::size_t{4096}), '\0');
    std::size_t have = 0;
    while (true) {
        // A full buffer has to grow before the next read, because a read of zero bytes returns 0
        // and would pass for the end of the file. At `limit` the loop stops instead, with the cap
        // already exceeded.
        if (have == bytes.size()) {
            if (bytes.size() == limit) break;
            bytes.resize(std::min(limit, bytes.size() * 2));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            return io_fail_errno(errno);
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    // With a cap of 10, `limit` is 11: ten bytes pass, an eleventh lands here. The larger of the
    // two sizes is reported, as the one from `fstat` may be 0 or outdated.
    if (have > how.max_bytes) {
        return refuse_too_large(path, seen, std::max<std::uint64_t>(have, static_cast<std::uint64_t>(seen.st_size)),
                                how);
    }
    bytes.resize(have);
    // Written on success only; after a failure the caller's struct is as it was.
    if (info) *info = seen;
    return bytes;
}

IoResult<std::string> read_file_head(const fs::path& path, std::size_t max_bytes) {
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) return io_fail_errno(errno);
    if (auto regular = check_regular(path, seen); !regular) return std::unexpected(std::move(regular.error()));
    int opened = -1;
    do {
        opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return io_fail_errno(errno);
    const UniqueFd file(opened);
    if (::fstat(file.get(), &seen) != 0) return io_fail_errno(errno);
    if (auto regular = check_regular(path, seen); !regular) return std::unexpected(std::move(regular.error()));
    const std::size_t hinted = static_cast<std::size_t>(std::max<off_t>(seen.st_size, 0));
    // No spare byte here, since reaching `max_bytes` is a normal end and not an error. A 100-byte
    // file under a larger cap fills the buffer, which then doubles for the read that finds the
    // end.
    std::string bytes(std::min(max_bytes, hinted > 0 ? hinted : std::size_t{4096}), '\0');
    std::size_t have = 0;
    while (have < max_bytes) {
        if (have == bytes.size()) bytes.resize(std::min(max_bytes, bytes.size() * 2));
        const ssize_t got = ::read(file.get(), bytes.data() + have, bytes.size() - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            return io_fail_errno(errno);
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return bytes;
}

bool file_holds_bytes(const fs::path& path, std::string_view bytes, bool follow_links) {
    // The expected length serves as the cap, so a longer file fails early as too large. That
    // failure, like a missing or unreadable file, simply counts as "does not hold these bytes".
    const auto held = read_whole_file(path, WholeFileRead{bytes.size(), follow_links, false});
    return held && *held == bytes;
}

}  // namespace kvn
