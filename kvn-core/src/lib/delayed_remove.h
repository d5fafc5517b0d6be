#pragma once

#include <chrono>
#include <filesystem>

namespace kvn {

// Removes a folder with everything in it, anything else as a file; never follows a link.
// Errors are ignored.
void remove_file_or_dir(const std::filesystem::path& path);

// Body of "update-cleanup": after `first_wait`, removes the path, and while it is still there
// tries again up to nine times, `retry_wait` apart. Logs nothing.
void delayed_remove(const std::filesystem::path& path,
                    std::chrono::milliseconds first_wait = std::chrono::seconds(125),
                    std::chrono::milliseconds retry_wait = std::chrono::seconds(1));

// Starts delayed_remove on the detached thread "update-cleanup"; false when it cannot start.
bool start_delayed_remove(const std::filesystem::path& path);

}  // namespace kvn
