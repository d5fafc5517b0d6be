/*
 * Builds the text key under which an entry's icon is cached and works out the pixel edge it is
 * drawn at. The key tests run in a fixed order and the first match wins, so moving one changes
 * which entries share a picture. Keys with a path belong to one file, while type keys are shared
 * by all entries of that type. Nothing here keeps state between calls.
 */
#include "icons/icon_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "entry/link_target_extension.h"
#include "entry/menu_entry.h"

namespace kvn {

namespace {

constexpr std::array<std::string_view, 11> thumbnail_extensions{"jpeg", "jfif", "webp", "tiff", "heic", "avif",
                                                                 "jpg",  "png",  "gif",  "bmp",  "tif"};
constexpr std::array<std::string_view, 12> own_icon_extensions{"exe", "lnk",  "ico",    "url",     "app",     "msc",
                                                                "cpl", "scr", "icns", "webloc", "desktop", "appimage"};

// Nanoseconds since the epoch; none without a time or before the epoch.
std::optional<std::uint64_t> icon_key_nanos(const MenuEntry& entry) {
    // A negative time would become a huge number in the unsigned cast below.
    if (!entry.mtime.known() || entry.mtime.seconds < 0) return std::nullopt;
    return static_cast<std::uint64_t>(entry.mtime.seconds) * 1'000'000'000ULL + entry.mtime.nanos;
}

std::string icon_key_path_text(const std::filesystem::path& path) { return path.native(); }

std::string type_key(std::string_view extension) {
    return extension.empty() ? std::string("file") : "ext:" + std::string(extension);
}

}  // namespace

bool is_own_icon_extension(std::string_view extension) {
    // The match is exact, so the extension must come in lower case and without its dot: "exe" is
    // found, "EXE" and ".exe" are not.
    return std::ranges::find(own_icon_extensions, extension) != own_icon_extensions.end();
}

IconKeyResult entry_icon_key(const MenuEntry& entry, const std::optional<std::filesystem::path>& override_icon,
                             bool show_thumbnails) {
    if (override_icon) return {"own:" + icon_key_path_text(*override_icon), override_icon};
    const std::string_view extension = entry.extension.view();
    const bool is_folder = entry.kind == DisplayKind::folder;
    const bool hold = entry.target_unanswered != 0;
    const bool in_archive = entry.in_archive != 0;
    // The time in the key gives a changed picture a new key; without a known time it reads
    // "thumb:0:" and the path.
    if (show_thumbnails && !is_folder && !hold && !in_archive &&
        std::ranges::find(thumbnail_extensions, extension) != thumbnail_extensions.end()) {
        return {"thumb:" + std::to_string(icon_key_nanos(entry).value_or(0)) + ":" +
                    icon_key_path_text(entry_path(entry)),
                std::nullopt};
    }
    // Every branch in here returns, so the hold and archive test further down does not reach these
    // entries. A target ending in "pdf" gives "ext:pdf", the key plain PDF files have.
    if (entry.icon_from_target) {
        if (entry.own_icon_flag) return {"path:" + icon_key_path_text(entry_effective_path(entry)), std::nullopt};
        const std::string target_extension = link_target_extension(entry).value_or(std::string());
        if (target_extension.empty()) return {"file", std::nullopt};
        if (is_own_icon_extension(target_extension)) {
            return {"path:" + icon_key_path_text(entry_effective_path(entry)), std::nullopt};
        }
        return {"ext:" + target_extension, std::nullopt};
    }
    // Even an "exe" gets only its type's key here, "ext:exe"; folders pass on to the next test.
    if (!is_folder && (hold || in_archive)) return {type_key(extension), std::nullopt};
    if (entry.own_icon_flag || is_own_icon_extension(extension)) {
        const std::filesystem::path path = extension == "lnk" ? entry_path(entry) : entry_effective_path(entry);
        const auto nanos = icon_key_nanos(entry);
        if (!is_folder && nanos) {
            // The path stays last because the loader recognises web links by the key's ending,
            // such as ".url".
            return {"path:" + std::to_string(*nanos) + ":" + icon_key_path_text(path), std::nullopt};
        }
        return {"path:" + icon_key_path_text(path), std::nullopt};
    }
    if (!is_folder) return {type_key(extension), std::nullopt};
    return {"dir", std::nullopt};
}

std::uint32_t icon_pixel_size(double logical_size, double scale) {
    const double edge = std::max(std::round(logical_size * scale), 16.0);
    // std::max returns its first argument when that is NaN, so the minimum of 16 does not catch
    // it.
    if (std::isnan(edge)) return 16;
    // Converting a double beyond the 32-bit range is undefined, so large values and infinity stop
    // here.
    if (edge >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(edge);
}

}  // namespace kvn
