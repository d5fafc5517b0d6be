/*
 * Keeps one inotify watch per folder and turns the kernel's records into WatchEvents for the
 * handler. The thread in run() waits for inotify data, mount changes or the wake-up of stop();
 * handle_record() and handle_mounts_changed() fill a list that deliver() hands out. watches_
 * (descriptor to folder) and by_path_ (folder to descriptor) must change together under
 * watches_mutex_. deliver_mutex_ covers the handling of records, the half-finished rename in
 * pending_move_ and the handler calls; where both locks are needed it is taken first.
 */
#include "watch/inotify_tree_watcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "lib/thread.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// IN_ONLYDIR and IN_DONT_FOLLOW make the call fail for files and links. IN_IGNORED, IN_UNMOUNT and
// IN_Q_OVERFLOW are not listed because the kernel sends them unasked.
constexpr std::uint32_t tree_watch_mask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

constexpr std::size_t inotify_header_size = sizeof(inotify_event);
// read() fails when the buffer cannot take the next record, a header and a name of up to 255 bytes
// with padding; this size holds many.
constexpr std::size_t tree_read_buffer_size = 64 * 1024;

WatchEvent make_watch_event(WatchEventKind kind, std::vector<fs::path> paths, ModifyKind modify = ModifyKind::any) {
    WatchEvent event;
    event.kind = kind;
    event.modify = modify;
    event.paths = std::move(paths);
    return event;
}

// The sub-folders of an open folder (links are not followed).
std::vector<fs::path> watchable_sub_folders(const fs::path& folder) {
    std::vector<fs::path> out;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that is gone or may not be read counts as one without sub-folders.
    if (!dir) return out;
    const int fd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name(item->d_name);
        if (name == "." || name == "..") continue;
        bool is_dir = item->d_type == DT_DIR;
        // Some file systems do not give the type with the entry; then it is looked up relative to
        // the open folder, again without following a link.
        if (item->d_type == DT_UNKNOWN) {
            struct stat st {};
            is_dir = ::fstatat(fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (is_dir) out.push_back(folder / name);
    }
    ::closedir(dir);
    return out;
}

// Puts the part of `path` below `from` under `to`: with from "/a/b", to "/x" and path "/a/b/c/d"
// the cut is 5 and the result "/x/c/d". Expects `path` at or below `from`; equal paths are handled
// first, since the cut would lie past the end.
fs::path moved_watch_path(const fs::path& to, const PathKey& from, const PathKey& path) {
    if (path == from) return to;
    const std::size_t cut = from.str() == "/" ? 1 : from.str().size() + 1;
    return to / fs::path(path.str().substr(cut));
}

}  // namespace

std::vector<InotifyRecord> parse_inotify_records(std::span<const std::byte> bytes) {
    std::vector<InotifyRecord> out;
    std::size_t pos = 0;
    // `pos` does not pass the size, because a name length is checked before it is added, so the
    // subtraction cannot wrap.
    while (bytes.size() - pos >= inotify_header_size) {
        inotify_event header {};
        // Copied out because the bytes need not be aligned for the structure.
        std::memcpy(&header, bytes.data() + pos, inotify_header_size);
        pos += inotify_header_size;
        // A record cut short ends the parsing; those before it are still returned.
        if (header.len > bytes.size() - pos) break;
        InotifyRecord record;
        record.wd = header.wd;
        record.mask = header.mask;
        record.cookie = header.cookie;
        const char* name = reinterpret_cast<const char*>(bytes.data() + pos);
        // The kernel pads names with NULs, which are cut off here; a length of 0 gives an empty
        // name.
        record.name.assign(name, ::strnlen(name, header.len));
        pos += header.len;
        out.push_back(std::move(record));
    }
    return out;
}

