/*
 * Maps folders stored by version 1 to folders that exist on this computer and writes them into the
 * configuration in place. The search starts from the home folder and the cloud folders below it. A
 * stored path is cut into names, and ever shorter tails of it are appended to these bases until
 * one names a folder. What finds no match stays unchanged and is returned to the caller.
 */
#include "v1import/v1_folders.h"

#include <system_error>

#include "config/locations.h"
#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

bool is_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The lower-cased last name of a folder; empty when it ends in none.
std::string base_name(const fs::path& base) {
    // "/home/ada/OneDrive/" gives "onedrive"; "/" gives an empty name, which matches no path
    // piece.
    std::string_view text = base.native();
    while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
    const std::size_t slash = text.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") return {};
    return lowercase_text(lossy_utf8(last));
}

fs::path joined(const fs::path& base, const std::vector<std::string>& pieces, std::size_t from) {
    std::string text = base.native();
    for (std::size_t i = from; i < pieces.size(); ++i) {
        if (!text.ends_with('/')) text += '/';
        text += pieces[i];
    }
    return fs::path(text);
}

// Whether a path looks absolute to version 1 or here: "%", "/", "\" or a drive letter.
bool written_absolute(std::string_view text) {
    return text.starts_with('%') || text.starts_with('/') || text.starts_with('\\') ||
           (text.size() >= 2 && text[1] == ':');
}

// The local folder for one version-1 folder; none when there is none.
std::optional<fs::path> find_local_folder(const fs::path& stored, const std::vector<fs::path>& bases) {
    const std::string text = lossy_utf8(stored.native());
    const std::string expanded = expand_path(fs::path(text)).native();
    // A stored absolute path that already leads to a folder is returned as stored, not in its
    // expanded form.
    if (written_absolute(text) && expanded.starts_with('/') && is_folder(expanded)) return stored;
    // Paths written like network shares, such as "\\server\data", are not searched for by their
    // tail.
    if (expanded.starts_with("\\\\") || expanded.starts_with("//")) return std::nullopt;
    const std::vector<std::string> pieces = split_v1_path(expanded);
    if (pieces.empty()) return std::nullopt;
    // Dropping leading pieces is the outer loop, so a longer tail wins over an earlier base.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string piece = lowercase_text(pieces[i]);
        for (const fs::path& base : bases) {
            const std::string name = base_name(base);
            // Such a piece names the base itself and is skipped. "C:\Users\ada\OneDrive\Notes" has
            // the pieces Users, ada, OneDrive and Notes; at OneDrive the base
            // ".../OneDrive-Personal" matches, so ".../OneDrive-Personal/Notes" is tried. When the
            // last piece matches, the candidate is the base.
            const bool same = name == piece || name.starts_with(piece + "-");
            const fs::path candidate = joined(base, pieces, same ? i + 1 : i);
            if (is_folder(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<fs::path> cloud_folder_paths(const fs::path& home) {
    std::vector<fs::path> listed = {home / "Dropbox", home / "OneDrive", home / "SynologyDrive",
                                    home / "Library/Mobile Documents/com~apple~CloudDocs"};
    std::error_code error;
    fs::directory_iterator entries(home / "Library/CloudStorage", error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        listed.push_back(entries->path());
    }
    std::vector<fs::path> existing;
    for (fs::path& path : listed) {
        if (is_folder(path)) existing.push_back(std::move(path));
    }
    return existing;
}

std::vector<std::string> split_v1_path(std::string_view text) {
    std::vector<std::string> pieces;
    while (true) {
        const std::size_t cut = text.find_first_of("\\/");
        std::string_view piece = text.substr(0, cut);
        while (piece.starts_with('%')) piece.remove_prefix(1);
        while (piece.ends_with('%')) piece.remove_suffix(1);
        // A ".." with nothing before it is dropped. No piece in the result is "..", so a path
        // joined from them does not climb above its base. "C:\a\..\b/c" gives b and c.
        if (piece == "..") {
            if (!pieces.empty()) pieces.pop_back();
        } else if (!piece.empty() && piece != "." && !piece.ends_with(':')) {
            pieces.emplace_back(piece);
        }
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return pieces;
}

std::vector<fs::path> translate_v1_folders(Config& config, const std::optional<fs::path>& home) {
    // Without a home folder this stays empty, and only absolute paths that exist here find a
    // match.
    std::vector<fs::path> bases;
    if (home) {
        bases.push_back(*home);
        for (fs::path& cloud : cloud_folder_paths(*home)) bases.push_back(std::move(cloud));
    }
    std::vector<fs::path> missing;
    const auto translate = [&](fs::path& folder) {
        // An empty folder is neither translated nor reported as missing.
        if (folder.empty()) return;
        if (auto local = find_local_folder(folder, bases)) {
            folder = std::move(*local);
        } else {
            missing.push_back(folder);
        }
    };
    translate(config.root);
    for (ExtraPath& extra : config.extra_paths) translate(extra.path);
    return missing;
}

}  // namespace kvn
