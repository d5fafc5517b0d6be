#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <array>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "file_ops/copy_work.h"
#include "file_ops/file_ops.h"
#include "lib/process_start.h"
#include "lib/unique_fd.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Whether the folders two paths lie in are one folder, by identity.
bool same_folder_of(const fs::path& a, const fs::path& b) {
    struct stat fa{};
    struct stat fb{};
    return ::stat(a.parent_path().c_str(), &fa) == 0 && ::stat(b.parent_path().c_str(), &fb) == 0 &&
           fa.st_dev == fb.st_dev && fa.st_ino == fb.st_ino;
}

// How many temporary names are tried beside a destination before giving up.
constexpr int temporary_name_tries = 99;

constexpr std::string_view temporary_suffix = ".kvn-tmp";

struct ListingCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Leftovers lie among the first entries of most folders; a huge folder is not read whole
// before every drop.
constexpr std::size_t max_leftover_scan = 4096;

bool is_temporary_name(std::string_view name) {
    return name.size() > temporary_suffix.size() + 1 && name.starts_with('.') && name.ends_with(temporary_suffix);
}

bool same_file_content(const fs::path& a, const fs::path& b) {
    UniqueFd first(::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    UniqueFd second(::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!first || !second) return false;
    auto block_a = std::make_unique<std::array<std::byte, file_block_size>>();
    auto block_b = std::make_unique<std::array<std::byte, file_block_size>>();
    std::uintmax_t total = 0;
    for (;;) {
        auto got_a = read_block(first.get(), *block_a);
        auto got_b = read_block(second.get(), *block_b);
        if (!got_a || !got_b || *got_a != *got_b) return false;
        if (std::memcmp(block_a->data(), block_b->data(), *got_a) != 0) return false;
        if (*got_a < file_block_size) return true;
        // A file that grows while it is read is not taken for its twin.
        total += *got_a;
        if (total > same_content_limit) return false;
    }
}

// A long name is shortened so that the temporary one still fits.
fs::path temporary_name(const fs::path& folder, const fs::path& name, int n) {
    const std::string number = n > 1 ? "." + std::to_string(n) : std::string();
    const std::size_t room = max_name_bytes - 1 - number.size() - temporary_suffix.size();
    return folder / ("." + shortened_name(name.native(), room) + number + std::string(temporary_suffix));
}

IoResult<> rename_over(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return io_fail_errno(errno);
    return {};
}

// A temporary name by its folder's identity, so that two spellings of one folder meet.
using TemporaryKey = std::tuple<dev_t, ino_t, std::string>;

TemporaryKey temporary_key(const fs::path& folder, const struct stat* folder_status, std::string name) {
    if (!folder_status) return {0, 0, (folder / name).native()};
    return {folder_status->st_dev, folder_status->st_ino, std::move(name)};
}

// The temporary copies that transfers of this run write: another transfer of the same name
// takes the next one, and none of them is ever taken for a leftover.
struct HeldTemporaries {
    std::mutex mutex;
    std::set<TemporaryKey> keys;
};

HeldTemporaries& held_temporaries() {
    static auto* held = new HeldTemporaries;  // a detached worker may end after the statics
    return *held;
}

class TemporaryHold {
public:
    explicit TemporaryHold(TemporaryKey key) : key_(std::move(key)) {
        HeldTemporaries& held = held_temporaries();
        const std::lock_guard lock(held.mutex);
        held_ = held.keys.insert(key_).second;
    }
    ~TemporaryHold() {
        if (!held_) return;
        HeldTemporaries& held = held_temporaries();
        const std::lock_guard lock(held.mutex);
        held.keys.erase(key_);
    }
    TemporaryHold(const TemporaryHold&) = delete;
    TemporaryHold& operator=(const TemporaryHold&) = delete;
    bool held() const { return held_; }

private:
    TemporaryKey key_;
    bool held_ = false;
};

// Clears a leftover temporary of an earlier, interrupted run; true when the name is free now.
bool clear_leftover(const fs::path& temporary) {
    struct stat st{};
    if (::lstat(temporary.c_str(), &st) != 0) return true;
    // A leftover folder is removed only when empty: it is not known what it holds.
    if (S_ISDIR(st.st_mode)) ::rmdir(temporary.c_str());
    else ::unlink(temporary.c_str());
    return ::lstat(temporary.c_str(), &st) != 0;
}

// Copies under a temporary sibling and renames the finished copy onto `destination`.
IoResult<> copy_into_place(const fs::path& source, const fs::path& destination, mode_t mode, bool top_level,
                           bool replace, bool sync) {
    auto name = file_name_of(destination);
    if (!name) return io_fail(IoErrorKind::invalid_input, no_file_name_text);
    const fs::path folder = destination.parent_path();
    struct stat folder_st{};
    const bool folder_known = ::stat(folder.c_str(), &folder_st) == 0;
    for (int n = 1; n <= temporary_name_tries; ++n) {
        const fs::path temporary = temporary_name(folder, *name, n);
        // Held by another transfer of this run: it is that one's unfinished copy.
        const TemporaryHold hold(
            temporary_key(folder, folder_known ? &folder_st : nullptr, temporary.filename().native()));
        if (!hold.held()) continue;
        if (!clear_leftover(temporary)) continue;
        bool created = false;
        auto copied = copy_node(source, temporary, mode, top_level, sync, created);
        if (!copied) {
            if (created) remove_own_tree(temporary);
            if (!created && copied.error().os_error == EEXIST) continue;  // taken meanwhile
            return copied;
        }
        auto placed = replace ? rename_over(temporary, destination) : rename_if_free(temporary, destination);
        if (!placed) remove_own_tree(temporary);
        return placed;
    }
    return io_fail_errno(EEXIST);
}

// After a copy across file systems: deletes from the source what the copy holds, nothing
// that appeared in the source meanwhile.
IoResult<> remove_copied_source(const fs::path& source, const fs::path& copy) {
    struct stat st{};
    if (::lstat(source.c_str(), &st) != 0) return io_fail_errno(errno);
    if (!S_ISDIR(st.st_mode)) {
        if (::unlink(source.c_str()) != 0) return io_fail_errno(errno);
        return {};
    }
    auto entries = collect_dir_entries(source);
    if (!entries) return std::unexpected(entries.error());
    IoResult<> first_failure;
    for (const auto& entry : *entries) {
        const fs::path copied = copy / entry.filename();
        struct stat copied_st{};
        if (::lstat(copied.c_str(), &copied_st) != 0) continue;
        auto removed = remove_copied_source(entry, copied);
        if (!removed && first_failure) first_failure = removed;
    }
    if (!first_failure) return first_failure;
    if (::rmdir(source.c_str()) != 0) return io_fail_errno(errno);
    return {};
}

}  // namespace

