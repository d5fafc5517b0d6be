/*
 * Finds free names for new entries and tells whether one path lies at or directly in another.
 * Paths are compared part by part, first as written and then, if that finds no match, with links
 * resolved on the disk. InsideCheck splits these two steps into separate calls and keeps resolved
 * folders between them. The search for a free name counts upwards through numbered_name, which
 * shortens long stems with shortened_name. create_unique_folder claims the name it returns;
 * unique_target_path only looks, so its caller must still place the entry without overwriting.
 */
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "file_ops/copy_work.h"
#include "file_ops/file_ops.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The names of a path without "." and empty parts, so "a//b/./" and "a/b" compare equal.
std::vector<std::string> components(const fs::path& path) {
    std::vector<std::string> parts;
    for (const auto& part : path) {
        const auto& text = part.native();
        // The root stays as a part of its own, so "/a" gives "/" and "a" and never equals the
        // relative "a". A ".." is kept too, not folded.
        if (text.empty() || text == ".") continue;
        parts.push_back(text);
    }
    return parts;
}

// Whole parts are compared, so "/a/bc" does not start with "/a/b". Equal paths match, and an empty
// prefix matches everything.
bool components_start_with(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    if (prefix.size() > path.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (path[i] != prefix[i]) return false;
    return true;
}

std::optional<fs::path> parent_of(const fs::path& path) {
    auto parts = components(path);
    // "/" and "" have no parent. A single relative name such as "b" has the empty path, which
    // compares equal to ".".
    if (parts.empty() || (parts.size() == 1 && path.has_root_directory())) return std::nullopt;
    fs::path parent;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent /= parts[i];
    return parent;
}

}  // namespace

fs::path resolved_or_plain(const fs::path& path) {
    std::error_code error;
    auto resolved = fs::canonical(path, error);
    return error ? path : resolved;
}

ConflictChoice conflict_choice_from(int value) {
    switch (value) {
        case 0: return ConflictChoice::KeepBoth;
        case 1: return ConflictChoice::Replace;
        default: return ConflictChoice::Skip;
    }
}

std::optional<fs::path> file_name_of(const fs::path& path) {
    auto parts = components(path);
    if (parts.empty()) return std::nullopt;
    const auto& last = parts.back();
    if (last == ".." || last == "/") return std::nullopt;
    return fs::path(last);
}

fs::path numbered_name(const fs::path& name, int n, bool is_folder) {
    const std::string& text = name.native();
    const std::string number = " " + std::to_string(n);
    const auto dot = text.rfind('.');
    // A dot in first place starts a hidden name, not an extension: ".profile" becomes ".profile
    // 2", while "a.tar.gz" becomes "a.tar 2.gz".
    const bool extension = !is_folder && text != ".." && dot != std::string::npos && dot > 0;
    std::string stem = extension ? text.substr(0, dot) : text;
    const std::string tail = extension ? text.substr(dot) : std::string();
    // A name near the longest the file system takes makes room for its number in the stem.
    if (stem.size() + number.size() + tail.size() > max_name_bytes && number.size() + tail.size() < max_name_bytes)
        stem = shortened_name(stem, max_name_bytes - number.size() - tail.size());
    // With n = 2, a 255-byte name ending in ".txt" has its stem cut from 251 to 249 bytes and
    // comes out at 255 again.
    return fs::path(stem + number + tail);
}

std::string shortened_name(std::string_view name, std::size_t max_bytes) {
    if (name.size() <= max_bytes) return std::string(name);
    const auto dot = name.rfind('.');
    std::string_view extension;
    // The limit of half the room also keeps the subtraction below from wrapping around.
    if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= max_bytes / 2) extension = name.substr(dot);
    std::size_t cut = max_bytes - extension.size();
    // Back to the start of the character the cut falls in; bytes that are no UTF-8 are cut anywhere.
    const std::size_t lowest = cut > 3 ? cut - 3 : 0;
    // name[cut] is the first byte dropped, and it exists because the name is longer than
    // max_bytes. If it continues a character, that character began at most three bytes earlier, as
    // UTF-8 uses no more than four.
    std::size_t start = cut;
    while (start > lowest && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) --start;
    if ((static_cast<unsigned char>(name[start]) & 0xC0) != 0x80) cut = start;
    return std::string(name.substr(0, cut)) + std::string(extension);
}

IoResult<fs::path> create_unique_folder(const fs::path& parent, const fs::path& name) {
    for (int n = 1; n <= highest_name_number; ++n) {
        fs::path candidate = parent / (n == 1 ? name : numbered_name(name, n, true));
        if (::mkdir(candidate.c_str(), 0777) == 0) return candidate;
        // Only a taken name is worth another number; a missing parent or a lack of permission
        // would fail for each one.
        if (errno != EEXIST) return io_fail_errno(errno);
    }
    return io_fail(IoErrorKind::already_exists, too_many_names_text);
}

IoResult<fs::path> unique_target_path(const fs::path& folder, const fs::path& name, bool is_folder,
                                      int first_number) {
    for (int n = first_number < 1 ? 1 : first_number; n <= highest_name_number; ++n) {
        fs::path candidate = folder / (n == 1 ? name : numbered_name(name, n, is_folder));
        struct stat st{};
        // lstat sees the link itself, so a dangling link still occupies its name.
        if (::lstat(candidate.c_str(), &st) != 0) return candidate;
    }
    return io_fail(IoErrorKind::already_exists, too_many_names_text);
}

bool path_is_inside(const fs::path& path, const fs::path& folder) {
    if (components_start_with(components(path), components(folder))) return true;
    return components_start_with(components(resolved_or_plain(path)), components(resolved_or_plain(folder)));
}

InsideCheck::InsideCheck(const fs::path& target)
    : target_(components(target)), resolved_target_(components(resolved_or_plain(target))) {}

bool InsideCheck::named_inside(const fs::path& source) const {
    // The roles are turned round here: the target is tested for lying inside the source.
    return components_start_with(target_, components(source));
}

bool InsideCheck::resolved_inside(const fs::path& source, mode_t source_mode) {
    const fs::path name = source.filename();
    const fs::path folder = source.parent_path();
    // Only a plain last name resolves as its folder does.
    if (S_ISDIR(source_mode) || S_ISLNK(source_mode) || name.empty() || name == "." || name == ".." ||
        folder.empty() || !folder.is_absolute())
        return components_start_with(resolved_target_, components(resolved_or_plain(source)));
    if (!folder_known_ || folder != folder_) {
        folder_ = folder;
        resolved_folder_ = components(resolved_or_plain(folder));
        folder_known_ = true;
    }
    // Besides settling the answer early, this keeps the index below within the target's parts.
    if (resolved_folder_.size() + 1 > resolved_target_.size()) return false;
    // For the target "/t/x/y" and the source "/t/x", the folder has the parts "/" and "t", and the
    // target's part at index 2, "x", must equal the source's name.
    return components_start_with(resolved_target_, resolved_folder_) &&
           resolved_target_[resolved_folder_.size()] == name.native();
}

bool lies_directly_in(const fs::path& folder, const fs::path& path) {
    auto parent = parent_of(path);
    if (!parent) return false;
    if (components(*parent) == components(folder)) return true;
    // The path's own name may be a link: resolve only the folder it sits in.
    return components(resolved_or_plain(*parent)) == components(resolved_or_plain(folder));
}

bool is_folder(const fs::path& path) {
    struct stat st{};
    // A link to a folder counts as one, so transfer_entry keeps both entries instead of replacing
    // such a link with a file.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace kvn
