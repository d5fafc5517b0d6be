/*
 * Runs a Python FUSE server as a child process whose answers hang until a release file appears.
 * mount() checks what the machine offers, writes the script, spawns the server and watches both
 * the child and the mount table until one of them decides the outcome. The release file is the
 * only channel to the running server, which polls for it. The destructor undoes as much as mount()
 * achieved, judged by mount_, mounted_ and server_, so it also fits a mount that failed halfway.
 */
#include "fuse_drive.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "lib/unique_fd.h"

extern char** environ;

namespace kvn::test {

namespace fs = std::filesystem;
using std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr const char* fuse_python = "/usr/bin/python3";

// Waits until the server ends or (when `mounts` is given) the mount table changes, at most
// until `end`; false once the time is up. Without the events it needs it wakes every 20 ms,
// so the caller's own checks still run.
bool wait_for_drive_event(const UniqueFd& server, const UniqueFd* mounts, steady_clock::time_point end) {
    // Rounds down to whole milliseconds, so less than 1 ms left already counts as time up.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - steady_clock::now());
    if (left <= 0ms) return false;
    // A pidfd becomes readable when its process ends, and mountinfo reports a changed table as
    // POLLPRI. poll() skips negative descriptors, so a missing one does no harm.
    pollfd fds[2] = {{server.get(), POLLIN, 0}, {mounts ? mounts->get() : -1, POLLPRI, 0}};
    const bool events = server.get() >= 0 && (!mounts || mounts->get() >= 0);
    // With 20 s left and both descriptors open this sleeps up to 20000 ms; if one could not be
    // opened, only 20 ms.
    const int timeout = static_cast<int>((events ? left : std::min<std::chrono::milliseconds>(left, 20ms)).count());
    ::poll(fds, 2, timeout);
    // True only means that time was left before the wait, not that something happened: callers
    // loop and check their own condition again.
    return true;
}

UniqueFd open_process_fd(pid_t pid) {
    // The system call gives -1 where the kernel lacks it; wait_for_drive_event then falls back to
    // short sleeps.
    return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

// The drive answers by itself after two minutes and ends with its test process: a test that
// crashed while a thread waited in the drive could never end otherwise, nor the suite.
constexpr std::string_view fuse_drive_script = R"(import os, stat, sys, threading, time
from fusepy import FUSE, Operations

parent = os.getppid()
deadline = time.monotonic() + 120

def watch_parent():
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)

threading.Thread(target=watch_parent, daemon=True).start()

class DeadDrive(Operations):
    def __init__(self, release):
        self.release = release

    def getattr(self, path, fh=None):
        now = time.time()
        if path == '/':
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, st_ctime=now, st_mtime=now, st_atime=now)
        while not os.path.exists(self.release) and time.monotonic() < deadline:
            time.sleep(0.01)
        if path == '/menu':
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, st_ctime=now, st_mtime=now, st_atime=now)
        return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=3, st_ctime=now, st_mtime=now, st_atime=now)

    def readdir(self, path, fh):
        return ['.', '..', 'a.txt', 'b.txt'] if path == '/menu' else ['.', '..']

FUSE(DeadDrive(sys.argv[2]), sys.argv[1], foreground=True, nothreads=False,
     entry_timeout=0, attr_timeout=0, negative_timeout=0)
)";

bool fuse_is_mount_point(const fs::path& path) {
    std::istringstream info(read_file("/proc/self/mountinfo"));
    for (std::string line; std::getline(info, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mount_point;
        // The mount point is the fifth field: in "36 25 0:45 / /tmp/x/drive rw" the first four are
        // read just to get past them.
        fields >> id >> parent >> device >> root >> mount_point;
        if (mount_point == path.string()) return true;
    }
    return false;
}

}  // namespace

FuseDeadDrive::FuseDeadDrive(fs::path work) : work_(std::move(work)) {}

