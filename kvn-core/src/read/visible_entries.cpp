/*
 * Walks one folder with readdir and hands out its entries one by one, in stream order and
 * unsorted. A folder that could not be opened gives none, just like the end of the stream.
 */
#include "read/visible_entries.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "text/utf8.h"

namespace kvn {

VisibleEntries::VisibleEntries(const std::filesystem::path& folder, bool show_hidden)
    : dir_(::opendir(folder.c_str())), show_hidden_(show_hidden) {}

VisibleEntries::~VisibleEntries() {
    if (dir_) ::closedir(dir_);
}

std::optional<VisibleEntry> VisibleEntries::next_visible_entry() {
    if (!dir_) return std::nullopt;
    for (;;) {
        const dirent* entry = ::readdir(dir_);
        if (!entry) return std::nullopt;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!show_hidden_ && name.starts_with('.')) continue;
        switch (entry->d_type) {
            case DT_DIR: return VisibleEntry{lossy_utf8(name), false};
            case DT_FIFO:
            case DT_CHR:
            case DT_BLK:
            case DT_REG:
            case DT_LNK:
            case DT_SOCK: return VisibleEntry{lossy_utf8(name), true};
            default: break;
        }
        // Reached when the file system gives no usable type, as with DT_UNKNOWN. Links are not
        // followed, so a link to a folder counts as not a folder, as DT_LNK does above.
        struct stat st {};
        if (::fstatat(::dirfd(dir_), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        return VisibleEntry{lossy_utf8(name), !S_ISDIR(st.st_mode)};
    }
}

}  // namespace kvn
