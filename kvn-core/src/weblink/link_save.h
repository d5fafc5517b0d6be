#pragma once

// Saving a web address as a link file in a menu folder: the folders offered for it, the notes
// on what the folder already holds, and the writes behind Save, Replace and Keep both. The
// functions that touch the disk run on worker threads.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/io_error.h"
#include "weblink/link_file.h"

namespace kvn {

// An address without a query part ("?"); the fragment does not count.
bool is_plain_page_url(std::string_view url);

// The address as the dialog shows it: more than 150 characters become the first 75, "…" and
// the last 75.
std::string shortened_address(std::string_view url);

// The name Keep both gives a link whose name is taken by one with another address: the name
// with a word from the address's last path part in brackets, or the name unchanged.
std::string keep_both_name(std::string_view url, std::string_view name);

// A folder that makes up a menu, with the label the dialog shows for it.
struct LinkMenuFolder {
    std::filesystem::path path;
    std::string label;
};

// The last component of a path as text, else the whole path.
std::string path_display_name(const std::filesystem::path& path);

// The names of the path's components below `base` (empty for `base` itself); none when the
// path does not lie inside it.
std::optional<std::vector<std::string>> path_components_below(const std::filesystem::path& base,
                                                              const std::filesystem::path& path);

// The label of a folder: its path below the first menu folder holding it, joined by " › ",
// or that menu folder's label; outside every menu folder the origin's own name; else none.
std::optional<std::string> link_folder_label(const std::vector<LinkMenuFolder>& menu_folders,
                                             const std::filesystem::path& origin,
                                             const std::filesystem::path& folder);

struct LinkTargets {
    std::vector<std::filesystem::path> targets;  // the origin first
    std::filesystem::path target;
};

// The folders offered for a link from `origin`: the origin, then the folder remembered for it
// and the recent ones (newest first) that lie in the menu and still exist as folders. Reads
// the disk.
LinkTargets link_targets_for(const std::optional<std::filesystem::path>& remembered,
                             const std::vector<std::filesystem::path>& recent, const std::filesystem::path& origin,
                             const std::vector<LinkMenuFolder>& menu_folders);

// What a direct save did: wrote a new link, found the address already saved, or failed.
struct DirectLinkSave {
    std::optional<std::filesystem::path> written;
    std::optional<std::filesystem::path> existing;
};

// Saves the link under a free (maybe numbered) name unless the folder already holds the
// address. Logs what it found or why it failed.
DirectLinkSave save_link_direct(const std::filesystem::path& folder, std::string_view url, std::string_view name);

// The answers of the dialog. Each logs its failure and gives none.
std::optional<std::filesystem::path> write_link_file(const std::filesystem::path& folder, std::string_view url,
                                                     std::string_view name, bool replace,
                                                     const std::optional<std::string>& custom_icon);
std::optional<std::filesystem::path> replace_link(const std::filesystem::path& folder, std::string_view url,
                                                  std::string_view name, const std::optional<std::string>& custom_icon);
std::optional<std::filesystem::path> keep_both_link(const std::filesystem::path& folder, std::string_view url,
                                                    std::string_view name,
                                                    const std::optional<std::string>& custom_icon);

// Puts the ICO bytes beside the link (".symbole") and names them in its IconFile line. Returns
// the link's path, or none when the icon could not be stored.
std::optional<std::filesystem::path> store_custom_link_icon(const std::filesystem::path& link,
                                                            std::string_view ico);

// The icon that the save of the link named `named` put beside it, when the link file, now at
// `file`, still names it; none for any other link or icon.
std::optional<std::filesystem::path> own_link_icon(const std::filesystem::path& named,
                                                   const std::filesystem::path& file);

// After a link was renamed or moved from `from` to `to`: its own icon, named after it, follows
// it, so that a link saved later under the old name does not write its icon over this one's.
void move_link_icon(const std::filesystem::path& from, const std::filesystem::path& to);
// After a link at `from` was copied to `to`: the copy gets a copy of the original's own icon,
// so that the original's going to the trash does not take the copy's icon with it.
void copy_link_icon(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kvn
