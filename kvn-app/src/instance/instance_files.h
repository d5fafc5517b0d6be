#pragma once

// The single instance's files and socket in the private instance folder, its key, and the
// line reading of its wire protocol.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/unique_fd.h"
#include "base/local_socket.h"

namespace kvn {

// "Korvelin" in XDG_RUNTIME_DIR, else in HOME/.cache; none when neither is set as an absolute path.
std::optional<std::filesystem::path> instance_folder();
inline constexpr std::string_view instance_key_name = "instanz.key";
inline constexpr std::string_view instance_lock_name = "instanz.lock";
inline constexpr std::string_view instance_pid_name = "instanz.pid";
inline constexpr std::string_view instance_socket_name = "instanz.sock";

// Creates the folder with its parents and makes it 0700 (also when it was there). Refuses a
// folder that is a link, no folder, or another user's: whoever owns it could take the socket.
// The error as text.
std::optional<std::string> make_instance_folder(const std::filesystem::path& folder);

// Where the instance listens: "instanz.sock" in the folder, which only this user can reach.
// When that path is too long for a socket, the same file through the folder held open for the
// run ("/proc/self/fd/<n>/instanz.sock"), once the folder is known to be `uid`'s alone (after
// make_instance_folder).
LocalAddress instance_socket_address(const std::filesystem::path& folder, uid_t uid);
// The address as a text for log lines.
std::string socket_address_text(const LocalAddress& address);

// USERNAME, else USER (set and valid UTF-8), else "".
std::string instance_user_name();
// "Korvelin <user name>".
std::string instance_greeting();

// 32 lowercase hex digits from the kernel's random source.
std::string make_instance_key();
// Equal length and bytes, in time independent of where they differ.
bool instance_keys_equal(std::string_view a, std::string_view b);

// DESKTOP_STARTUP_ID rule: 1 to 256 bytes of 0x21..0x7E.
bool valid_startup_id(std::string_view id);
std::optional<std::string> own_startup_id();

enum class LockState : std::uint8_t { locked, held_elsewhere, failed };
struct LockResult {
    LockState state = LockState::failed;
    UniqueFd fd;  // open only when locked
};
LockResult lock_instance_file(const std::filesystem::path& lock_path);

struct PidFile {
    std::uint32_t pid = 0;
    std::optional<std::uint16_t> port;
    bool operator==(const PidFile&) const = default;
};
// Whitespace-separated pid, optional port (as older versions wrote it); a third token or a bad
// number: none. Port 0 counts as no port.
std::optional<PidFile> parse_pid_text(std::string_view text);
std::optional<PidFile> read_pid_file(const std::filesystem::path& key_path);
// Trimmed content; none when missing, unreadable or empty.
std::optional<std::string> read_key_file(const std::filesystem::path& key_path);
// Whole seconds since the pid file was written; none when it cannot be seen or lies ahead.
std::optional<std::int64_t> pid_file_age(const std::filesystem::path& key_path);
std::filesystem::path sibling_path(const std::filesystem::path& key_path, std::string_view name);

// Writes "instanz.pid" with the pid (atomically) and "instanz.key" (created 0600, then renamed
// into place).
void write_instance_files(const std::filesystem::path& key_path, std::uint32_t pid, std::string_view key);

// Signal 0 succeeds or is refused for permission.
bool process_alive(std::int64_t pid);
// How /proc tells a process stopped: by a stop signal (SIGSTOP, Ctrl+Z), which SIGCONT ends, or
// by a tracer such as a debugger, which alone lets it go.
enum class ProcessStop : std::uint8_t { running, stopped, traced };
ProcessStop process_stop(std::int64_t pid);
// Stopped in either way.
bool process_stopped(std::int64_t pid);
// Its main thread has ended (a zombie): threads stuck on a drive that does not answer may still
// keep its files open, yet nothing of it runs.
bool process_ended(std::int64_t pid);
// When the process started, on the steady clock (to the kernel's 10 ms tick); none when /proc
// does not tell.
std::optional<std::chrono::steady_clock::time_point> process_started(std::int64_t pid);

// One line of at most 1023 bytes within `limit`; invalid UTF-8 replaced. The end of the
// stream ends a line; nothing read gives "". None on time-out, error or an over-long line.
std::optional<std::string> read_line_timeout(int fd, std::chrono::milliseconds limit);

}  // namespace kvn
