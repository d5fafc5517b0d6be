/*
 * Keeps the single instance's private folder with its lock, pid, key and socket files, and reads
 * /proc to judge the process a pid file names. The folder comes first: make_instance_folder makes
 * it private to the user, and instance_socket_address relies on that when the path is too long for
 * a socket. Readers of the pid and key take the key file's path and find the pid file beside it. A
 * second start's exchange reads the key, pid, age and process state here to tell a live holder
 * from a stopped or ended one. Failures come back as empty results or log lines, not as exceptions
 * of this code's own.
 */
#include "instance/instance_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fmt/format.h>
#include "io/atomic_write.h"
#include "io/whole_file.h"
#include "lib/home_folder.h"
#include "base/local_socket.h"
#include "text/utf8.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// A variable set to the empty string is a value here, not none: with USERNAME empty,
// instance_user_name returns "" and never looks at USER.
std::optional<std::string> utf8_env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v';
}

std::string_view trim_ascii(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
    return text;
}

// The whole token must be digits after at most one "+": "+5" gives 5, while "-5", "++5" and "12x"
// give none. A number too large for T gives none too, such as 70000 for a 16-bit port.
template <class T>
std::optional<T> parse_decimal(std::string_view token) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty() || token.front() < '0' || token.front() > '9') return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

// The pid and key files are a line each: anything larger, a link or no regular file is not ours.
std::optional<std::string> read_small_file(const fs::path& path) {
    auto text = read_whole_file(
        path, WholeFileRead{.max_bytes = system_file_max_bytes, .follow_links = false, .log_refusal = false});
    if (!text) return std::nullopt;
    return std::move(*text);
}

}  // namespace

std::optional<fs::path> instance_folder() {
    // A relative path would name another folder for each start's working folder, and so
    // another instance: it is ignored, as the base directory rules say.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        return fs::path(runtime) / "Korvelin";
    }
    // Reached when the variable is unset, empty or relative.
    if (auto home = home_from_environment()) return *home / ".cache" / "Korvelin";
    return std::nullopt;
}

