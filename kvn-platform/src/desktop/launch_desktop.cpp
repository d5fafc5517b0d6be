/*
 * Starts the program of a desktop entry by turning its text and the given files into argument
 * lists and spawning one child per list. The public launchers read the entry once, and
 * launch_entry_text works on that text alone: it plans the lines, then checks trust, then puts a
 * terminal in front, then spawns. Planning comes first so that a file which is no launcher is
 * reported as such without a trust question. The outcome variant is then mapped to the result type
 * of each launcher, with an untrusted entry travelling inside the failure so that the caller can
 * ask the user.
 */
#include "desktop/launch_desktop.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "xdg/desktop_entry.h"
#include "xdg/xdg_paths.h"
#include "text/utf8.h"
#include "base/child_process.h"
#include "desktop/exec_line.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Pairs of program name and the option it needs before a command; an empty option means the
// command follows at once. Rows are tried from the top. The array size must equal the number of
// rows, since missing rows would become pairs with an empty program name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> terminal_list = {{
    {"xdg-terminal-exec", ""},
    {"x-terminal-emulator", "-e"},
    {"ptyxis", "--"},
    {"kgx", "-e"},
    {"gnome-terminal", "--"},
    {"mate-terminal", "-x"},
    {"xfce4-terminal", "-x"},
    {"tilix", "-e"},
    {"konsole", "-e"},
    {"xterm", "-e"},
}};

// Exact match only: a missing key, "True" or "yes" counts as false.
bool is_true_key_value(const std::optional<std::string>& value) {
    return value && (*value == "true" || *value == "1");
}

// For messages only. Undecodable bytes may be changed, so the result must not be used to open the
// file.
std::string entry_path_text(const fs::path& path) {
    return lossy_utf8(path.native());
}

// Component-wise: /a/applications2 does not lie inside /a/applications.
bool lies_inside_folder(const fs::path& item, const fs::path& folder) {
    auto it = item.begin();
    for (const auto& part : folder) {
        // A folder written with a trailing slash ends in an empty component, which would match
        // nothing in the item. The item equal to the folder counts as inside.
        if (part.empty()) continue;
        if (it == item.end() || *it != part) return false;
        ++it;
    }
    return true;
}

// Executable alone is not enough where every file shows as executable (FAT, NTFS, some
// network shares): the file must be the user's (or root's) and on a file system that
// allows programs. A FUSE share without permission checks of its own (sshfs) answers yes to
// every access check, so the mode must show an execute bit as well.
bool executable_and_own(const fs::path& path) {
    if (::access(path.c_str(), X_OK) != 0) return false;
    // Follows symbolic links, so mode and owner are those of the target.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) return false;
    if (st.st_uid != ::getuid() && st.st_uid != 0) return false;
    struct statvfs vfs{};
    if (::statvfs(path.c_str(), &vfs) != 0) return false;
    return (vfs.f_flag & ST_NOEXEC) == 0;
}

// Collects what the launcher question shows, together with a copy of the whole text, because the
// view ends with the caller's buffer.
UntrustedLauncher untrusted_record(std::string_view text, const fs::path& path, const std::string& exec) {
    UntrustedLauncher record;
    record.path = path;
    auto info = parse_desktop_entry(text, *desktop_name_keys(), current_desktop_names());
    if (info.name) {
        record.name = *info.name;
    } else if (path.has_filename()) {
        // Without a display name, "/x/tool.desktop" is shown as "tool".
        record.name = lossy_utf8(path.filename().stem().native());
    }
    record.command = unescape_desktop_value(exec);
    record.text = std::string(text);
    return record;
}

