#pragma once

// The lock file ".kvn-reihenfolge.toml.lock" that serialises the read-modify-write of one
// menu folder's order file, between threads and between programs sharing the folder.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/atomic_write.h"

namespace kvn {

// The waits of the lock. Tests shorten them; the program keeps these values.
struct OrderLockTimings {
    // How long a lock that others hold is waited for before the write goes ahead without it.
    std::chrono::milliseconds wait{1000};
    // A lock whose holder cannot be checked from here (another machine, another PID
    // namespace, no readable identity) counts as left behind only at this age.
    std::chrono::milliseconds unknown_holder_age{30'000};
    std::chrono::milliseconds retry{1};
};

// A held lock; released (the lock file removed when it is still ours) at the end.
class OrderFileLock {
public:
    OrderFileLock(std::filesystem::path path, std::string identity, dev_t device, ino_t inode);
    OrderFileLock(OrderFileLock&& other) noexcept;
    OrderFileLock& operator=(OrderFileLock&& other) noexcept;
    OrderFileLock(const OrderFileLock&) = delete;
    OrderFileLock& operator=(const OrderFileLock&) = delete;
    ~OrderFileLock();

    const std::filesystem::path& path() const { return path_; }
    // Removes the lock file; a failure is ignored. Idempotent.
    void release();

private:
    std::filesystem::path path_;
    std::string identity_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool held_ = false;
};

// Takes the lock of the menu folder's order file. A lock whose holder is gone (its process
// ended, or the machine restarted since) is removed at once; a live holder's lock never is.
// Nothing when the lock stays taken for `timings.wait` or cannot be created at all.
std::optional<OrderFileLock> lock_order_file(const std::filesystem::path& menu_folder,
                                             const OrderLockTimings& timings = {});

// What a release of the lock leaves behind when its process ends halfway: the lock file
// moved aside as "<lock file>.<pid>-<counter>.weg".
LeftoverName lock_aside_leftover();

// The text a lock file holds: who holds it, in a form that another process of this machine
// can check ("pid=…", "start=…", "boot=…", "machine=…", "pidns=…", one per line).
std::string lock_holder_identity();

enum class LockHolder { alive, gone, unknown };

// Whether the holder named by a lock file's text still runs, as far as this process can tell.
LockHolder lock_holder_state(std::string_view identity);

}  // namespace kvn
