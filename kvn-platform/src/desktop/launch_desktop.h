#pragma once

// Starting the program of a desktop entry of Type=Application, with the files dropped on it.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "io/io_error.h"

namespace kvn {

// A launcher the user has not trusted: neither executable (and the user's own, on a file
// system that allows programs) nor installed in an applications folder.
struct UntrustedLauncher {
    std::filesystem::path path;  // as the caller passed it
    std::string name;            // display name, else the file name without its extension
    std::string command;         // the Exec value, unescaped, for showing
    std::string text;            // the entry as it was read: an answer to the question holds for it alone

    std::string message() const;
};

// An I/O failure that may carry an untrusted launcher for the launcher question.
struct LaunchFailure {
    IoError error;
    std::optional<UntrustedLauncher> untrusted;
};

template <class T = void>
using LaunchResult = std::expected<T, LaunchFailure>;

// The permission-denied failure whose text is the record's message and which carries it.
LaunchFailure boxed_launcher_error(UntrustedLauncher launcher);

struct Launched {
    std::vector<pid_t> children;  // in start order; the caller has them reaped
};
struct Untrusted {
    UntrustedLauncher launcher;
};
struct NotLaunchable {};
using LaunchOutcome = std::variant<Launched, Untrusted, NotLaunchable>;

// Reads the entry, builds its command lines, checks trust unless told not to, wraps them in
// a terminal when the entry asks for one (an error when none is installed) and starts them.
// Never waits for the programs. A file name that would have to go unquoted into shell code
// refuses the launch (logged, and returned as an invalid-input error).
IoResult<LaunchOutcome> launch_desktop_entry(const std::filesystem::path& path,
                                             std::span<const std::filesystem::path> files,
                                             bool skip_trust_check);

// For dropped files: true when started (children reaped in the background), false when the
// file is no launchable application entry, else the failure (also an untrusted launcher).
LaunchResult<bool> launch_desktop_file(const std::filesystem::path& path,
                                       std::span<const std::filesystem::path> files);

// After the user trusted the launcher: optionally makes it executable, then starts it
// without the trust check. "kein Programmstarter" when it is no launchable entry. Given the
// entry's text the user was asked about (`asked`), an entry changed since is neither made
// executable nor started unchecked: it starts only when trusted, else the failure carries its
// new record to ask again.
LaunchResult<> launch_executable(const std::filesystem::path& path, std::span<const std::filesystem::path> files,
                                 bool make_executable, std::optional<std::string_view> asked = std::nullopt);

// --- the steps, for the tests and the other desktop services ---

// The command lines of an entry for the given files, before trust, terminal and start.
struct LaunchPlan {
    std::vector<std::vector<std::string>> lines;  // one per file group
    bool terminal = false;                        // Terminal=true or 1
    std::optional<std::string> working_dir;       // the Path value, unescaped
    std::string exec;                             // the raw Exec value
};

struct PlanStop {
    bool refused = false;  // false: not a launchable entry; true: refused for `reason`
    std::string reason;
};

std::expected<LaunchPlan, PlanStop> plan_desktop_launch(std::string_view text, const std::filesystem::path& path,
                                                        std::span<const std::filesystem::path> files);

// The user's and the system's applications folders, in search order, without repeats.
std::vector<std::filesystem::path> applications_folders();

// Whether the launcher may start without asking.
bool launcher_trusted(const std::filesystem::path& path);

struct TerminalChoice {
    std::filesystem::path program;
    std::optional<std::string> option;  // placed between the terminal and the command
};

// The first installed terminal of the fixed list, searched along the PATH value given; the
// list's order wins over the PATH order.
std::optional<TerminalChoice> find_terminal(std::string_view path_value);

void wrap_in_terminal(std::vector<std::vector<std::string>>& lines, const TerminalChoice& terminal);

}  // namespace kvn
