/*
 * Counts the files, subfolders and bytes below a folder, depth first over an explicit stack. At
 * each folder and at intervals inside long ones, publish copies the counts into the mutex-guarded
 * progress and answers whether the request is still current, so reporting and cancelling share the
 * same points. A superseded request ends Abandoned; the time limit, the entry limit or a listing
 * that broke off ends it Partial.
 */
#include "preview/preview_jobs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

namespace kvn {

namespace {

bool publish(FolderSizeProgress& progress, const FolderSizeResult& counts, const GenerationCheck& generation) {
    {
        std::lock_guard lock(progress.mutex);
        progress.counted = counts;
    }
    // Asked after the lock is released, so a reader of the progress waits only for the copy.
    return generation.current();
}

}  // namespace

FolderSizeResult folder_size_walk(const std::filesystem::path& folder, FolderSizeProgress& progress,
                                  const GenerationCheck& generation, std::chrono::milliseconds time_limit) {
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    FolderSizeResult counts;
    bool incomplete = false;
    auto ended = [&](FolderSizeStatus status) {
        counts.status = status;
        return counts;
    };
    auto progress_counts = [&] {
        FolderSizeResult now = counts;
        // In a report made mid-walk, Complete means that no listing has failed so far, not that
        // the walk is over.
        now.status = incomplete ? FolderSizeStatus::Partial : FolderSizeStatus::Complete;
        return now;
    };
    std::vector<std::string> stack{folder.string()};
    while (!stack.empty()) {
        const std::string current = std::move(stack.back());
        stack.pop_back();
        if (!publish(progress, progress_counts(), generation)) return ended(FolderSizeStatus::Abandoned);
        if (std::chrono::steady_clock::now() >= deadline) return ended(FolderSizeStatus::Partial);
        const int fd = ::open(current.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        DIR* dir = ::fdopendir(fd);
        // A successful fdopendir takes over the descriptor, and closedir then closes it; only on
        // failure is it still ours to close.
        if (!dir) {
            ::close(fd);
            continue;
        }
        for (;;) {
            // readdir returns null both at the end and on an error; errno, cleared before each
            // call, tells them apart.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0) incomplete = true;
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::uint64_t seen = counts.files + counts.folders;
            // Exactly 100,000 entries can still end Complete; meeting one more ends the walk.
            if (seen > folder_size_entry_limit - 1) {
                ::closedir(dir);
                return ended(FolderSizeStatus::Partial);
            }
            // True before the 64th entry, the 128th and so on (seen is 63, 127), so a single huge
            // folder cannot outrun the deadline.
            if (seen % 64 == 63) {
                if (!publish(progress, progress_counts(), generation)) {
                    ::closedir(dir);
                    return ended(FolderSizeStatus::Abandoned);
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    ::closedir(dir);
                    return ended(FolderSizeStatus::Partial);
                }
            }
            struct stat info {};
            const bool stat_known = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
            unsigned char type = entry->d_type;
            // Some file systems give no type with the entry; the mode from fstatat then decides.
            if (type == DT_UNKNOWN) {
                if (!stat_known) continue;
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
            }
            if (type == DT_DIR) {
                ++counts.folders;
                stack.push_back(current + "/" + std::string(name));
            } else {
                ++counts.files;
                // A link counts as a file without bytes and is never pushed on the stack, so links
                // cannot lead the walk in circles.
                if (type != DT_LNK && stat_known) counts.bytes += static_cast<std::uint64_t>(info.st_size);
            }
        }
        ::closedir(dir);
    }
    if (!publish(progress, progress_counts(), generation)) return ended(FolderSizeStatus::Abandoned);
    return ended(incomplete ? FolderSizeStatus::Partial : FolderSizeStatus::Complete);
}

}  // namespace kvn