FuseDeadDrive::Mount FuseDeadDrive::mount(std::string& why) {
    if (!fs::exists("/dev/fuse")) {
        why = "/dev/fuse is missing: no FUSE on this machine";
        return Mount::not_possible;
    }
    if (std::system((std::string(fuse_python) + " -c 'import fusepy' 2>/dev/null").c_str()) != 0) {
        why = "python3-fusepy is missing: run scripts/setup";
        return Mount::failed;
    }
    // The mount table lists resolved paths and is compared as text, so a symbolic link left in
    // `work` would keep the mount from being recognised.
    mount_ = fs::canonical(work_) / "drive";
    fs::create_directory(mount_);
    write_file(work_ / "drive.py", fuse_drive_script);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (work_ / "drive.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open above: standard error then shares the log, which is where the reasons
    // for a failed mount are read from.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string script = (work_ / "drive.py").string(), mount = mount_.string(), release = release_file().string();
    char* argv[] = {const_cast<char*>(fuse_python), script.data(), mount.data(), release.data(), nullptr};
    const int rc = posix_spawn(&server_, fuse_python, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // After a failed spawn the pid is unspecified; 0 keeps the destructor from signalling a
        // stranger.
        server_ = 0;
        why = "cannot start the file system";
        return Mount::failed;
    }

    const auto end = steady_clock::now() + 20s;
    const UniqueFd server_fd = open_process_fd(server_);
    // Opened before the first look at the table: a mount that lands between that look and poll()
    // still counts as a change and wakes the wait.
    const UniqueFd mounts(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    while (!fuse_is_mount_point(mount_)) {
        int status = 0;
        if (::waitpid(server_, &status, WNOHANG) == server_) {
            // The child is reaped here and its pid may be reused, so the destructor must not
            // signal it.
            server_ = 0;
            why = read_file(work_ / "drive.log");
            // The log text separates a machine that forbids mounting, where a test may skip, from
            // a real failure. "ermitted" matches either case of the first letter.
            if (why.find("ermitted") != std::string::npos || why.find("denied") != std::string::npos ||
                why.find("fuse: device") != std::string::npos || why.find("fusermount") != std::string::npos) {
                why = "mounting a FUSE file system is not permitted here: " + why;
                return Mount::not_possible;
            }
            why = "the FUSE file system ended: " + why;
            return Mount::failed;
        }
        // On a timeout server_ stays set, so the destructor still ends the running server.
        if (!wait_for_drive_event(server_fd, &mounts, end)) {
            why = "the FUSE file system did not mount";
            return Mount::failed;
        }
    }
    mounted_ = true;
    return Mount::mounted;
}

void FuseDeadDrive::release() const {
    write_file(release_file(), "");
}

FuseDeadDrive::~FuseDeadDrive() {
    // Comes first so that threads waiting in the drive get their answers. An empty mount_ means
    // mount() stopped before it made the folder.
    if (!mount_.empty()) release();
    if (mounted_) {
        struct stat st {};
        // The script answers for the root without waiting, so this works on a dead drive. The
        // minor device number names the connection: device 0:45 gives connections/45/abort.
        if (::stat(mount_.c_str(), &st) == 0) {
            const fs::path abort_file =
                fs::path("/sys/fs/fuse/connections") / std::to_string(minor(st.st_dev)) / "abort";
            // Only where the connection table is mounted; ending the server aborts it too.
            if (fs::exists(abort_file)) write_file(abort_file, "1");
        }
    }
    if (server_ > 0) {
        const UniqueFd server_fd = open_process_fd(server_);
        ::kill(server_, SIGTERM);
        int status = 0;
        const auto end = steady_clock::now() + 5s;
        // 0 means the child still runs. It gets five seconds after SIGTERM, then SIGKILL and a
        // blocking wait, so no zombie stays behind.
        while (::waitpid(server_, &status, WNOHANG) == 0) {
            if (!wait_for_drive_event(server_fd, nullptr, end)) {
                ::kill(server_, SIGKILL);
                ::waitpid(server_, &status, 0);
                break;
            }
        }
    }
    // The table is read again because the mount may have gone with the server; -z detaches it even
    // while something still uses it.
    if (mounted_ && fuse_is_mount_point(mount_)) {
        std::system(("fusermount3 -u -z '" + mount_.string() + "' >/dev/null 2>&1").c_str());
    }
}

}  // namespace kvn::test
