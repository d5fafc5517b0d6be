#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/io_error.h"

namespace kvn {

// Copy, move, merge and free names for the file actions of a menu. Paths are raw bytes; every
// call blocks on the disk and belongs on a worker thread. A copy is made under a temporary
// sibling ".<name>.kvn-tmp" and renamed into place only when complete, so a final name never
// holds half a file; transfers of this run under way side by side each write a temporary of
// their own (".<name>.2.kvn-tmp" …), which neither they nor a sweep take for a leftover.

inline constexpr int highest_name_number = 999;
// The longest name Linux file systems take, in bytes.
inline constexpr std::size_t max_name_bytes = 255;
// Equal-sized regular files up to this size are read to find identical content.
inline constexpr std::uintmax_t same_content_limit = 64ull * 1024 * 1024;
inline constexpr std::size_t file_block_size = 65536;

inline constexpr const char* too_many_names_text = "zu viele gleichnamige Einträge";
inline constexpr const char* into_itself_text = "Ordner kann nicht in sich selbst kopiert oder verschoben werden";
inline constexpr const char* no_file_name_text = "kein Dateiname";
inline constexpr const char* already_there_text = "gibt es im Ziel schon";
inline constexpr const char* transfer_stopped_text = "beim Beenden abgebrochen";

// What a transfer of one path into a folder would meet there.
enum class TransferKind : std::uint8_t {
    Conflict = 0,     // a different entry has the name
    BothFolders = 1,  // both are folders: they can be merged
    Free = 2,         // the name is free
    SameFolder = 3,   // the source already lies in the folder
    SameContent = 4,  // the entry there is identical to the source
};

// How a taken name is resolved; the copy/move dialog's three choices.
enum class ConflictChoice : std::uint8_t { KeepBoth = 0, Replace = 1, Skip = 2 };

// The dialog's number as a choice: anything unknown skips.
ConflictChoice conflict_choice_from(int value);

struct TransferPlan {
    std::filesystem::path destination;
    struct stat status{};  // the source's, links not followed
    TransferKind kind = TransferKind::Free;
};

// One item's result.
struct TransferOutcome {
    enum class Sort : std::uint8_t { Done, Nothing, Failed };
    Sort sort = Sort::Nothing;
    std::filesystem::path path;  // Done: the new or replaced entry
    IoError error;               // Failed

