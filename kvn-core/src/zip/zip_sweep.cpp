#include "zip/zip_sweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "lib/thread.h"
#include "zip/zip_bytes.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view unpack_prefix = "Korvelin-";
constexpr std::size_t mkdtemp_letters = 6;
// Deeper than any unpack folder gets; bounds the descriptors a hostile tree could cost.
constexpr int max_depth = 32;

bool is_mkdtemp_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A process we must not take the folder from: this one, or any that still runs (one of
// another user answers EPERM and counts as running).
bool process_alive(std::uint32_t pid, pid_t self) {
    if (pid == static_cast<std::uint32_t>(self)) return true;
    if (pid == 0 || pid > static_cast<std::uint32_t>(INT32_MAX)) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes everything inside the open folder `dir`, never following a link: each entry is
// looked at through the folder's descriptor and a subfolder is opened with O_NOFOLLOW.
bool empty_folder(int dir, uid_t owner, int depth) {
    if (depth > max_depth) return false;
    UniqueFd listing_fd(::dup(dir));
    if (!listing_fd) return false;
    DIR* listing = ::fdopendir(listing_fd.get());
    if (!listing) return false;
    listing_fd.release();  // the listing owns it now
    bool all_gone = true;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            all_gone = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            UniqueFd sub(::openat(dir, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat opened {};
            // The folder opened must be the one looked at, and ours, before anything in it goes.
            if (sub.get() < 0 || ::fstat(sub.get(), &opened) != 0 || opened.st_dev != st.st_dev ||
                opened.st_ino != st.st_ino || opened.st_uid != owner) {
                all_gone = false;
                continue;
            }
            if ((opened.st_mode & S_IRWXU) != S_IRWXU) ::fchmod(sub.get(), opened.st_mode | S_IRWXU);
            if (!empty_folder(sub.get(), owner, depth + 1) || ::unlinkat(dir, entry->d_name, AT_REMOVEDIR) != 0) {
                all_gone = false;
            }
        } else if (::unlinkat(dir, entry->d_name, 0) != 0) {
            all_gone = false;
        }
    }
    ::closedir(listing);
    return all_gone;
}

}  // namespace

std::optional<std::uint32_t> unpack_folder_pid(std::string_view name) {
    if (!name.starts_with(unpack_prefix)) return std::nullopt;
    name.remove_prefix(unpack_prefix.size());
    const auto dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 10) return std::nullopt;
    const std::string_view digits = name.substr(0, dash);
    const std::string_view letters = name.substr(dash + 1);
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    std::uint64_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (pid > UINT32_MAX || letters.size() != mkdtemp_letters) return std::nullopt;
    for (char c : letters) {
        if (!is_mkdtemp_letter(c)) return std::nullopt;
    }
    return static_cast<std::uint32_t>(pid);
}

fs::path unpack_folder_parent() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && tmp[0] != '\0' ? fs::path(tmp) : fs::path("/tmp");
}

std::vector<fs::path> unpack_folder_parents() {
    std::vector<fs::path> parents;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') parents.emplace_back(runtime);
    fs::path temporary = unpack_folder_parent();
    if (parents.empty() || parents.front() != temporary) parents.push_back(std::move(temporary));
    return parents;
}

std::size_t sweep_unpack_folders(const fs::path& parent, const SweepContext& context) {
    UniqueFd parent_fd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent_fd.get() < 0) return 0;
    UniqueFd listing_fd(::dup(parent_fd.get()));
    if (!listing_fd) return 0;
    DIR* listing = ::fdopendir(listing_fd.get());
    if (!listing) return 0;
    listing_fd.release();  // the listing owns it now
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const auto pid = unpack_folder_pid(entry->d_name);
        if (!pid) continue;
        struct stat st {};
        if (::fstatat(parent_fd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Only a folder just as the unpack makes it: a real folder of this user, mode 0700.
        if (!S_ISDIR(st.st_mode) || st.st_uid != context.owner || (st.st_mode & 07777) != 0700) continue;
        const std::time_t modified = st.st_mtim.tv_sec;
        if (modified > context.now || context.now - modified < unpack_folder_max_age_seconds) continue;
        if (process_alive(*pid, context.self)) continue;

        UniqueFd folder(::openat(parent_fd.get(), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        if (folder.get() < 0 || ::fstat(folder.get(), &opened) != 0 || opened.st_dev != st.st_dev ||
            opened.st_ino != st.st_ino) {
            continue;
        }
        if (empty_folder(folder.get(), context.owner, 0) && ::unlinkat(parent_fd.get(), entry->d_name, AT_REMOVEDIR) == 0) {
            ++removed;
        }
    }
    ::closedir(listing);
    return removed;
}

void zip_sweep() {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    const SweepContext context{std::time(nullptr), ::getpid(), ::geteuid()};
    for (const fs::path& parent : unpack_folder_parents()) sweep_unpack_folders(parent, context);
}

bool start_zip_sweep() {
    return start_detached_thread("zip-sweep", zip_sweep);
}

}  // namespace kvn
