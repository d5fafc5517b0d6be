#include "sort/order_lock.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <expected>
#include <thread>
#include <vector>

#include "io/whole_file.h"
#include "lib/unique_fd.h"
#include "sort/order_file.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view lock_suffix = ".lock";
constexpr std::string_view aside_suffix = ".weg";

std::atomic<std::uint64_t> lock_aside_counter{0};

std::string_view trim_line_end(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return text;
}

struct ProcessStat {
    char state = '?';
    std::string start_ticks;
};

// State and start time (in clock ticks after boot) of a process; ENOENT when it is gone.
std::expected<ProcessStat, int> process_stat(pid_t pid) {
    const std::string path = fmt::format("/proc/{}/stat", pid);
    auto read = read_whole_file(path, WholeFileRead{system_file_max_bytes});
    if (!read) return std::unexpected(read.error().os_error != 0 ? read.error().os_error : EIO);
    const std::string& text = *read;
    // The command name may hold spaces and parentheses: the fields start after the last ")".
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::unexpected(EIO);
    std::vector<std::string_view> fields;
    std::string_view rest = std::string_view(text).substr(close + 1);
    while (!rest.empty()) {
        const std::size_t begin = rest.find_first_not_of(" \n");
        if (begin == std::string_view::npos) break;
        rest.remove_prefix(begin);
        const std::size_t end = rest.find_first_of(" \n");
        fields.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    // fields[0] is the third field of the line (the state), the start time the 22nd.
    if (fields.size() < 20 || fields[0].empty()) return std::unexpected(EIO);
    return ProcessStat{fields[0][0], std::string(fields[19])};
}

std::string own_pid_namespace() {
    std::array<char, 256> target{};
    const ssize_t got = ::readlink("/proc/self/ns/pid", target.data(), target.size() - 1);
    return got > 0 ? std::string(target.data(), static_cast<std::size_t>(got)) : std::string();
}

std::string first_line_of(const char* path) {
    auto text = read_whole_file(path, WholeFileRead{system_file_max_bytes});
    if (!text) return {};
    return std::string(trim_line_end(text->substr(0, text->find('\n'))));
}

std::string own_machine_id() {
    std::string id = first_line_of("/etc/machine-id");
    if (id.empty()) id = first_line_of("/var/lib/dbus/machine-id");
    return id;
}

std::string own_boot_id() {
    return first_line_of("/proc/sys/kernel/random/boot_id");
}

std::string_view identity_field(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
            return trim_line_end(line.substr(key.size() + 1));
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

// What was seen of a lock file: which file it was, its age and what it says.
struct SeenLock {
    bool is_folder = false;  // no lock file of anybody's: never removed
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    std::string text;
};

// ENOENT when there is no such file any more. Only a lock file that is asked about logs a
// refusal to read it; the copy moved aside is the same file under another name.
std::expected<SeenLock, int> look_at_lock(const fs::path& path, bool log_refusal = true) {
    SeenLock seen;
    struct stat info {};
    auto text = read_whole_file(path, WholeFileRead{lock_file_max_bytes, false, log_refusal}, &info);
    if (text) {
        seen.text = std::move(*text);
    } else {
        if (text.error().os_error == ENOENT) return std::unexpected(ENOENT);
        // A link, a folder, a file too large or unreadable in the lock's place: judged by its
        // age alone.
        if (::lstat(path.c_str(), &info) != 0) return std::unexpected(errno);
    }
    seen.is_folder = S_ISDIR(info.st_mode);
    seen.device = info.st_dev;
    seen.inode = info.st_ino;
    seen.modified = info.st_mtim;
    return seen;
}

bool is_left_behind(const SeenLock& seen, const OrderLockTimings& timings) {
    if (seen.is_folder) return false;
    switch (lock_holder_state(seen.text)) {
        case LockHolder::gone: return true;
        case LockHolder::alive: return false;
        case LockHolder::unknown: break;
    }
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(seen.modified.tv_sec) + std::chrono::nanoseconds(seen.modified.tv_nsec)));
    return std::chrono::system_clock::now() - modified > timings.unknown_holder_age;
}

bool put_back(const fs::path& aside, const fs::path& path) {
    if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(aside.c_str(), path.c_str()) != 0) return false;
    ::unlink(aside.c_str());
    return true;
}

// Removes the lock file when it is still the very file that was judged (same file and same
// text). It is first moved aside, so a lock that somebody created in between is never
// deleted: that one is put back. True when the lock file was moved at all.
bool remove_lock_file(const fs::path& path, dev_t device, ino_t inode, std::string_view text) {
    fs::path aside = path;
    aside += fmt::format(".{}-{}{}", ::getpid(), lock_aside_counter.fetch_add(1), aside_suffix);
    if (::rename(path.c_str(), aside.c_str()) != 0) return false;
    auto moved = look_at_lock(aside, false);
    const bool judged = moved && moved->device == device && moved->inode == inode && moved->text == text;
    if (judged || !put_back(aside, path)) ::unlink(aside.c_str());
    return true;
}

