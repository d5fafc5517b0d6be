/*
 * Spawns a child with pipes on its standard streams, feeds and drains them in one poll loop, and
 * turns the way it ended into a result. The download and the post add their arguments to the same
 * base command; run_tool spawns, reads, kills and reaps for both, and its callers judge the exit
 * status. Children marked to end with the program stand in one mutex-guarded list until just
 * before they are reaped. end_waited_transfers signals that list, while each run_tool call still
 * reaps its own child.
 */
#include "http/curl.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "lib/unique_fd.h"
#include "lib/version.h"
#include "log/log.h"
#include "text/utf8.h"

extern char** environ;

namespace kvn {

namespace {

// Enough for every message curl writes; the rest is read and dropped.
constexpr std::size_t kept_error_bytes = 64 * 1024;

std::string system_error(const std::string& program, int error) {
    return program + ": " + std::strerror(error);
}

// The calling thread does not die of SIGPIPE while it writes to a child that stopped reading;
// a SIGPIPE that arrives meanwhile is taken back before the old mask returns.
class NoSigpipe {
public:
    NoSigpipe() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE pending before this object existed is not ours, so the destructor leaves it
        // for whoever was to receive it.
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~NoSigpipe() {
        if (!was_pending_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const struct timespec none {};
                while (::sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
                }
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    NoSigpipe(const NoSigpipe&) = delete;
    NoSigpipe& operator=(const NoSigpipe&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool was_pending_ = false;
};

// The mutex guards both fields, and ended goes only from false to true. A new pid is checked
// against ended and added under one lock; the end sets ended and signals the pids under the same
// lock. So a child is either signalled from the list or turned away.
struct WaitedTransfers {
    std::mutex mutex;
    std::vector<pid_t> pids;
    bool ended = false;
};

WaitedTransfers& waited_transfers() {
    static auto* transfers = new WaitedTransfers();  // outlives static destruction: transfers run on detached threads
    return *transfers;
}

// False when the program's end came first: the child is then ended at once.
bool remember_transfer(pid_t pid) {
    WaitedTransfers& transfers = waited_transfers();
    std::lock_guard lock(transfers.mutex);
    if (transfers.ended) return false;
    transfers.pids.push_back(pid);
    return true;
}

// Taken off the list before it is reaped: a pid reaped could name another process.
void forget_transfer(pid_t pid) {
    WaitedTransfers& transfers = waited_transfers();
    std::lock_guard lock(transfers.mutex);
    std::erase(transfers.pids, pid);
}

int wait_for(pid_t pid, int& status) {
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Why a transfer was refused, or cut off, by the program's end.
std::string program_ending_text(std::string_view program) { return std::string(program) + ": das Programm endet"; }

// A transfer that the program's end cut off is silent itself: say why, as for a transfer
// refused for that reason.
std::optional<std::string> ended_with_program(const ToolCommand& command, const ToolRun& run) {
    // Both must hold: death by SIGTERM and the program's end. A curl that exits with code 6 on its
    // own keeps its own message.
    if (!command.ends_with_program || !WIFSIGNALED(run.status) || WTERMSIG(run.status) != SIGTERM) return std::nullopt;
    if (!transfers_ended()) return std::nullopt;
    return program_ending_text(lossy_utf8(command.program));
}

}  // namespace

ToolCommand curl_command() {
    // curl honours -q only as its first argument, so callers append theirs after it.
    return ToolCommand{.program = "curl", .args = {"-q"}, .input = std::nullopt, .working_dir = std::nullopt,
                       .kill_after = std::nullopt};
}

bool ToolRun::succeeded() const {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Result<ToolRun> run_tool(const ToolCommand& command, std::uint64_t byte_limit) {
    const std::string program = lossy_utf8(command.program);
    int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return fail(system_error(program, errno));
    UniqueFd out_read(out_pipe[0]), out_write(out_pipe[1]);
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) return fail(system_error(program, errno));
    UniqueFd err_read(err_pipe[0]), err_write(err_pipe[1]);
    if (command.input && ::pipe2(in_pipe, O_CLOEXEC) != 0) return fail(system_error(program, errno));
    UniqueFd in_read(in_pipe[0]), in_write(in_pipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    if (in_read) {
        ::posix_spawn_file_actions_adddup2(&actions, in_read.get(), 0);
    } else {
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    ::posix_spawn_file_actions_adddup2(&actions, out_write.get(), 1);
    ::posix_spawn_file_actions_adddup2(&actions, err_write.get(), 2);
    // The tool keeps none of our sockets, locks or pipes alive.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (command.working_dir) ::posix_spawn_file_actions_addchdir_np(&actions, command.working_dir->c_str());
    // The child starts with every signal at its default and none blocked, whatever this
    // thread blocks or the process ignores.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argv_text;
    argv_text.reserve(command.args.size() + 1);
    argv_text.push_back(command.program);
    argv_text.insert(argv_text.end(), command.args.begin(), command.args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argv_text is complete: a later push could move the strings, and
    // short ones carry their bytes inside the object. The base curl command gives "curl", "-q" and
    // the closing null.
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    if (command.ends_with_program && transfers_ended()) {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
        return fail(program_ending_text(program));
    }
    const NoSigpipe no_sigpipe;
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, command.program.c_str(), &actions, &attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    // The child holds its own copies now. Kept open here, the write ends would keep the reads from
    // reaching end of file, and in_read would keep a write from failing with EPIPE once the child
    // is gone.
    out_write.close();
    err_write.close();
    in_read.close();
    if (spawned != 0) return fail(system_error(program, spawned));
    // The end may have come since the test before the spawn. A refused child is signalled here
    // because it is not on the list; the loop below still drains it and the wait reaps it.
    if (command.ends_with_program && !remember_transfer(pid)) ::kill(pid, SIGTERM);
    // A blocking write larger than the room in the pipe would hold this thread while the child
    // waits for its output to be read, and both would stand still.
    if (in_write) ::fcntl(in_write.get(), F_SETFL, ::fcntl(in_write.get(), F_GETFL) | O_NONBLOCK);

    ToolRun run;
    std::string_view input = command.input ? std::string_view(*command.input) : std::string_view();
    int write_error = 0;
    bool failed = false, timed_out = false;
    if (in_write && input.empty()) in_write.close();
    const auto deadline = command.kill_after ? std::optional(std::chrono::steady_clock::now() + *command.kill_after)
                                             : std::nullopt;
    while ((out_read || err_read) && !failed) {
        int timeout = -1;
        if (deadline) {
            // The cast drops fractions, so 0.6 ms left becomes 0 and counts as expired. The cap of
            // one second keeps the wait within int; the loop then measures again.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timed_out = true;
                break;
            }
            timeout = static_cast<int>(std::min<long long>(left.count(), 1000));
        }
        // poll skips entries with a negative descriptor and leaves their revents at 0, so the
        // three pipes keep their places after one closes.
        pollfd fds[3] = {{out_read ? out_read.get() : -1, POLLIN, 0},
                         {err_read ? err_read.get() : -1, POLLIN, 0},
                         {in_write ? in_write.get() : -1, POLLOUT, 0}};
        if (::poll(fds, 3, timeout) < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        char buffer[65536];
        // A closed writer may show up as POLLHUP alone; without that flag the end of file would
        // not be read and the loop would spin.
        if (out_read && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            // Never more than one byte past the limit.
            const std::uint64_t room = byte_limit + 1 - std::min<std::uint64_t>(run.output.size(), byte_limit + 1);
            // With a limit of 4096 and 4096 bytes held, room is 1, and one more byte proves the
            // output too long. At 4097 bytes the loop stops, so room does not reach 0 and a read
            // of 0 bytes is the real end.
            const ssize_t n = ::read(out_read.get(), buffer, std::min<std::uint64_t>(sizeof buffer, room));
            if (n > 0) {
                run.output.append(buffer, static_cast<std::size_t>(n));
                if (run.output.size() > byte_limit) failed = true;
            } else if (n == 0) {
                out_read.close();
            } else if (errno != EINTR && errno != EAGAIN) {
                failed = true;
            }
        }
        if (err_read && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::read(err_read.get(), buffer, sizeof buffer);
            if (n > 0) {
                // With 65,000 bytes held, a read of 1,000 keeps 536; at 65,536 nothing more is
                // kept. Reading goes on so that the child does not block on a full pipe.
                const std::size_t keep = std::min(static_cast<std::size_t>(n), kept_error_bytes - std::min(kept_error_bytes, run.errors.size()));
                run.errors.append(buffer, keep);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                err_read.close();
            }
        }
        if (in_write && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(in_write.get(), input.data(), input.size());
            if (n >= 0) {
                input.remove_prefix(static_cast<std::size_t>(n));
            } else if (errno != EINTR && errno != EAGAIN) {
                write_error = errno;
                input = {};
            }
            if (input.empty()) in_write.close();
        }
    }
    if (failed || timed_out) ::kill(pid, SIGKILL);
    // A child may close both outputs and still read its input; without this end of file it might
    // not exit, and the wait would hang.
    in_write.close();
    if (command.ends_with_program) forget_transfer(pid);
    const int waited = wait_for(pid, run.status);
    // Our own reasons come before the wait status, which would show only the SIGKILL. A non-zero
    // exit is no failure here: the run is returned and the caller asks succeeded().
    if (failed) return fail(fmt::format("{}: mehr als {} Bytes oder Lesefehler", program, byte_limit));
    if (timed_out) return fail(fmt::format("{}: nach {} ms abgebrochen", program, command.kill_after->count()));
    if (waited != 0) return fail(system_error(program, waited));
    if (write_error != 0) return fail(system_error(program, write_error));
    return run;
}

Result<std::string> run_curl(const ToolCommand& command, std::uint64_t byte_limit) {
    auto run = run_tool(command, byte_limit);
    if (!run) return fail(run.error());
    if (!run->succeeded()) {
        if (auto ended = ended_with_program(command, *run)) return fail(std::move(*ended));
        const std::string prefix = lossy_utf8(command.program) + ": ";
        const std::string errors = lossy_utf8(run->errors);
        std::string_view said = trim_unicode_space(errors);
        // curl's message is its first line; some errors add paragraphs of advice after it that
        // would fill a status line. Other tools (tar) keep all they said.
        if (command.program == "curl") said = trim_unicode_space(said.substr(0, said.find('\n')));
        // curl names itself in its own messages ("curl: (6) …"): once is enough.
        return fail(said.starts_with(prefix) ? std::string(said) : prefix + std::string(said));
    }
    return std::move(run->output);
}

std::string curl_config_quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '\\': quoted += "\\\\"; break;
            case '"': quoted += "\\\""; break;
            case '\t': quoted += "\\t"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\v': quoted += "\\v"; break;
            default: quoted += c;
        }
    }
    return quoted + '"';
}

std::string curl_user_agent() {
    return fmt::format("Korvelin/{} ({})", KVN_VERSION, "linux");
}

Result<std::string> curl_download_args(std::string_view url, std::uint64_t byte_limit, std::uint64_t max_seconds) {
    ToolCommand command = curl_command();
    // -f turns an HTTP error into a failed exit, so an error page is not taken for the body. Less
    // than 1024 bytes a second for 60 seconds ends a stalled transfer before max_seconds. The "--"
    // keeps an address that starts with a dash from being read as an option.
    command.args.insert(command.args.end(),
                        {"-sSfL", "--proto", "=https", "--proto-redir", "=https", "--connect-timeout", "30",
                         "--speed-limit", "1024", "--speed-time", "60", "--max-time", std::to_string(max_seconds), "-A",
                         curl_user_agent(), "--max-filesize", std::to_string(byte_limit), "--", std::string(url)});
    command.ends_with_program = true;
    auto body = run_curl(command, byte_limit);
    if (!body) return fail(std::string(url) + ": " + body.error());
    return body;
}

std::uint64_t post_time_limit(std::size_t body_bytes) {
    // The division counts full steps: 250,000 bytes give 15 + 2 = 17 s, and from 16,500,000 bytes
    // on the cap holds.
    return std::min<std::uint64_t>(15 + body_bytes / 100'000, 180);
}

Result<void> post_with_curl(std::string_view url, const std::vector<std::string>& headers, std::string body) {
    ToolCommand command = curl_command();
    // Only HTTPS: a report or a feedback never travels in the clear, whatever the address says.
    command.args.insert(command.args.end(), {"-sS", "--max-time", std::to_string(post_time_limit(body.size())),
                                             "--proto", "=https", "-o", "/dev/null", "-w", "%{http_code}"});
    for (const auto& header : headers) command.args.insert(command.args.end(), {"-H", header});
    command.args.insert(command.args.end(), {"--data-binary", "@-", "--", std::string(url)});
    // Moved only now, because the time limit above needs the size.
    command.input = std::move(body);
    command.ends_with_program = true;
    // Standard output holds only the status code.
    auto run = run_tool(command, 4096);
    if (!run) return fail(run.error());
    const std::string status(trim_unicode_space(lossy_utf8(run->output)));
    // Without -f, curl exits with 0 for a 404 too, so the written code decides and the last line
    // reports it. Redirects are not followed, so a 302 is an error as well.
    if (status == "200") return {};
    if (!run->succeeded()) {
        if (auto ended = ended_with_program(command, *run)) return fail(std::move(*ended));
        return fail(std::string(trim_unicode_space(lossy_utf8(run->errors))));
    }
    return fail("HTTP " + status);
}

bool transfers_ended() {
    WaitedTransfers& transfers = waited_transfers();
    std::lock_guard lock(transfers.mutex);
    return transfers.ended;
}

void end_waited_transfers() {
    WaitedTransfers& transfers = waited_transfers();
    std::size_t ended = 0;
    {
        // Held while signalling: forget_transfer has to wait for this lock, and a listed child is
        // reaped only after it is forgotten, so each pid here still names our own child.
        std::lock_guard lock(transfers.mutex);
        transfers.ended = true;
        for (const pid_t pid : transfers.pids) ended += ::kill(pid, SIGTERM) == 0 ? 1 : 0;
    }
    if (ended > 0) log_line("Beenden bricht {} laufende {} ab", ended, ended == 1 ? "Übertragung" : "Übertragungen");
}

}  // namespace kvn
