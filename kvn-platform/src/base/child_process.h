#pragma once

// Starting other programs: always from an argument vector (never through a shell line of our
// own making), and never waiting for them on the calling thread.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/io_error.h"

namespace kvn {

// One program to start. Arguments are byte strings: paths go in as the kernel has them.
// The descriptor a started program finds `ChildCommand::handed_fd` as.
inline constexpr int handed_descriptor = 3;

struct ChildCommand {
    std::string program;             // looked up along PATH when it holds no "/"
    std::vector<std::string> args;   // without the program itself
    std::optional<std::filesystem::path> working_dir;  // the caller's folder when none
    bool null_stdio = true;          // standard streams on the null device, else inherited
    int handed_fd = -1;              // given to the program as handed_descriptor, when set
};

// Starts the program in a session of its own, with default signal handling, none of our
// descriptors beyond the standard three and the handed one, and our environment (less what
// keep_from_children names). Returns its process id.
IoResult<pid_t> spawn_child(const ChildCommand& command);

// A variable this process changed for its own use only: the programs it starts get the value
// it had before (none: unset) instead.
void keep_from_children(std::string name, std::optional<std::string> before);

// Waits for the children in order on a detached thread "reap", ignoring their statuses.
// When that thread cannot start, logs it; the children then stay unreaped.
void reap_children(std::vector<pid_t> children);

// Starts the command and hands the child to a "reap" thread; the start error otherwise.
IoResult<> spawn_and_reap(const ChildCommand& command);

// Like spawn_and_reap; when the program ends within `limit` of its start with an exit status
// other than 0, or by a signal, `failed` runs on the reaping thread with what ended it.
IoResult<> spawn_and_watch(const ChildCommand& command, std::chrono::milliseconds limit,
                           std::function<void(std::string)> failed);

// Starts the command and waits for it on the calling thread (worker threads only). The
// result is the raw wait status.
IoResult<int> run_and_wait(const ChildCommand& command);

// The program's executable regular file in the first folder of the PATH value that holds one.
// Relative folders are skipped: what they find depends on where we happen to run.
std::optional<std::filesystem::path> program_on_path(std::string_view path_value, std::string_view program);

}  // namespace kvn