// The counterpart of parse_inotify_records(), with names padded the way the kernel does it.
std::vector<std::byte> encode_inotify_records(std::span<const InotifyRecord> records) {
    std::vector<std::byte> out;
    for (const auto& record : records) {
        std::size_t len = 0;
        // Rounds up to a multiple of the header size (16) with room for at least one NUL: 5
        // characters take 16 bytes, 15 also 16, and 16 take 32.
        if (!record.name.empty()) len = (record.name.size() + inotify_header_size) / inotify_header_size * inotify_header_size;
        inotify_event header {};
        header.wd = record.wd;
        header.mask = record.mask;
        header.cookie = record.cookie;
        header.len = static_cast<std::uint32_t>(len);
        const std::size_t at = out.size();
        // The zero fill supplies the padding behind the name.
        out.resize(at + inotify_header_size + len, std::byte{0});
        std::memcpy(out.data() + at, &header, inotify_header_size);
        std::memcpy(out.data() + at + inotify_header_size, record.name.data(), record.name.size());
    }
    return out;
}

Result<std::unique_ptr<InotifyTreeWatcher>> InotifyTreeWatcher::create(WatchHandler handler, InotifyOptions options) {
    UniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd) return fail(fmt::format("inotify nicht verfügbar: {}", std::strerror(errno)));
    UniqueFd wake_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake_fd) return fail(fmt::format("inotify nicht verfügbar: {}", std::strerror(errno)));
    // Without it mounts go unnoticed, as before; watching works on.
    UniqueFd mounts_fd;
    if (options.mount_points) mounts_fd = UniqueFd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    std::unique_ptr<InotifyTreeWatcher> watcher(new InotifyTreeWatcher(
        std::move(fd), std::move(wake_fd), std::move(mounts_fd), std::move(handler), options));
    // The object lives on the heap, so this pointer stays valid when the unique_ptr moves to the
    // caller. The thread starts only after the constructor is done, and the destructor joins it
    // before the members go.
    InotifyTreeWatcher* self = watcher.get();
    watcher->thread_ = start_named_thread(watcher->options_.thread_name, [self] { self->run(); });
    if (!watcher->thread_) return fail("Thread " + watcher->options_.thread_name + " nicht gestartet");
    return watcher;
}

InotifyTreeWatcher::InotifyTreeWatcher(UniqueFd fd, UniqueFd wake_fd, UniqueFd mounts_fd, WatchHandler handler,
                                       InotifyOptions options)
    : fd_(std::move(fd)),
      wake_fd_(std::move(wake_fd)),
      mounts_fd_(std::move(mounts_fd)),
      handler_(std::move(handler)),
      options_(std::move(options)) {
    if (mounts_fd_) {
        // The first poll() of a fresh descriptor reports a change: the table as it is now.
        pollfd first{mounts_fd_.get(), POLLPRI, 0};
        (void)::poll(&first, 1, 0);
        // Read after the poll: a mount in between is signalled once more and then shows no
        // difference. In the other order it would be lost.
        for (MountPoint& point : options_.mount_points()) mount_points_.insert(std::move(point.path));
    }
}

InotifyTreeWatcher::~InotifyTreeWatcher() {
    stop();
}

void InotifyTreeWatcher::stop() {
    // Makes a second call harmless, and the destructor's call after a failed thread start.
    if (!thread_) return;
    const std::uint64_t one = 1;
    // run() does not read the eventfd, so it stays readable and ends the loop whatever the thread
    // is doing now. Called from the handler on the watcher's own thread, the join below would wait
    // for itself.
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_.get(), &one, sizeof one);
    if (thread_->joinable()) thread_->join();
    thread_.reset();
}

std::size_t InotifyTreeWatcher::watch_count() const {
    std::lock_guard lock(watches_mutex_);
    return watches_.size();
}

bool InotifyTreeWatcher::watches(const std::filesystem::path& folder) const {
    std::lock_guard lock(watches_mutex_);
    return by_path_.contains(PathKey(folder));
}

