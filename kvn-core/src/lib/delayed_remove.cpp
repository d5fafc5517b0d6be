/*
 * Deletes a path after a first wait, then checks and retries while something is still there.
 */
#include "lib/delayed_remove.h"

#include <thread>

#include "lib/thread.h"

namespace kvn {

namespace fs = std::filesystem;

void remove_file_or_dir(const fs::path& path) {
    std::error_code ec;
    // remove_all takes a link itself away, never what it points to.
    fs::remove_all(path, ec);
}

void delayed_remove(const fs::path& path, std::chrono::milliseconds first_wait, std::chrono::milliseconds retry_wait) {
    std::this_thread::sleep_for(first_wait);
    remove_file_or_dir(path);
    for (int attempt = 0; attempt < 9; ++attempt) {
        std::error_code ec;
        // Asking for the link's own status makes a dangling link count as present, so it is tried
        // again instead of passing as gone.
        if (!fs::exists(fs::symlink_status(path, ec))) return;
        std::this_thread::sleep_for(retry_wait);
        remove_file_or_dir(path);
    }
}

bool start_delayed_remove(const fs::path& path) {
    return start_detached_thread("update-cleanup", [path] { delayed_remove(path); });
}

}  // namespace kvn