// The Path value counts only when it names an existing folder; otherwise the program starts in the
// entry's own folder. That is empty for a bare file name, and the caller then sets no folder.
fs::path working_folder(const LaunchPlan& plan, const fs::path& entry) {
    if (plan.working_dir) {
        struct stat st{};
        if (::stat(plan.working_dir->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return *plan.working_dir;
    }
    return entry.parent_path();
}

}  // namespace

std::string UntrustedLauncher::message() const {
    return "Starter nicht vertrauenswürdig, weder ausführbar noch bei den installierten Programmen (" +
           entry_path_text(path) + ")";
}

LaunchFailure boxed_launcher_error(UntrustedLauncher launcher) {
    // The message must be built before the launcher is moved from in the next statement.
    IoError error{IoErrorKind::permission_denied, EACCES, launcher.message()};
    return LaunchFailure{std::move(error), std::move(launcher)};
}

std::expected<LaunchPlan, PlanStop> plan_desktop_launch(std::string_view text, const fs::path& path,
                                                        std::span<const fs::path> files) {
    // The order is fixed: values[0] to values[5] below are read by position, so a new key belongs
    // at the end.
    static const std::vector<std::string> keys = {"Type", "Exec", "Icon", "Name", "Path", "Terminal"};
    const auto values = parse_desktop_lines(text, keys);
    const auto& type = values[0];
    const auto& exec = values[1];
    // A missing Type compares unequal to "Application" and so stops here too.
    if (type != "Application" || !exec) return std::unexpected(PlanStop{});

    // String escapes are undone before splitting, because the quoting rules of the Exec line apply
    // to the unescaped value.
    auto args = split_exec_line(unescape_string_value(*exec));
    if (!args) return std::unexpected(PlanStop{});
    const auto scripts = find_shell_script_args(*args);

    // Owns the strings that the groups below point into, so it must not change or go away while
    // they are in use.
    std::vector<std::string> file_texts;
    file_texts.reserve(files.size());
    for (const auto& file : files) file_texts.push_back(file.native());

    // Several files but no list code: one command line per file.
    std::vector<std::span<const std::string>> groups;
    // Three files without a list code give three groups of one and so three command lines; with a
    // list code they stay one group of three.
    if (file_texts.size() >= 2 && !has_list_code(*args, scripts)) {
        for (std::size_t i = 0; i < file_texts.size(); ++i) groups.emplace_back(&file_texts[i], 1);
    } else {
        // Also taken with no files at all: the single empty group still yields one command line,
        // so the program starts without arguments from files.
        groups.emplace_back(file_texts);
    }
    const bool file_code = has_file_code(*args);

    LaunchPlan plan;
    plan.exec = *exec;
    // The path as its bytes: a program that looks for its own launcher must find it.
    for (const auto group : groups) {
        // values[3] is Name and values[2] is Icon; both may be absent.
        ExecValues v{group, values[3], values[2], path.native()};
        auto line = expand_exec_args(*args, scripts, v);
        // The one exit that marks the entry as refused. A single bad group drops the whole plan,
        // so nothing has started for the other files.
        if (!line) return std::unexpected(PlanStop{true, line.error()});
        // An Exec line without a file code gets the files at its end: "viewer" with a.txt becomes
        // "viewer a.txt".
        if (!file_code) line->insert(line->end(), group.begin(), group.end());
        // Later code takes the first element as the program, so an empty line must not get into
        // the plan.
        if (line->empty()) return std::unexpected(PlanStop{});
        plan.lines.push_back(std::move(*line));
    }
    plan.terminal = is_true_key_value(values[5]);
    if (values[4]) plan.working_dir = unescape_string_value(*values[4]);
    return plan;
}

std::vector<fs::path> applications_folders() {
    std::vector<fs::path> folders;
    const auto add = [&](fs::path folder) {
        // Keeps the first occurrence, so the search order holds. Paths are compared as written,
        // without resolving links.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
    };
    if (auto data_home = xdg_dir("XDG_DATA_HOME", ".local/share")) add(*data_home / "applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An empty variable is treated like an unset one.
    std::string_view list = dirs && *dirs ? std::string_view(dirs) : std::string_view("/usr/local/share:/usr/share");
    while (!list.empty()) {
        const auto colon = list.find(':');
        const auto piece = list.substr(0, colon);
        // Relative and empty pieces are skipped; they would depend on the current folder.
        if (!piece.empty() && piece[0] == '/') add(fs::path(piece) / "applications");
        // Needed to end the loop: npos + 1 wraps to 0, and removing nothing from the list would
        // repeat the last piece forever.
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return folders;
}

bool launcher_trusted(const fs::path& path) {
    if (executable_and_own(path)) return true;
    std::error_code ec;
    // Both sides are resolved, so a link in an applications folder that points outside it does not
    // count as installed, and ".." cannot fake a location.
    const auto real = fs::canonical(path, ec);
    if (ec) return false;
    for (const auto& folder : applications_folders()) {
        const auto real_folder = fs::canonical(folder, ec);
        // A folder that does not exist on this system is passed over rather than ending the
        // search.
        if (ec) continue;
        if (lies_inside_folder(real, real_folder)) return true;
    }
    return false;
}

std::optional<TerminalChoice> find_terminal(std::string_view path_value) {
    for (const auto& [program, option] : terminal_list) {
        auto found = program_on_path(path_value, program);
        if (!found) continue;
        TerminalChoice choice{std::move(*found), std::nullopt};
        if (!option.empty()) choice.option = std::string(option);
        return choice;
    }
    return std::nullopt;
}

// Must run before the program is taken from the line: {"htop"} with option "-e" becomes {terminal,
// "-e", "htop"}, and the terminal is then what gets spawned.
void wrap_in_terminal(std::vector<std::vector<std::string>>& lines, const TerminalChoice& terminal) {
    for (auto& line : lines) {
        std::vector<std::string> front{terminal.program.native()};
        if (terminal.option) front.push_back(*terminal.option);
        line.insert(line.begin(), front.begin(), front.end());
    }
}

namespace {

IoResult<LaunchOutcome> launch_entry_text(std::string_view text, const fs::path& path, std::span<const fs::path> files,
                                          bool skip_trust_check) {
    auto plan = plan_desktop_launch(text, path, files);
    if (!plan) {
        if (!plan.error().refused) return LaunchOutcome{NotLaunchable{}};
        const std::string message = "Starter abgelehnt (" + entry_path_text(path) + "): " + plan.error().reason;
        log_line("{}", message);
        return io_fail(IoErrorKind::invalid_input, message);
    }
    // Runs before the terminal search, so an untrusted entry leads to the question and not to an
    // error about a missing terminal.
    if (!skip_trust_check && !launcher_trusted(path)) {
        return LaunchOutcome{Untrusted{untrusted_record(text, path, plan->exec)}};
    }
    if (plan->terminal) {
        // A launcher all the same: its start failed, the files dropped on it are no copy.
        const char* search = std::getenv("PATH");
        // An unset PATH gives the same error as a PATH without any listed terminal.
        auto terminal = search ? find_terminal(search) : std::nullopt;
        if (!terminal) return io_fail(IoErrorKind::not_found, "kein Terminalprogramm gefunden");
        wrap_in_terminal(plan->lines, *terminal);
    }
    const fs::path folder = working_folder(*plan, path);

    Launched launched;
    for (auto& line : plan->lines) {
        ChildCommand command;
        // front() is valid because planning rejects empty lines.
        command.program = line.front();
        command.args.assign(line.begin() + 1, line.end());
        if (!folder.empty()) command.working_dir = folder;
        auto pid = spawn_child(command);
        if (!pid) {
            // Children started for earlier lines still have to be reaped, although the call as a
            // whole reports failure. The remaining lines are not tried.
            reap_children(std::move(launched.children));
            // The launcher itself is there: say which of its programs is not.
            IoError error = std::move(pid.error());
            error.message = "Programm " + lossy_utf8(command.program) + " nicht gestartet: " + error.message;
            return std::unexpected(std::move(error));
        }
        launched.children.push_back(*pid);
    }
    return LaunchOutcome{std::move(launched)};
}

}  // namespace

IoResult<LaunchOutcome> launch_desktop_entry(const fs::path& path, std::span<const fs::path> files,
                                             bool skip_trust_check) {
    auto text = read_regular_file(path);
    if (!text) return std::unexpected(std::move(text.error()));
    return launch_entry_text(*text, path, files, skip_trust_check);
}

// Maps the three outcomes: started is true, untrusted becomes a failure carrying the record, and
// what is left, no launchable entry, is false.
LaunchResult<bool> launch_desktop_file(const fs::path& path, std::span<const fs::path> files) {
    auto outcome = launch_desktop_entry(path, files, false);
    if (!outcome) return std::unexpected(LaunchFailure{outcome.error(), std::nullopt});
    if (auto* launched = std::get_if<Launched>(&*outcome)) {
        reap_children(std::move(launched->children));
        return true;
    }
    if (auto* untrusted = std::get_if<Untrusted>(&*outcome)) {
        return std::unexpected(boxed_launcher_error(std::move(untrusted->launcher)));
    }
    return false;
}

LaunchResult<> launch_executable(const fs::path& path, std::span<const fs::path> files, bool make_executable,
                                 std::optional<std::string_view> asked) {
    const auto failed = [](IoError error) { return std::unexpected(LaunchFailure{std::move(error), std::nullopt}); };
    auto text = read_regular_file(path);
    if (!text) return failed(std::move(text.error()));
    // The answer was given for the entry as shown; one changed since gets the usual check.
    const bool changed = asked && *text != *asked;
    // Without `asked` there is nothing to compare, so the entry counts as unchanged.
    if (make_executable && !changed) {
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0) return failed(io_error_from_errno(errno));
        // Drops the file type bits and keeps the permissions with the set-id and sticky bits, so
        // chmod does not clear those.
        const mode_t mode = st.st_mode & 07777;
        // Gives execute to whoever may read: the read bits shifted by two land on the execute
        // bits. 0644 becomes 0755, 0640 becomes 0750 and 0600 becomes 0700.
        if (::chmod(path.c_str(), mode | ((mode >> 2) & 0111)) != 0) return failed(io_error_from_errno(errno));
    }
    // The text read above is passed on rather than read again, so what is started is what was
    // compared with `asked`.
    auto outcome = launch_entry_text(*text, path, files, !changed);
    if (!outcome) return failed(std::move(outcome.error()));
    if (auto* launched = std::get_if<Launched>(&*outcome)) {
        reap_children(std::move(launched->children));
        return {};
    }
    if (auto* untrusted = std::get_if<Untrusted>(&*outcome)) {
        return std::unexpected(boxed_launcher_error(std::move(untrusted->launcher)));
    }
    // Here an entry that cannot be launched is an error, whereas launch_desktop_file answers
    // false.
    return failed(IoError{IoErrorKind::invalid_input, 0, "kein Programmstarter"});
}

}  // namespace kvn
