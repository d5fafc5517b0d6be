/*
 * Turns inotify events into FsEvent values and passes them to one handler on a dedicated thread.
 * create opens an inotify and a stop descriptor and starts the thread, which polls both in run.
 * watch_folder fills the map from watch numbers to folders, which the thread reads to build full
 * paths. The destructor writes to the stop descriptor to end the loop. Watcher and thread share
 * this state through a shared_ptr, so the descriptors close only once both have let go.
 */
#include "lib/inotify_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "lib/thread.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Every change of a folder's entries; IN_CLOSE_WRITE marks the end of an in-place write, so
// that a slow writer is read once more after it finished.
constexpr std::uint32_t watch_mask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                     IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string errno_text(int error) { return std::generic_category().message(error); }

}  // namespace

struct InotifyWatcher::Shared {
    int inotify_fd = -1;
    int stop_fd = -1;
    std::mutex mutex;  // guards `folders`
    std::unordered_map<int, fs::path> folders;
    FsEventHandler handler;

    ~Shared() {
        if (inotify_fd >= 0) ::close(inotify_fd);
        if (stop_fd >= 0) ::close(stop_fd);
    }

    // Returns a copy, so the mutex is free again when the handler runs and the handler may itself
    // call watch_folder. An unknown number gives an empty path.
    fs::path folder_of(int wd) {
        std::lock_guard lock(mutex);
        auto found = folders.find(wd);
        return found == folders.end() ? fs::path() : found->second;
    }

    // Hands every event of one read to the handler; false when reading failed for good.
    bool read_events() {
        alignas(inotify_event) char buffer[64 * 1024];
        const ssize_t length = ::read(inotify_fd, buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EAGAIN || errno == EINTR) return true;
            handler(fail(errno_text(errno)));
            return false;
        }
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof(inotify_event);
            // `len` counts the name with its padding: after a 16-byte header and a `len` of 16,
            // the next event starts 32 bytes on.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_IGNORED) continue;

            FsEvent out;
            out.rescan = (event.mask & IN_Q_OVERFLOW) != 0;
            out.access = (event.mask & (IN_ACCESS | IN_OPEN | IN_CLOSE_NOWRITE)) != 0;
            // A queue overflow comes with wd -1, so it goes out with `rescan` set and no paths.
            if (event.wd >= 0) {
                fs::path path = folder_of(event.wd);
                // Events about the folder itself carry no name and report the folder's own path.
                if (event.len > 0 && name[0] != '\0') path /= std::string(name, ::strnlen(name, event.len));
                out.paths.push_back(std::move(path));
            }
            handler(out);
        }
        return true;
    }

    void run() {
        pollfd fds[2] = {{inotify_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                handler(fail(errno_text(errno)));
                return;
            }
            // Checked before the events, so a requested stop wins over changes still waiting to be
            // read.
            if (fds[1].revents != 0) return;
            if ((fds[0].revents & POLLIN) && !read_events()) return;
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
        }
    }
};

InotifyWatcher::InotifyWatcher(std::shared_ptr<Shared> shared, std::thread thread)
    : shared_(std::move(shared)), thread_(std::move(thread)) {}

Result<std::unique_ptr<InotifyWatcher>> InotifyWatcher::create(std::string thread_name, FsEventHandler handler) {
    auto shared = std::make_shared<Shared>();
    shared->handler = std::move(handler);
    shared->inotify_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (shared->inotify_fd < 0) return fail(errno_text(errno));
    shared->stop_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (shared->stop_fd < 0) return fail(errno_text(errno));
    auto thread = start_named_thread(thread_name, [shared] { shared->run(); });
    if (!thread) return fail("Thread " + thread_name + " nicht gestartet");
    return std::unique_ptr<InotifyWatcher>(new InotifyWatcher(std::move(shared), std::move(*thread)));
}

InotifyWatcher::~InotifyWatcher() {
    const std::uint64_t one = 1;
    while (::write(shared_->stop_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
        // Dropped from its own handler: the thread ends after this event on its own.
        thread_.detach();
        // The handler is still running here and must not be cleared; it goes with the shared state
        // when the thread ends.
        return;
    }
    thread_.join();
    shared_->handler = nullptr;
}

Result<void> InotifyWatcher::watch_folder(const fs::path& folder) {
    // Held across inotify_add_watch: an event that arrives at once waits in folder_of until the
    // path is stored.
    std::lock_guard lock(shared_->mutex);
    const int wd = ::inotify_add_watch(shared_->inotify_fd, folder.c_str(), watch_mask);
    if (wd < 0) return fail(errno_text(errno));
    // Watching the same folder again yields the same number, so the entry is replaced, not
    // doubled.
    shared_->folders[wd] = folder;
    return {};
}

}  // namespace kvn