// Returns the watch descriptor, -2 when the system's watch limit is reached and -1 for other
// failures; add_tree() relies on the difference.
int InotifyTreeWatcher::add_one(const fs::path& folder, bool recursive, bool root, IoError* error) {
    const int wd = ::inotify_add_watch(fd_.get(), folder.c_str(),
                                       tree_watch_mask | (options_.finished_writes ? IN_CLOSE_WRITE : 0u));
    // Saved at once, as later calls may change errno.
    const int code = errno;
    std::lock_guard lock(watches_mutex_);
    if (wd < 0) {
        if (error) {
            *error = io_error_from_errno(code);
            error->message = fmt::format("{}: {}", folder.string(), std::strerror(code));
        }
        // Logged once for the watcher, not for each folder that no longer fits.
        if (code == ENOSPC && !limit_logged_) {
            limit_logged_ = true;
            log_line("Grenze der Ordnerüberwachung erreicht, nicht überwacht: {}", folder.string());
        }
        return code == ENOSPC ? -2 : -1;
    }
    // The kernel returns the same descriptor for a folder it already watches, for instance under a
    // new path. The entry is then updated: the old path leaves by_path_, and the flags are only
    // added to, so a folder inside a watched tree that is also watched by itself stays recursive.
    auto [it, inserted] = watches_.try_emplace(wd);
    Watch& watch = it->second;
    if (!inserted) by_path_.erase(PathKey(watch.path));
    watch.path = folder.native();
    watch.recursive = watch.recursive || recursive;
    watch.root = watch.root || root;
    by_path_[PathKey(folder)] = wd;
    return wd;
}

// Only a failure of the top folder is reported; sub-folders are watched as far as possible. Each
// folder gets its watch before it is listed, so a sub-folder created meanwhile is listed, reported
// or both, and adding it twice does no harm.
int InotifyTreeWatcher::add_tree(const fs::path& folder, bool root, IoError* error) {
    const int top = add_one(folder, true, root, error);
    if (top < 0) return top;
    std::vector<fs::path> stack = watchable_sub_folders(folder);
    while (!stack.empty()) {
        fs::path next = std::move(stack.back());
        stack.pop_back();
        const int wd = add_one(next, true, false, nullptr);
        if (wd == -2) break;  // the system's limit: nothing more will fit
        // Vanished or unreadable meanwhile: skip this branch and go on with the others.
        if (wd < 0) continue;
        for (auto& sub : watchable_sub_folders(next)) stack.push_back(std::move(sub));
    }
    return top;
}

IoResult<void> InotifyTreeWatcher::watch(const fs::path& folder, bool recursive) {
    IoError error;
    const int wd = recursive ? add_tree(folder, true, &error) : add_one(folder, false, true, &error);
    if (wd < 0) return std::unexpected(std::move(error));
    return {};
}

// Removes the watches of `folder` and everything below it. Records still queued for them,
// including the closing IN_IGNORED, find no entry in handle_record() and are ignored.
void InotifyTreeWatcher::drop_below(const fs::path& folder) {
    const PathKey top(folder);
    std::lock_guard lock(watches_mutex_);
    for (auto it = watches_.begin(); it != watches_.end();) {
        const PathKey key(it->second.path);
        if (!key.is_at_or_below(top)) {
            ++it;
            continue;
        }
        ::inotify_rm_watch(fd_.get(), it->first);
        // The path may already belong to a newer watch; then its entry must stay.
        if (auto found = by_path_.find(key); found != by_path_.end() && found->second == it->first)
            by_path_.erase(found);
        it = watches_.erase(it);
    }
}

// Goes by path alone, so folders below that were given to watch() separately lose their watches
// too.
void InotifyTreeWatcher::unwatch(const fs::path& folder) {
    drop_below(folder);
}

// A kernel watch follows the folder itself, not its name, so after a rename the descriptors remain
// valid and only the stored paths need changing.
void InotifyTreeWatcher::move_below(const fs::path& from, const fs::path& to) {
    const PathKey top(from);
    std::lock_guard lock(watches_mutex_);
    for (auto& [wd, watch] : watches_) {
        const PathKey key(watch.path);
        if (!key.is_at_or_below(top)) continue;
        if (auto found = by_path_.find(key); found != by_path_.end() && found->second == wd) by_path_.erase(found);
        watch.path = moved_watch_path(to, top, key).native();
        by_path_[PathKey(watch.path)] = wd;
    }
}