    static TransferOutcome done(std::filesystem::path where) { return {Sort::Done, std::move(where), {}}; }
    static TransferOutcome nothing() { return {}; }
    static TransferOutcome failed(IoError why) { return {Sort::Failed, {}, std::move(why)}; }
};

// The last real name of a path ("b" for "/a/b/"); none for "/", "" or a path ending in "..".
std::optional<std::filesystem::path> file_name_of(const std::filesystem::path& path);

// Creates parent/name, or "name 2" … "name 999" when taken; the creation itself is the test,
// so two callers never get the same folder.
IoResult<std::filesystem::path> create_unique_folder(const std::filesystem::path& parent,
                                                     const std::filesystem::path& name);

// The first free name from `first_number` (1: the name itself; 2 and on: "stem N.ext", or
// "name N" for folders and names without an extension).
IoResult<std::filesystem::path> unique_target_path(const std::filesystem::path& folder,
                                                   const std::filesystem::path& name, bool is_folder,
                                                   int first_number);

// The name with the number n (n ≥ 2) as `unique_target_path` forms it.
std::filesystem::path numbered_name(const std::filesystem::path& name, int n, bool is_folder);

// `name` in at most `max_bytes`, for names built around it (a trash entry, a temporary copy)
// that must stay within max_name_bytes: the part before the extension is cut, never inside a
// UTF-8 character; an extension longer than half the room is cut with it.
std::string shortened_name(std::string_view name, std::size_t max_bytes);

// True when `path` is `folder` or lies below it, compared as written and then resolved.
bool path_is_inside(const std::filesystem::path& path, const std::filesystem::path& folder);
// path_is_inside(target, source) for the many sources of one paste into `target`, in two
// steps: as written (no call to the system), then resolved with the source's mode from lstat.
// The target is resolved once; a source that is neither a folder nor a link is resolved
// through its folder, which is resolved once for sources in a row from the same folder.
class InsideCheck {
public:
    explicit InsideCheck(const std::filesystem::path& target);
    bool named_inside(const std::filesystem::path& source) const;
    bool resolved_inside(const std::filesystem::path& source, mode_t source_mode);

private:
    std::vector<std::string> target_;
    std::vector<std::string> resolved_target_;
    std::filesystem::path folder_;
    std::vector<std::string> resolved_folder_;
    bool folder_known_ = false;
};
// True when `path`'s parent is `folder`, compared as written and then resolved.
bool lies_directly_in(const std::filesystem::path& folder, const std::filesystem::path& path);

// True for a folder, links followed; false when the status cannot be read.
bool is_folder(const std::filesystem::path& path);

IoResult<std::vector<std::filesystem::path>> collect_dir_entries(const std::filesystem::path& folder);

// Fills `block` up to the end of the file: fewer bytes only there.
IoResult<std::size_t> read_block(int fd, std::span<std::byte, file_block_size> block);

// `top_level`: the caller named the path itself (not an entry a merge or folder copy reached).
IoResult<TransferPlan> plan_transfer(const std::filesystem::path& target, const std::filesystem::path& source,
                                     bool top_level);

TransferOutcome transfer_entry(const std::filesystem::path& target, const std::filesystem::path& source, bool move,
                               ConflictChoice choice, bool top_level);

// Copies or moves `source` to `destination`. With `replace` an existing file there is replaced
// in one rename; without it the destination must stay free until the end (a name taken
// meanwhile fails with already-exists, nothing is overwritten). A move across file systems
// deletes the source only after the copy is complete, and only what was copied.
IoResult<> transfer_path(const std::filesystem::path& source, const std::filesystem::path& destination,
                         mode_t source_mode, bool move, bool top_level, bool replace);

// Copies `source` to the new `destination` as it is: folders recursively, links as links,
// everything else as a regular file with its permission bits. What was copied before a
// failure stays (callers go through `transfer_path` to have it removed).
IoResult<> copy_tree(const std::filesystem::path& source, const std::filesystem::path& destination,
                     mode_t source_mode, bool top_level);

// Before a transfer into `folder`: removes the temporary copies ".<name>.kvn-tmp" that an
// interrupted transfer of an earlier run left there, only this user's and only those last
// written before this process started (or `started`); never through a link. Returns how many
// it removed.
std::size_t remove_transfer_leftovers(const std::filesystem::path& folder);
std::size_t remove_transfer_leftovers(const std::filesystem::path& folder,
                                      std::chrono::system_clock::time_point started);

// For the end of the program: every transfer stops, in this process, for good. A copy under
// way stops at its next block and takes its temporary copy away; a transfer asked for later
// does nothing. Both fail with transfer_stopped_text. A move keeps its source, which goes only
// once the copy is complete.
void stop_transfers();
bool transfers_stopped();
// True for the failure of a transfer that stop_transfers ended.
bool is_transfer_stop(const IoError& error);

// Puts an entry back where it was (undo); never over an entry that took the place. A link
// whose `former_link` text is known goes back with that text.
IoResult<> move_back(const std::filesystem::path& current, const std::filesystem::path& former,
                     const std::optional<std::string>& former_link = std::nullopt);

// rename(2) that never replaces: renameat2(RENAME_NOREPLACE), else a link and an unlink on
// file systems that refuse the flag.
IoResult<> rename_if_free(const std::filesystem::path& from, const std::filesystem::path& to);
// The fallback alone.
IoResult<> rename_if_free_by_link(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kvn