IoResult<TransferPlan> plan_transfer(const fs::path& target, const fs::path& source, bool top_level) {
    if (top_level && path_is_inside(target, source)) return io_fail(IoErrorKind::invalid_input, into_itself_text);
    TransferPlan plan;
    if (::lstat(source.c_str(), &plan.status) != 0) return io_fail_errno(errno);
    auto name = file_name_of(source);
    if (!name) return io_fail(IoErrorKind::invalid_input, no_file_name_text);
    plan.destination = target / *name;
    if (top_level && lies_directly_in(target, source)) {
        plan.kind = TransferKind::SameFolder;
        return plan;
    }
    struct stat there{};
    if (::lstat(plan.destination.c_str(), &there) != 0) {
        if (errno != ENOENT) return io_fail_errno(errno);
        plan.kind = TransferKind::Free;
        return plan;
    }
    const mode_t mode = plan.status.st_mode;
    if (S_ISDIR(mode) && S_ISDIR(there.st_mode)) {
        plan.kind = TransferKind::BothFolders;
    } else if (S_ISREG(mode)) {
        const bool comparable = S_ISREG(there.st_mode) &&
                                static_cast<std::uintmax_t>(plan.status.st_size) <= same_content_limit &&
                                plan.status.st_size == there.st_size;
        plan.kind = comparable && same_file_content(source, plan.destination) ? TransferKind::SameContent
                                                                               : TransferKind::Conflict;
    } else if (S_ISLNK(mode)) {
        plan.kind = resolved_or_plain(source) == resolved_or_plain(plan.destination) ? TransferKind::SameContent
                                                                                    : TransferKind::Conflict;
    } else {
        plan.kind = TransferKind::Conflict;
    }
    return plan;
}