// The number of bytes that went out.
std::size_t write_identity(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return done;
        }
        done += static_cast<std::size_t>(written);
    }
    return done;
}

}  // namespace

LeftoverName lock_aside_leftover() {
    return {std::string(order_file_name) + std::string(lock_suffix) + ".", std::string(aside_suffix)};
}

std::string lock_holder_identity() {
    const pid_t pid = ::getpid();
    auto stat = process_stat(pid);
    return fmt::format("pid={}\nstart={}\nboot={}\nmachine={}\npidns={}\n", pid, stat ? stat->start_ticks : "",
                       own_boot_id(), own_machine_id(), own_pid_namespace());
}

LockHolder lock_holder_state(std::string_view identity) {
    const std::string_view pid_text = identity_field(identity, "pid");
    const std::string_view start = identity_field(identity, "start");
    const std::string_view boot = identity_field(identity, "boot");
    const std::string_view machine = identity_field(identity, "machine");
    const std::string_view pid_namespace = identity_field(identity, "pidns");
    pid_t pid = 0;
    const auto parsed = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
    if (parsed.ec != std::errc() || parsed.ptr != pid_text.data() + pid_text.size() || pid <= 0 || start.empty() ||
        boot.empty() || machine.empty() || pid_namespace.empty()) {
        return LockHolder::unknown;
    }
    const std::string own_machine = own_machine_id();
    if (own_machine.empty() || machine != own_machine) return LockHolder::unknown;
    const std::string own_boot = own_boot_id();
    if (own_boot.empty()) return LockHolder::unknown;
    // Same machine, started again since: every process of that run has ended.
    if (boot != own_boot) return LockHolder::gone;
    if (pid_namespace != own_pid_namespace()) return LockHolder::unknown;
    auto stat = process_stat(pid);
    if (!stat) return stat.error() == ENOENT ? LockHolder::gone : LockHolder::unknown;
    // A zombie has ended; another start time means the number went to a new process.
    if (stat->state == 'Z' || stat->state == 'X' || stat->start_ticks != start) return LockHolder::gone;
    return LockHolder::alive;
}

OrderFileLock::OrderFileLock(fs::path path, std::string identity, dev_t device, ino_t inode)
    : path_(std::move(path)), identity_(std::move(identity)), device_(device), inode_(inode), held_(true) {}

OrderFileLock::OrderFileLock(OrderFileLock&& other) noexcept
    : path_(std::move(other.path_)),
      identity_(std::move(other.identity_)),
      device_(other.device_),
      inode_(other.inode_),
      held_(std::exchange(other.held_, false)) {}

OrderFileLock& OrderFileLock::operator=(OrderFileLock&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        identity_ = std::move(other.identity_);
        device_ = other.device_;
        inode_ = other.inode_;
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

OrderFileLock::~OrderFileLock() {
    release();
}

void OrderFileLock::release() {
    if (!std::exchange(held_, false)) return;
    remove_lock_file(path_, device_, inode_, identity_);
}

std::optional<OrderFileLock> lock_order_file(const fs::path& menu_folder, const OrderLockTimings& timings) {
    fs::path path = menu_folder / order_file_name;
    path += lock_suffix;
    const std::string identity = lock_holder_identity();
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        if (const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)); fd) {
            const std::size_t written = write_identity(fd.get(), identity);
            struct stat info {};
            const bool stat_ok = ::fstat(fd.get(), &info) == 0;
            if (!stat_ok) return OrderFileLock(std::move(path), identity.substr(0, written), 0, 0);
            return OrderFileLock(std::move(path), identity.substr(0, written), info.st_dev, info.st_ino);
        }
        if (errno == EINTR) continue;
        if (errno != EEXIST) return std::nullopt;

        auto seen = look_at_lock(path);
        if (!seen && seen.error() == ENOENT) continue;  // released just now
        // Only a lock whose removal went through is tried again at once: a folder that lets
        // nobody remove a left-behind lock must not keep this loop spinning.
        if (seen && is_left_behind(*seen, timings) &&
            remove_lock_file(path, seen->device, seen->inode, seen->text)) {
            continue;
        }
        if (std::chrono::steady_clock::now() - started > timings.wait) return std::nullopt;
        std::this_thread::sleep_for(timings.retry);
    }
}

}  // namespace kvn
