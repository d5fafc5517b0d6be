/*
 * Brings pictures and icons into the configuration folder along two separate paths. A picture of a
 * base is copied to a numbered temporary file, given a name that is not in use and moved into
 * place; only then are the base's other pictures deleted, so the order of these steps protects the
 * old picture. An icon is read whole and compared with the files in "icons", so equal contents
 * share one file, and nothing there is deleted. Failures to copy or write come back as an IoError,
 * while failures to delete are logged or ignored. The only state shared between calls is the
 * atomic counter for temporary names.
 */
#include "settings/config_pictures.h"

#include "config/locations.h"
#include "io/atomic_write.h"
#include "io/whole_file.h"
#include "log/log.h"
#include "text/lowercase.h"
#include "text/utf8.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Icons are small; a larger file is no icon.
constexpr std::size_t icon_most_bytes = 64u << 20;

IoError error_of(const std::error_code& error) {
    return IoError{error == std::errc::no_such_file_or_directory ? IoErrorKind::not_found
                   : error == std::errc::permission_denied       ? IoErrorKind::permission_denied
                                                                 : IoErrorKind::other,
                   error.value(), error.message()};
}

bool listed(std::span<const std::string> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Stem and extension as the icon store names them: the last dot splits, a leading dot belongs
// to the stem, ".." has no extension.
std::pair<std::string, std::string> split_name(const fs::path& source) {
    std::string name = lossy_utf8(source.filename().native());
    // The stored "icons/Bild $USER.png" would be read back as "icons/Bild anna.png": the copy's
    // name keeps no "$".
    std::replace(name.begin(), name.end(), '$', '_');
    // "a.tar.gz" splits into "a.tar" and "gz", and ".hidden" stays whole. "bild." gives "bild"
    // with an empty extension, so the stored icon loses the final dot.
    const auto dot = name.rfind('.');
    if (name == ".." || dot == std::string::npos || dot == 0) return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Numbers the copies' temporary files: copies under way at once never write into one.
std::atomic<std::uint64_t> temporary_copies{0};

}  // namespace

std::string picture_extension(const fs::path& source) {
    const fs::path name = source.filename();
    const std::string text = name.native();
    if (text.empty() || text == "." || text == "..") return "png";
    const auto dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0) return "png";
    // For "bild." the extension is empty and the copy is called "base.", which is_picture_of_base
    // still recognises.
    return lowercase_text(lossy_utf8(std::string_view(text).substr(dot + 1)));
}

// For the base "app-symbol", "app-symbol-12.png" leaves "-12" after the base and matches.
// "app-symbol.neu-3.png" leaves ".neu-3", which does not start with "-", so the clean-up cannot
// delete a copy still under way.
bool is_picture_of_base(std::string_view name, std::string_view base) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    std::string_view stem = name.substr(0, dot);
    if (!stem.starts_with(base)) return false;
    stem.remove_prefix(base.size());
    if (stem.empty()) return true;
    if (stem.size() < 2 || stem.front() != '-') return false;
    return std::all_of(stem.begin() + 1, stem.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void remove_unused_pictures(const fs::path& folder, std::string_view base, std::span<const std::string> in_use) {
    std::error_code error;
    std::vector<fs::path> unused;
    // The paths are collected first and deleted afterwards, because the standard leaves open what
    // an iterator sees of files removed during the walk. A folder that cannot be opened ends the
    // loop at once, with nothing to remove.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        std::error_code kind;
        if (!is_picture_of_base(name, base) || listed(in_use, name) || !it->is_regular_file(kind)) continue;
        unused.push_back(it->path());
    }
    for (const fs::path& path : unused) {
        std::error_code removed;
        // remove returns false without an error when the file is already gone; only a real failure
        // is logged.
        if (!fs::remove(path, removed) && removed) {
            log_line("Altes Bild nicht gelöscht ({}): {}", path.string(), removed.message());
        }
    }
}

IoResult<std::string> copy_image_into_config_folder(const fs::path& source, const fs::path& folder,
                                                    std::string_view base, std::span<const std::string> in_use,
                                                    const std::function<bool()>& still_wanted) {
    const std::string extension = picture_extension(source);
    // The temporary lies in the target folder, so moving it does not cross into another directory.
    // The folder must exist already, since copy_file does not create it.
    const fs::path temporary =
        folder / (std::string(base) + ".neu-" + std::to_string(++temporary_copies) + "." + extension);
    std::error_code error;
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (error) {
        std::error_code ignored;
        // A copy that broke off may have left part of a file behind.
        fs::remove(temporary, ignored);
        return std::unexpected(error_of(error));
    }
    // Asked after the copy, which can take long, and before any existing picture is touched.
    if (still_wanted && !still_wanted()) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return std::unexpected(IoError{IoErrorKind::other, 0, "von einer späteren Wahl abgelöst"});
    }

    std::string name = std::string(base) + "." + extension;
    // With "app-symbol.png" in use, a new png becomes "app-symbol-2.png". Only names in `in_use`
    // are avoided; another file of that name on disk is replaced.
    for (unsigned n = 2; listed(in_use, name); ++n) name = std::string(base) + "-" + std::to_string(n) + "." + extension;
    // The new picture takes its place in one step, over an old one of the same name.
    if (const std::error_code moved = rename_or_copy(temporary, folder / name)) return std::unexpected(error_of(moved));

    std::vector<std::string> keep(in_use.begin(), in_use.end());
    // Without its own name in the list, the new picture would be deleted by the clean-up that
    // follows.
    keep.push_back(name);
    remove_unused_pictures(folder, base, keep);
    return name;
}

IoResult<fs::path> copy_icon_into_config_folder(const fs::path& source, const fs::path& folder) {
    // Inside the folder by its components: already where it belongs.
    if (!folder.empty()) {
        // Compared component by component, so "/a/bc/x.png" does not count as inside "/a/b". A
        // source equal to the folder itself leaves no rest and is not taken here.
        const auto [in_folder, in_source] = std::mismatch(folder.begin(), folder.end(), source.begin(), source.end());
        if (in_folder == folder.end() && in_source != source.end()) {
            fs::path rest;
            for (auto it = in_source; it != source.end(); ++it) rest /= *it;
            // A path read back as another one is copied instead.
            if (expand_path(rest) == rest && rest.native().find('$') == std::string::npos) return rest;
        }
    }
    const fs::path icons = folder / "icons";
    std::error_code error;
    fs::create_directories(icons, error);
    if (error) return std::unexpected(error_of(error));

    auto bytes = read_whole_file(source, WholeFileRead{.max_bytes = icon_most_bytes, .log_refusal = false});
    if (!bytes) return std::unexpected(bytes.error());
    const auto [stem, extension] = split_name(source);
    // Tries "Logo.png", "Logo-2.png", "Logo-3.png" and so on, until a file holds the same bytes or
    // a name is free.
    for (unsigned n = 1;; ++n) {
        std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (!extension.empty()) name += "." + extension;
        const fs::path candidate = icons / name;
        if (file_holds_bytes(candidate, *bytes, true)) return fs::path("icons") / name;
        std::error_code status;
        // symlink_status does not follow links, so a link whose target is gone still occupies its
        // name.
        if (fs::exists(fs::symlink_status(candidate, status))) continue;
        if (auto written = write_file_atomic(candidate, *bytes, false); !written) return std::unexpected(written.error());
        return fs::path("icons") / name;
    }
}

}  // namespace kvn
