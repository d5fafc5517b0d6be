#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "io/io_error.h"
#include "lib/path_key.h"
#include "lib/result.h"
#include "lib/unique_fd.h"
#include "watch/watch_event.h"

namespace kvn {

// One record as the kernel writes it into the inotify descriptor.
struct InotifyRecord {
    int wd = -1;
    std::uint32_t mask = 0;
    std::uint32_t cookie = 0;
    std::string name;  // empty for events about the watched folder itself
};

// The records of one read. A record cut off at the end of the buffer, or one that claims
// more name bytes than follow, ends the parse.
std::vector<InotifyRecord> parse_inotify_records(std::span<const std::byte> bytes);

// The kernel's layout of the records, names padded with NULs to whole header sizes (tests
// and the decoding seam feed such bytes).
std::vector<std::byte> encode_inotify_records(std::span<const InotifyRecord> records);

// A mount point of the system, and whether the drive there may not answer.
struct MountPoint {
    std::string path;
    bool may_hang = false;
};

struct InotifyOptions {
    // How long the first half of a rename waits for its second half before it is delivered
    // as a rename out of the watched folders.
    std::chrono::milliseconds rename_wait{20};
    // The name of the event thread.
    std::string thread_name = "watch-events";
    // Also report the end of a write (a file closed after writing) as a data change: a
    // reader of whole files wants the file once the writer is done with it.
    bool finished_writes = false;
    // The system's mount points, asked at the start and whenever the mount table changed: a
    // drive mounted on or taken from a watched folder is a change of it. Without it mounts go
    // unnoticed.
    std::function<std::vector<MountPoint>()> mount_points;
};

// Watches folders through inotify and hands every change to one handler on its own thread
// (by default "watch-events"). Folders watched recursively bring their sub-folders along, also those
// created or moved in later; symbolic links are not followed.
class InotifyTreeWatcher {
public:
    static Result<std::unique_ptr<InotifyTreeWatcher>> create(WatchHandler handler, InotifyOptions options = {});
    ~InotifyTreeWatcher();
    InotifyTreeWatcher(const InotifyTreeWatcher&) = delete;
    InotifyTreeWatcher& operator=(const InotifyTreeWatcher&) = delete;

    // Starts watching the folder (and, with `recursive`, every folder below it). A failure keeps
    // the system's kind (the watch limit is `storage_full`) and names the folder in its message.
    IoResult<void> watch(const std::filesystem::path& folder, bool recursive);
    // Stops watching the folder and whatever was watched below it on its account.
    void unwatch(const std::filesystem::path& folder);
    std::size_t watch_count() const;
    // The folder still has its watch: the kernel drops it when the folder goes.
    bool watches(const std::filesystem::path& folder) const;

    // Ends the event thread and waits for it. Never call it from the handler.
    void stop();

    // The decoding seam: bytes in the kernel's layout, decoded and delivered on the calling
    // thread exactly as the event thread does with what it reads.
    void deliver_raw(std::span<const std::byte> bytes);

private:
    struct Watch {
        // Native form: a std::filesystem::path would also keep its components, several
        // hundred bytes for each of many thousand folders.
        std::string path;
        bool recursive = false;
        bool root = false;  // asked for by the owner, not added for a sub-folder
    };
    struct PendingMove {
        std::uint32_t cookie = 0;
        std::filesystem::path path;
        bool is_dir = false;
        bool recursive = false;
    };

    InotifyTreeWatcher(UniqueFd fd, UniqueFd wake_fd, UniqueFd mounts_fd, WatchHandler handler,
                       InotifyOptions options);

    void run();
    // Both called with deliver_mutex_ held.
    void handle_record(const InotifyRecord& record, std::vector<WatchEvent>& out);
    void flush_pending(std::vector<WatchEvent>& out);
    void deliver(std::vector<WatchEvent>& events);
    // A drive mounted on a watched folder, or one taken away that had no watch of its own.
    void handle_mounts_changed(std::vector<WatchEvent>& out);

    // The folder's watch descriptor; -1 when it cannot be watched, -2 at the system's limit.
    int add_one(const std::filesystem::path& folder, bool recursive, bool root, IoError* error);
    // The same for the folder, which brings every folder below it along.
    int add_tree(const std::filesystem::path& folder, bool root, IoError* error = nullptr);
    void drop_below(const std::filesystem::path& folder);
    void move_below(const std::filesystem::path& from, const std::filesystem::path& to);

    const UniqueFd fd_;
    const UniqueFd wake_fd_;
    const UniqueFd mounts_fd_;  // the mount table, which poll() reports changed
    std::unordered_set<std::string> mount_points_;
    const WatchHandler handler_;
    const InotifyOptions options_;

    mutable std::mutex watches_mutex_;
    std::unordered_map<int, Watch> watches_;
    std::unordered_map<PathKey, int> by_path_;
    bool limit_logged_ = false;

    std::mutex deliver_mutex_;  // one delivery at a time, whoever delivers
    std::optional<PendingMove> pending_move_;

    std::optional<std::thread> thread_;
};

}  // namespace kvn