void InotifyTreeWatcher::flush_pending(std::vector<WatchEvent>& out) {
    if (!pending_move_) return;
    PendingMove move = std::move(*pending_move_);
    pending_move_.reset();
    // Moved out of everything watched: for the watched side it is gone.
    WatchEvent event = make_watch_event(WatchEventKind::modify, {move.path}, ModifyKind::name);
    event.rename_cookie = move.cookie;
    out.push_back(std::move(event));
    // The watches moved along with the folder and would go on reporting under the old path.
    if (move.is_dir) drop_below(move.path);
}

void InotifyTreeWatcher::handle_record(const InotifyRecord& record, std::vector<WatchEvent>& out) {
    const std::uint32_t mask = record.mask;
    // A different record shows that the other half of the rename is not coming. The held half goes
    // out first, which keeps the events in order.
    if (pending_move_ && !((mask & IN_MOVED_TO) && record.cookie == pending_move_->cookie)) flush_pending(out);

    // Records were lost, so the event names no path and asks for a rescan. This record belongs to
    // no watch and must be handled before the lookup below.
    if (mask & IN_Q_OVERFLOW) {
        WatchEvent event = make_watch_event(WatchEventKind::other, {});
        event.rescan = true;
        out.push_back(std::move(event));
        // Folders created meanwhile were never seen: watch them now.
        std::vector<fs::path> roots;
        {
            // Collected first and added after the lock is released, because add_one() takes the
            // same lock.
            std::lock_guard lock(watches_mutex_);
            for (const auto& [wd, watch] : watches_) {
                if (watch.root && watch.recursive) roots.push_back(watch.path);
            }
        }
        for (const auto& root : roots) add_tree(root, true);
        return;
    }

    Watch watch;
    {
        std::lock_guard lock(watches_mutex_);
        auto it = watches_.find(record.wd);
        // A late record of a watch already dropped.
        if (it == watches_.end()) return;
        if (mask & IN_IGNORED) {
            // After an unmount the same path may already have a new descriptor; only an entry that
            // still names this one is removed.
            if (auto found = by_path_.find(PathKey(it->second.path));
                found != by_path_.end() && found->second == record.wd)
                by_path_.erase(found);
            watches_.erase(it);
            return;
        }
        // A copy, so the lock is not held while folders are walked below.
        watch = it->second;
    }
    const bool is_dir = (mask & IN_ISDIR) != 0;

    // Without a name the record is about the watched folder itself, not an entry in it.
    if (record.name.empty()) {
        if (mask & IN_UNMOUNT) {
            // The drive went, its mount point stays: the folder now shows what lies beneath,
            // which no watch sees yet; the kernel drops the drive's watch right after this.
            out.push_back(make_watch_event(WatchEventKind::modify, {watch.path}, ModifyKind::any));
            if (watch.recursive) {
                add_tree(watch.path, watch.root);
            } else {
                add_one(watch.path, false, watch.root, nullptr);
            }
            return;
        }
        // A sub-folder's own events also reach its parent's watch, under its name.
        if (!watch.root) return;
        if (mask & IN_DELETE_SELF) {
            out.push_back(make_watch_event(WatchEventKind::remove, {watch.path}));
        } else if (mask & IN_MOVE_SELF) {
            out.push_back(make_watch_event(WatchEventKind::modify, {watch.path}, ModifyKind::name));
        } else if (mask & IN_ATTRIB) {
            out.push_back(make_watch_event(WatchEventKind::modify, {watch.path}, ModifyKind::metadata));
        } else if (mask & IN_MODIFY) {
            out.push_back(make_watch_event(WatchEventKind::modify, {watch.path}, ModifyKind::data));
        }
        return;
    }

    fs::path path = fs::path(watch.path) / record.name;
    if (mask & IN_CREATE) {
        out.push_back(make_watch_event(WatchEventKind::create, {path}));
        // Walks the new folder because sub-folders may have appeared before its watch was set.
        // They get watches but no create events of their own.
        if (is_dir && watch.recursive) add_tree(path, false);
    } else if (mask & IN_MOVED_FROM) {
        // Held back until the matching IN_MOVED_TO arrives, another record comes or the wait in
        // run() ends.
        pending_move_ = PendingMove{record.cookie, std::move(path), is_dir, watch.recursive};
    } else if (mask & IN_MOVED_TO) {
        // A half with another cookie was flushed above, so what is still pending belongs to this
        // record. The event then carries the old path and the new one.
        if (pending_move_) {
            PendingMove move = std::move(*pending_move_);
            pending_move_.reset();
            WatchEvent event = make_watch_event(WatchEventKind::modify, {move.path, path}, ModifyKind::name);
            event.rename_cookie = record.cookie;
            out.push_back(std::move(event));
            if (move.is_dir) {
                if (watch.recursive) {
                    move_below(move.path, path);
                    bool known;
                    {
                        std::lock_guard lock(watches_mutex_);
                        known = by_path_.contains(PathKey(path));
                    }
                    // The folder had no watch before, as when it came out of a folder watched
                    // without its sub-folders.
                    if (!known) add_tree(path, false);
                } else {
                    // The target is watched without sub-folders, so the moved tree is no longer
                    // covered.
                    drop_below(move.path);
                }
            }
        } else {
            // Moved in from a place that is not watched: only the new path is known, and a folder
            // needs watches for its whole tree.
            WatchEvent event = make_watch_event(WatchEventKind::modify, {path}, ModifyKind::name);
            event.rename_cookie = record.cookie;
            out.push_back(std::move(event));
            if (is_dir && watch.recursive) add_tree(path, false);
        }
    } else if (mask & IN_DELETE) {
        // The watch of a removed sub-folder is cleared when its IN_IGNORED arrives.
        out.push_back(make_watch_event(WatchEventKind::remove, {std::move(path)}));
    } else if ((mask & IN_MODIFY) || ((mask & IN_CLOSE_WRITE) && options_.finished_writes)) {
        out.push_back(make_watch_event(WatchEventKind::modify, {std::move(path)}, ModifyKind::data));
    } else if (mask & IN_ATTRIB) {
        // These kinds are outside the watch mask, except IN_CLOSE_WRITE, which the branch for data
        // takes when it was asked for; the access branch after this one serves records given to
        // deliver_raw().
        out.push_back(make_watch_event(WatchEventKind::modify, {std::move(path)}, ModifyKind::metadata));
    } else if (mask & (IN_ACCESS | IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
        out.push_back(make_watch_event(WatchEventKind::access, {std::move(path)}));
    }
}

// Compares the mount table with the one remembered and renews the watches at the points that came
// or went.
void InotifyTreeWatcher::handle_mounts_changed(std::vector<WatchEvent>& out) {
    std::unordered_set<std::string> now;
    std::unordered_set<std::string> may_hang;
    for (MountPoint& point : options_.mount_points()) {
        // Must come before the next line, which moves the path away.
        if (point.may_hang) may_hang.insert(point.path);
        now.insert(std::move(point.path));
    }
    // Holds the difference in both directions: from {/, /a} to {/, /b} it gets "/b" and then "/a".
    std::vector<std::string> changed;
    for (const std::string& point : now) {
        if (!mount_points_.contains(point)) changed.push_back(point);
    }
    for (const std::string& point : mount_points_) {
        if (!now.contains(point)) changed.push_back(point);
    }
    mount_points_ = std::move(now);

    for (const std::string& point : changed) {
        // The remembered set is already the new one, so a point missing from it was unmounted.
        const bool mounted = mount_points_.contains(point);
        Watch watch;
        {
            std::lock_guard lock(watches_mutex_);
            const auto own = by_path_.find(PathKey(point));
            if (own != by_path_.end()) {
                // A drive taken away from a watched folder said so itself (IN_UNMOUNT).
                const auto found = watches_.find(own->second);
                if (!mounted || found == watches_.end()) continue;
                watch = found->second;
            } else {
                const fs::path folder(point);
                const auto parent = by_path_.find(PathKey(folder.parent_path()));
                const auto found = parent == by_path_.end() ? watches_.end() : watches_.find(parent->second);
                // A point without a watch matters only directly below a recursively watched
                // folder. This also brings back the folder under a drive that was left unwatched
                // because it might hang. "/" is its own parent and is left out.
                if (folder.parent_path() == folder || found == watches_.end() || !found->second.recursive) continue;
                watch.path = point;
                watch.recursive = true;
            }
        }
        out.push_back(make_watch_event(WatchEventKind::modify, {watch.path}, ModifyKind::any));
        // The old watches belong to folders now hidden or gone, so they must go before the path is
        // walked again.
        drop_below(watch.path);
        // A drive that may not answer is read behind the hang guard, never walked here.
        if (may_hang.contains(point)) continue;
        if (watch.recursive) {
            add_tree(watch.path, watch.root);
        } else {
            add_one(watch.path, false, watch.root, nullptr);
        }
    }
}

// The handler runs without watches_mutex_ held, so it can call watch() and unwatch().
void InotifyTreeWatcher::deliver(std::vector<WatchEvent>& events) {
    for (auto& event : events) handler_(WatchResult(std::move(event)));
    events.clear();
}

void InotifyTreeWatcher::deliver_raw(std::span<const std::byte> bytes) {
    std::lock_guard lock(deliver_mutex_);
    std::vector<WatchEvent> events;
    for (const auto& record : parse_inotify_records(bytes)) handle_record(record, events);
    // Unlike run(), does not wait for a partner: a rename must have both halves in the same bytes
    // to be paired.
    flush_pending(events);
    deliver(events);
}

void InotifyTreeWatcher::run() {
    std::vector<std::byte> buffer(tree_read_buffer_size);
    std::vector<WatchEvent> events;
    for (;;) {
        bool waiting_rename;
        {
            // deliver_raw() may change the pending rename from another thread.
            std::lock_guard lock(deliver_mutex_);
            waiting_rename = pending_move_.has_value();
        }
        pollfd fds[3] = {{fd_.get(), POLLIN, 0}, {wake_fd_.get(), POLLIN, 0}, {mounts_fd_.get(), POLLPRI, 0}};
        // Waits without limit unless half a rename is held; then only as long as its partner may
        // take.
        const int timeout = waiting_rename ? static_cast<int>(options_.rename_wait.count()) : -1;
        const int ready = ::poll(fds, 3, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            std::lock_guard lock(deliver_mutex_);
            // The error is the last thing this thread reports; watching ends with it.
            handler_(std::unexpected(fmt::format("poll: {}", std::strerror(error))));
            return;
        }
        // Checked before the other descriptors, so stop() does not wait for queued events to be
        // handled.
        if (fds[1].revents != 0) return;
        // The kernel signals a changed mount table this way; there is nothing to read from the
        // descriptor.
        if (fds[2].revents & (POLLPRI | POLLERR)) {
            std::lock_guard lock(deliver_mutex_);
            handle_mounts_changed(events);
            deliver(events);
            // Goes on to the read only when inotify data is waiting as well.
            if ((fds[0].revents & POLLIN) == 0) continue;
        }
        // The wait ran out, so the rename has no second half among the watched folders.
        if (ready == 0) {
            std::lock_guard lock(deliver_mutex_);
            flush_pending(events);
            deliver(events);
            continue;
        }
        const ssize_t n = ::read(fd_.get(), buffer.data(), buffer.size());
        if (n < 0) {
            // The descriptor does not block; with nothing to read the loop returns to poll().
            if (errno == EINTR || errno == EAGAIN) continue;
            const int error = errno;
            std::lock_guard lock(deliver_mutex_);
            handler_(std::unexpected(fmt::format("inotify: {}", std::strerror(error))));
            return;
        }
        std::lock_guard lock(deliver_mutex_);
        for (const auto& record : parse_inotify_records(std::span(buffer.data(), static_cast<std::size_t>(n))))
            handle_record(record, events);
        // A rename half at the end of the buffer stays pending, because its partner may open the
        // next read.
        deliver(events);
    }
}

}  // namespace kvn
