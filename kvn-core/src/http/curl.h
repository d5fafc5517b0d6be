#pragma once

// Every HTTP request of the program runs the curl program as a child: the base command, the
// run that collects its output under a byte limit and turns every failure into one text, the
// HTTPS download the update uses and the post the crash reports and the feedback use.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace kvn {

// One program to run (curl, and tar for the update): the program looked up along PATH, its
// arguments, and its standard input: the null device, or these bytes through a pipe.
struct ToolCommand {
    std::string program;
    std::vector<std::string> args;
    std::optional<std::string> input;
    std::optional<std::filesystem::path> working_dir;
    // The child is killed after this long; none: it ends by its own limits.
    std::optional<std::chrono::milliseconds> kill_after;
    // Ended with the program (end_waited_transfers): a transfer that stalls would otherwise go
    // on after the program until its own limits.
    bool ends_with_program = false;
};

// "curl -q" (no configuration file of the user's), standard input from the null device.
ToolCommand curl_command();

// What a child left when it ended: its output, the first 64 KiB of its errors, its raw wait
// status.
struct ToolRun {
    std::string output;
    std::string errors;
    int status = 0;
    bool succeeded() const;
};

// Runs the command, reading its output and its errors together while writing its input, so a
// chatty child cannot stall it. Fails with "<program>: <system error>" when it cannot start
// or be waited for, "<program>: mehr als <limit> Bytes oder Lesefehler" when the output passes
// `byte_limit` (never more than one byte past it is held) or cannot be read; the child is then
// killed and always reaped before this returns. Worker threads only.
Result<ToolRun> run_tool(const ToolCommand& command, std::uint64_t byte_limit);

// The output of a run that ended with status 0; otherwise "<program>: <its trimmed errors>".
Result<std::string> run_curl(const ToolCommand& command, std::uint64_t byte_limit);

// The text as one double-quoted value of a curl configuration line ("url = …" read with
// "-K -"): what the arguments would show any local user stays in the pipe.
std::string curl_config_quoted(std::string_view text);

// "Korvelin/3.2.8 (linux)".
std::string curl_user_agent();

// The body of one HTTPS address (redirects followed, but only to HTTPS), or "<address>: "
// and the error of run_curl.
Result<std::string> curl_download_args(std::string_view url, std::uint64_t byte_limit, std::uint64_t max_seconds);

// Posts `body` with the header lines to `url` over HTTPS; success only for the status 200.
// Errors: "HTTP <status>" for any other status, curl's own message when the transfer failed,
// "curl: <system error>" when it could not run.
Result<void> post_with_curl(std::string_view url, const std::vector<std::string>& headers, std::string body);

// The time limit of a post: 15 s and one more per full 100,000 bytes, at most 180 s.
std::uint64_t post_time_limit(std::size_t body_bytes);

// At the program's end: ends (SIGTERM) every upload and download still under way, logging how
// many, and lets no further one start. A report sent after the user quit would arrive unseen,
// an update fetched then would be dropped, and their curl would outlive the program.
void end_waited_transfers();

// Whether end_waited_transfers has run: a transfer that failed since may have been broken off.
bool transfers_ended();

}  // namespace kvn