TransferOutcome transfer_entry(const fs::path& target, const fs::path& source, bool move, ConflictChoice choice,
                               bool top_level) {
    if (transfers_stopped()) return TransferOutcome::failed(transfer_stop_error());
    auto plan = plan_transfer(target, source, top_level);
    if (!plan) return TransferOutcome::failed(plan.error());
    const mode_t mode = plan->status.st_mode;
    auto keep_both = [&]() {
        auto name = file_name_of(source);
        if (!name) return TransferOutcome::failed(IoError{IoErrorKind::invalid_input, 0, no_file_name_text});
        auto free = unique_target_path(target, *name, S_ISDIR(mode), 2);
        if (!free) return TransferOutcome::failed(free.error());
        auto moved = transfer_path(source, *free, mode, move, top_level, false);
        if (!moved) return TransferOutcome::failed(moved.error());
        return TransferOutcome::done(*free);
    };
    switch (plan->kind) {
        case TransferKind::Free: {
            auto done = transfer_path(source, plan->destination, mode, move, top_level, false);
            if (!done) return TransferOutcome::failed(done.error());
            return TransferOutcome::done(plan->destination);
        }
        case TransferKind::SameFolder: return TransferOutcome::nothing();
        case TransferKind::SameContent: {
            if (!move) return TransferOutcome::nothing();
            // The moved item takes the place of its identical twin. A rename between two names
            // of one file does nothing, so the source name of a hard link goes by itself.
            struct stat there{};
            const bool one_file = ::lstat(plan->destination.c_str(), &there) == 0 &&
                                  there.st_dev == plan->status.st_dev && there.st_ino == plan->status.st_ino;
            // One folder seen through two paths (a bind mount) shows a single name twice:
            // removing the source would remove the file.
            if (one_file && (there.st_nlink < 2 || same_folder_of(source, plan->destination)))
                return TransferOutcome::nothing();
            const int result = S_ISLNK(mode) || one_file ? ::unlink(source.c_str())
                                                         : ::rename(source.c_str(), plan->destination.c_str());
            if (result == 0 || errno == EXDEV) return TransferOutcome::nothing();
            return TransferOutcome::failed(io_error_from_errno(errno));
        }
        case TransferKind::Conflict:
        case TransferKind::BothFolders: break;
    }
    if (choice == ConflictChoice::KeepBoth) return keep_both();
    if (choice != ConflictChoice::Replace) return TransferOutcome::nothing();
    if (plan->kind == TransferKind::BothFolders) {
        auto entries = collect_dir_entries(source);
        if (!entries) return TransferOutcome::failed(entries.error());
        std::optional<IoError> first_failure;
        for (const auto& entry : *entries) {
            auto outcome = transfer_entry(plan->destination, entry, move, ConflictChoice::Replace, false);
            if (outcome.sort == TransferOutcome::Sort::Failed && !first_failure) first_failure = outcome.error;
        }
        if (first_failure) return TransferOutcome::failed(*first_failure);
        // Identical files left behind across file systems keep the source folder.
        if (move && ::rmdir(source.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
            return TransferOutcome::failed(io_error_from_errno(errno));
        return TransferOutcome::done(plan->destination);
    }
    // A folder never replaces a file, nor a file a folder: both are kept.
    if (is_folder(source) || is_folder(plan->destination)) return keep_both();
    auto replaced = transfer_path(source, plan->destination, mode, move, top_level, true);
    if (!replaced) return TransferOutcome::failed(replaced.error());
    return TransferOutcome::done(plan->destination);
}

IoResult<> transfer_path(const fs::path& source, const fs::path& destination, mode_t source_mode, bool move,
                         bool top_level, bool replace) {
    if (transfers_stopped()) return std::unexpected(transfer_stop_error());
    bool rename_first = move;
    if (top_level && S_ISLNK(source_mode)) {
        std::error_code error;
        const fs::path points_to = fs::read_symlink(source, error);
        // A relative target is made absolute by a copy; an absolute one survives a rename.
        if (!error) rename_first = move && points_to.is_absolute();
    }
    if (rename_first) {
        auto renamed = replace ? rename_over(source, destination) : rename_if_free(source, destination);
        if (renamed || renamed.error().os_error != EXDEV) return renamed;
    }
    auto copied = copy_into_place(source, destination, source_mode, top_level, replace, move);
    if (!copied || !move) return copied;
    return remove_copied_source(source, destination);
}

std::size_t remove_transfer_leftovers(const fs::path& folder) {
    return remove_transfer_leftovers(folder, process_start_time());
}

std::size_t remove_transfer_leftovers(const fs::path& folder, std::chrono::system_clock::time_point cutoff) {
    std::unique_ptr<DIR, ListingCloser> dir(::opendir(folder.c_str()));
    if (!dir) return 0;
    const uid_t user = ::geteuid();
    const auto started = cutoff.time_since_epoch();
    struct stat folder_st{};
    const bool folder_known = ::fstat(::dirfd(dir.get()), &folder_st) == 0;
    std::vector<std::string> names;
    for (std::size_t scanned = 0; scanned < max_leftover_scan; ++scanned) {
        const dirent* entry = ::readdir(dir.get());
        if (!entry) break;
        if (!is_temporary_name(entry->d_name)) continue;
        struct stat st{};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const auto written = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
        if (st.st_uid != user || written >= started) continue;
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
        names.emplace_back(entry->d_name);
    }
    std::size_t removed = 0;
    for (const std::string& name : names) {
        const fs::path path = folder / name;
        // Held while it goes, so that no transfer of this run takes up the name meanwhile.
        const TemporaryHold hold(temporary_key(folder, folder_known ? &folder_st : nullptr, name));
        if (!hold.held()) continue;
        remove_own_tree(path);
        struct stat st{};
        if (::lstat(path.c_str(), &st) == 0) continue;
        log_line("Übrig gebliebene Datei entfernt: {}", path.string());
        ++removed;
    }
    return removed;
}

IoResult<> move_back(const fs::path& current, const fs::path& former, const std::optional<std::string>& former_link) {
    struct stat st{};
    if (::lstat(former.c_str(), &st) == 0) return io_fail(IoErrorKind::already_exists, already_there_text);
    if (::lstat(current.c_str(), &st) != 0) return io_fail_errno(errno);
    // The move made a relative target absolute; the way back restores the text it had.
    if (former_link && S_ISLNK(st.st_mode)) {
        if (::symlink(former_link->c_str(), former.c_str()) != 0) {
            if (errno == EEXIST) return io_fail(IoErrorKind::already_exists, already_there_text);
            return io_fail_errno(errno);
        }
        if (::unlink(current.c_str()) != 0) {
            const int error = errno;
            ::unlink(former.c_str());
            return io_fail_errno(error);
        }
        return {};
    }
    // A link goes back as it is: its target was written for the former place, and a relative
    // one made absolute here would point into the trash or the folder it was moved to.
    auto moved = transfer_path(current, former, st.st_mode, true, !S_ISLNK(st.st_mode), false);
    if (!moved && moved.error().os_error == EEXIST) return io_fail(IoErrorKind::already_exists, already_there_text);
    return moved;
}

}  // namespace kvn