// The result is the error, so none means success; callers test it the other way round from the
// other optionals here.
std::optional<std::string> make_instance_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return error.message();
    // Checked on the open folder, so that it cannot be swapped between the check and the chmod.
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return std::string(errno == ENOTDIR || errno == ELOOP ? "kein Ordner" : std::strerror(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::string(std::strerror(errno));
    // Checked before the chmod, because root could change the rights of another user's folder
    // without an error.
    if (info.st_uid != ::getuid()) return fmt::format("gehört einem anderen Benutzer (uid {})", info.st_uid);
    if (::fchmod(fd.get(), 0700) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
}

namespace {

// Device and inode together name one folder; an inode number alone repeats across file systems.
bool same_folder(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder held open for the run, when it is a folder of `uid` that nobody else may enter: a
// path through the descriptor is short however deep the folder lies.
std::optional<int> held_private_folder(const fs::path& folder, uid_t uid) {
    // The map owns the descriptors until the process ends, so a caller only borrows the number and
    // must not close it. The number holds until the same path is found to be another folder: the
    // new descriptor then replaces the old one, which is closed.
    static std::mutex mutex;
    static std::map<std::string, UniqueFd> held;
    std::lock_guard guard(mutex);
    const auto private_to_uid = [uid](const struct stat& info) {
        // No right for group or others may be set: 0700 passes, 0750 leaves 050 and is refused.
        return info.st_uid == uid && (info.st_mode & 077) == 0;
    };
    struct stat now {}, kept {};
    // lstat looks at the name itself, so a link put in the folder's place has its own inode and
    // does not match the held folder.
    if (::lstat(folder.c_str(), &now) != 0) return std::nullopt;
    // A folder made anew under the same name is opened anew.
    if (auto found = held.find(folder.native());
        found != held.end() && ::fstat(found->second.get(), &kept) == 0 && same_folder(now, kept)) {
        // Owner and rights are checked again on every reuse, since both can change while the
        // descriptor stays open.
        if (!private_to_uid(kept)) return std::nullopt;
        return found->second.get();
    }
    // O_PATH is enough, as the descriptor only serves as the start of a path and the folder is
    // never read through it.
    UniqueFd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &kept) != 0 || !private_to_uid(kept)) return std::nullopt;
    const int number = fd.get();
    held.insert_or_assign(folder.native(), std::move(fd));
    return number;
}

}  // namespace

LocalAddress instance_socket_address(const fs::path& folder, uid_t uid) {
    const std::string path = (folder / instance_socket_name).string();
    if (path.size() <= local_address_max_length()) return {path, false};
    // Never a name in the abstract namespace: anyone could see it and take it first.
    if (auto fd = held_private_folder(folder, uid)) {
        // "/proc/self" means whichever process opens the path, so each process needs its own held
        // descriptor. The numbers may differ between two processes, yet both paths lead to the
        // same socket file.
        return {fmt::format("/proc/self/fd/{}/{}", *fd, instance_socket_name), false};
    }
    // Too long for an address: listening fails, and that is logged.
    return {path, false};
}

std::string socket_address_text(const LocalAddress& address) {
    return (address.abstract ? "@" : "") + address.name;
}

std::string instance_user_name() {
    if (auto name = utf8_env("USERNAME")) return *name;
    if (auto name = utf8_env("USER")) return *name;
    return {};
}

// The asking side builds this text from its own environment and compares it with the greeting it
// receives, so both processes must see the same user name. Without a name the text ends in a
// space, which that comparison trims.
std::string instance_greeting() {
    return "Korvelin " + instance_user_name();
}

std::string make_instance_key() {
    // Only a negative result is a failure; 1 means the library was already set up. Without it
    // there is no key worth writing, so the process ends.
    if (sodium_init() < 0) std::abort();
    std::uint64_t values[2];
    randombytes_buf(values, sizeof values);
    // The padding keeps the length fixed: a value of 0x2a becomes "000000000000002a".
    return fmt::format("{:016x}{:016x}", values[0], values[1]);
}

// A difference in length returns at once; only the bytes are compared in constant time. Two empty
// views are equal, but read_key_file gives none for an empty key.
bool instance_keys_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The id travels as the last space-separated word of the request line, so a space or line break in
// it would change how that line is divided. The bytes are taken as unsigned so that those from
// 0x80 on compare as large numbers and are refused.
bool valid_startup_id(std::string_view id) {
    if (id.empty() || id.size() > 256) return false;
    for (unsigned char c : id) {
        if (c < 0x21 || c > 0x7E) return false;
    }
    return true;
}

std::optional<std::string> own_startup_id() {
    auto id = utf8_env("DESKTOP_STARTUP_ID");
    if (!id || !valid_startup_id(*id)) return std::nullopt;
    return id;
}

// The lock lasts as long as the returned descriptor, or a duplicate of it, stays open, so the
// caller must keep it. The file's existence says nothing: a file left behind by an ended run can
// be locked again.
LockResult lock_instance_file(const fs::path& lock_path) {
    UniqueFd fd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd) {
        log_line("Sperrdatei der Einzelinstanz nicht geöffnet: {}", std::strerror(errno));
        return {};
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return {LockState::locked, std::move(fd)};
    // Saved before the close below, which may change errno.
    const int error = errno;
    fd.reset();
    if (error == EWOULDBLOCK) return {LockState::held_elsewhere, UniqueFd()};
    log_line("Sperre der Einzelinstanz nicht gesetzt: {}", std::strerror(error));
    return {};
}

// "4711" gives the pid alone, "4711 8080" adds the port, and "4711 0" is the pid without a port.
// An empty text, "4711 8080 1" and "4711 x" give none.
std::optional<PidFile> parse_pid_text(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && is_ascii_space(text[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !is_ascii_space(text[pos])) ++pos;
        if (pos > start) tokens.push_back(text.substr(start, pos - start));
    }
    if (tokens.empty() || tokens.size() > 2) return std::nullopt;
    auto pid = parse_decimal<std::uint32_t>(tokens[0]);
    if (!pid) return std::nullopt;
    PidFile file{*pid, std::nullopt};
    if (tokens.size() == 2) {
        auto port = parse_decimal<std::uint16_t>(tokens[1]);
        if (!port) return std::nullopt;
        if (*port != 0) file.port = *port;
    }
    return file;
}

fs::path sibling_path(const fs::path& key_path, std::string_view name) {
    return key_path.parent_path() / name;
}

std::optional<PidFile> read_pid_file(const fs::path& key_path) {
    auto text = read_small_file(sibling_path(key_path, instance_pid_name));
    if (!text) return std::nullopt;
    return parse_pid_text(*text);
}

std::optional<std::string> read_key_file(const fs::path& key_path) {
    auto text = read_small_file(key_path);
    if (!text) return std::nullopt;
    auto key = trim_ascii(*text);
    if (key.empty()) return std::nullopt;
    return std::string(key);
}

// Whole seconds are subtracted, so the age can be up to a second off: written at 10.9 and asked at
// 20.1 gives 10, though 9.2 seconds have passed.
std::optional<std::int64_t> pid_file_age(const fs::path& key_path) {
    struct stat info {};
    if (::stat(sibling_path(key_path, instance_pid_name).c_str(), &info) != 0) return std::nullopt;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A clock set back since the write would otherwise give a negative age.
    if (info.st_mtim.tv_sec > now.tv_sec) return std::nullopt;
    return static_cast<std::int64_t>(now.tv_sec - info.st_mtim.tv_sec);
}

namespace {

// The key never exists with wider rights: a fresh file created 0600 beside the target, then
// renamed over it.
std::error_code write_key_file(const fs::path& key_path, std::string_view key) {
    // A temporary file left by an interrupted run is removed first, or O_EXCL would refuse to
    // create it.
    const fs::path temp = atomic_temp_path(key_path, 0);
    ::unlink(temp.c_str());
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return {errno, std::generic_category()};
    const bool written = send_all(fd.get(), key);
    // Taken before the close can overwrite it; it is used only when the write failed.
    const int write_error = errno;
    // An error on close counts as a failed write, so a key that may be incomplete never replaces
    // the old one.
    if (const int close_error = fd.close(); close_error != 0 || !written) {
        ::unlink(temp.c_str());
        return {written ? close_error : write_error, std::generic_category()};
    }
    // The rename swaps the name in one step: a reader finds the old key or the whole new one.
    if (::rename(temp.c_str(), key_path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return {error, std::generic_category()};
    }
    return {};
}

}  // namespace

// The two files are written independently: a failed pid file is logged and the key is still tried.
// The caller hears of neither failure.
void write_instance_files(const fs::path& key_path, std::uint32_t pid, std::string_view key) {
    const fs::path folder = key_path.parent_path();
    std::optional<std::string> pid_error = make_instance_folder(folder);
    if (!pid_error) {
        if (auto written = write_file_atomic(sibling_path(key_path, instance_pid_name), std::to_string(pid), false);
            !written) {
            pid_error = written.error().message;
        }
    }
    if (pid_error) log_line("Prozessnummer der Instanz nicht gespeichert: {}", *pid_error);

    std::optional<std::string> key_error = make_instance_folder(folder);
    if (!key_error) {
        if (auto error = write_key_file(key_path, key)) key_error = error.message();
    }
    if (key_error) log_line("Instanz-Schlüssel nicht gespeichert ({}): {}", key_path.string(), *key_error);
}

bool process_alive(std::int64_t pid) {
    // kill takes 0 and negative numbers as process groups, and a number beyond 32 bits would be
    // cut to some other pid by the cast.
    if (pid < 1 || pid > INT32_MAX) return false;
    // EPERM means that the process exists but belongs to someone else. A zombie also counts as
    // alive here; process_ended tells it apart.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

namespace {

// A stat line is some 300 bytes; the name in it at most 64.
constexpr std::size_t stat_line_max_bytes = 4096;

// The fields of /proc/<pid>/stat after the name, from the state on: the name may hold spaces
// and parentheses, so they begin after the last ")".
std::vector<std::string> process_stat_fields(std::int64_t pid) {
    if (pid < 1 || pid > INT32_MAX) return {};
    // Not through a stream: a second start's request reads it before the window it asks for is
    // marked, and a stream's first use maps some 400 kB of the C++ library that then stay.
    const auto read = read_whole_file("/proc/" + std::to_string(pid) + "/stat",
                                      {.max_bytes = stat_line_max_bytes, .log_refusal = false});
    if (!read) return {};
    const std::string& text = *read;
    // Searching from the end matters: "42 (a) b) S 1" yields "S" and "1", while the first ")"
    // would make "b)" the state.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return {};
    std::vector<std::string> fields;
    std::size_t at = close + 1;
    while (at < text.size()) {
        const auto begin = text.find_first_not_of(" \n", at);
        if (begin == std::string::npos) break;
        // The last field may have no separator after it; the search then gives npos, which is
        // brought down to the text's length.
        const auto end = std::min(text.find_first_of(" \n", begin), text.size());
        fields.emplace_back(text, begin, end - begin);
        at = end;
    }
    return fields;
}

}  // namespace

// A process whose state cannot be read counts as running, so a holder is reported as hung only on
// a clear sign that it is stopped.
ProcessStop process_stop(std::int64_t pid) {
    const auto fields = process_stat_fields(pid);
    if (fields.empty() || fields[0].size() != 1) return ProcessStop::running;
    if (fields[0] == "T") return ProcessStop::stopped;
    if (fields[0] == "t") return ProcessStop::traced;
    return ProcessStop::running;
}

bool process_stopped(std::int64_t pid) {
    return process_stop(pid) != ProcessStop::running;
}

bool process_ended(std::int64_t pid) {
    const auto fields = process_stat_fields(pid);
    // No readable stat line also gives false, so false does not prove that the process exists.
    return !fields.empty() && (fields[0] == "Z" || fields[0] == "X");
}

std::optional<std::chrono::steady_clock::time_point> process_started(std::int64_t pid) {
    // The start is field 22 of the line, in ticks since boot (suspended time included).
    constexpr std::size_t start_field = 22 - 3;
    const auto fields = process_stat_fields(pid);
    // The first field kept is field 3 of the line, so field 22 sits at index 19.
    if (fields.size() <= start_field) return std::nullopt;
    std::uint64_t ticks = 0;
    const std::string& text = fields[start_field];
    if (std::from_chars(text.data(), text.data() + text.size(), ticks).ec != std::errc{}) return std::nullopt;
    const long per_second = ::sysconf(_SC_CLK_TCK);
    timespec boot{};
    if (per_second <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return std::nullopt;
    // The start is counted from boot, which the steady clock need not share, so the process's age
    // is worked out on the boot clock and taken off the steady clock's present time.
    const auto steady_now = std::chrono::steady_clock::now();
    const auto since_boot = std::chrono::seconds(boot.tv_sec) + std::chrono::nanoseconds(boot.tv_nsec);
    const auto hz = static_cast<std::uint64_t>(per_second);
    // Seconds and remainder are converted apart so that the multiplication cannot overflow after a
    // long uptime. With 100 ticks a second, 12345 ticks give 123 s and 45 * 10^9 / 100 ns, which
    // is 450 ms.
    const auto started = std::chrono::seconds(ticks / hz) + std::chrono::nanoseconds(ticks % hz * 1'000'000'000ULL / hz);
    if (started > since_boot) return std::nullopt;
    return steady_now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(since_boot - started);
}

// The exchange depends on the difference between none and "": none for a greeting makes it examine
// the holder's process, while "" is a greeting that does not match.
std::optional<std::string> read_line_timeout(int fd, std::chrono::milliseconds limit) {
    auto bytes = receive_line(fd, limit, 1023);
    if (!bytes) return std::nullopt;
    return lossy_utf8(*bytes);
}

}  // namespace kvn
