#include "config/atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::atomic<std::uint64_t> temp_file_counter{0};

// Names are tried in turn when one is taken; a folder that others may write can hold
// planted names, but not this many.
constexpr int max_temp_name_tries = 1000;

IoResult<> write_every_byte(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return io_fail_errno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Writes, syncs when asked and closes; the descriptor is closed on every way out.
IoResult<> fill_and_close_file(int fd, std::string_view bytes, bool sync) {
    auto result = write_every_byte(fd, bytes);
    if (result && sync && ::fsync(fd) != 0) result = io_fail_errno(errno);
    if (::close(fd) != 0 && result && errno != EINTR) result = io_fail_errno(errno);
    return result;
}

// The bind-mount case: the target is a mount point of its own. A link would have been
// replaced by the rename, so refusing one here costs nothing.
IoResult<> write_target_in_place(const fs::path& target, std::string_view bytes, bool sync) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return io_fail_errno(errno);
    return fill_and_close_file(fd, bytes, sync);
}

bool is_normal_file_name(const fs::path& name) {
    return !name.empty() && name != "." && name != "..";
}

}  // namespace

fs::path atomic_temp_path(const fs::path& target, std::uint64_t counter) {
    const std::string name = target.filename().native();
    std::string temp = name.starts_with('.') ? name : "." + name;
    temp += "." + std::to_string(::getpid()) + "-" + std::to_string(counter) + ".tmp";
    return target.parent_path() / temp;
}

std::uint64_t next_temp_file_counter() {
    return temp_file_counter.load();
}

IoResult<> write_file_atomic(const fs::path& target, std::string_view bytes, bool sync) {
    if (!is_normal_file_name(target.filename())) return io_fail(IoErrorKind::invalid_input, "no file name");

    // The folder may be writable by others (menu folders): the temporary file must be new,
    // never a leftover or a planted link, so its content and mode are ours alone.
    fs::path temp;
    int fd = -1;
    for (int tries = 0; fd < 0; ++tries) {
        temp = atomic_temp_path(target, temp_file_counter.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) break;
        if (errno == EINTR) continue;
        if (errno != EEXIST || tries + 1 >= max_temp_name_tries) return io_fail_errno(errno);
    }

    auto result = fill_and_close_file(fd, bytes, sync);
    if (result && ::rename(temp.c_str(), target.c_str()) == 0) return {};
    if (result) result = io_fail_errno(errno);
    ::unlink(temp.c_str());

    if (result.error().kind != IoErrorKind::crosses_devices) return result;
    log_line("Umbenennen nicht möglich ({}), direkt überschrieben: {}", result.error().message,
             target.string());
    return write_target_in_place(target, bytes, sync);
}

}  // namespace kvn
