/*
 * Produces what the preview shows after its first content: a picture or icon, a sharper picture,
 * extra facts and a folder's size. Each job takes its input by argument and returns a value; the
 * one state shared with another thread is the FolderSizeProgress that the folder walk fills under
 * its mutex. Work that can run long asks a GenerationCheck along the way and ends early once the
 * request is stale.
 */
#include "preview_window/preview_jobs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "desktop/thumbnails.h"
#include "preview/preview_format.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Stores the counts for the reader and tells whether the walk should go on. The lock covers just
// the copy, so a reader waits briefly and the generation is checked outside it.
bool publish(FolderSizeProgress& progress, const FolderSizeResult& counts, const GenerationCheck& generation) {
    {
        std::lock_guard lock(progress.mutex);
        progress.counted = counts;
    }
    return generation.current();
}

}  // namespace

PictureJobResult picture_job_main(const PictureJobRequest& request) {
    PictureJobResult result;
    result.started = std::chrono::steady_clock::now();
    result.entry_path = request.entry_path;
    result.media_width = request.media_width;
    result.media_height = request.media_height;
    result.modified = request.modified;
    result.changed = request.changed;
    const auto still_current = [&] { return request.generation.current(); };
    // The longer side of the media box, capped at the limit: a box of 800 × 600 asks for 800 if
    // the limit allows it.
    const std::uint32_t thumbnail_size =
        std::min(std::max(request.media_width, request.media_height), preview_thumbnail_size_limit);
    const bool picture = request.kind == PreviewKind::Picture;
    // A refused picture skips the decoder and the thumbnail as well, leaving the icon.
    const bool refused = picture && picture_too_large(request.picture_path, request.extension);
    bool try_thumbnail = !picture;
    if (!refused) {
        if (request.extension == "svg") {
            result.picture = prepare_shown_picture(PictureSvgFile{request.picture_path}, request.media_width,
                                                   request.media_height);
        } else if (picture) {
            if (auto decoded = decode_picture_to_fit(request.picture_path, request.media_width, request.media_height,
                                                     still_current)) {
                result.picture = prepare_shown_picture(std::move(*decoded), request.media_width, request.media_height);
            } else {
                // The decoder returns nothing both for a file it cannot read and for a stale
                // request, so the check is repeated: a thumbnail is worth trying just in the first
                // case.
                try_thumbnail = still_current();
            }
        }
        if (result.picture.empty() && try_thumbnail) {
            if (const auto png = guarded_thumbnail_bytes(request.picture_path, thumbnail_size))
                if (auto thumbnail = thumbnail_picture(*png, thumbnail_size))
                    result.picture = prepare_shown_picture(PictureThumbnail{std::move(*thumbnail)}, thumbnail_size,
                                                           thumbnail_size);
        }
    }
    // The icon comes last and needs a request that is still current. For a non-SVG picture refused
    // above, or one whose pixels at 4 bytes each exceed the decode limit, the icon's pixel size is
    // replaced by the file's own. The product is taken in 64 bits: 40000 × 40000 × 4 is
    // 6,400,000,000, past 32 bits.
    if (result.picture.empty() && request.icon && still_current()) {
        result.picture = prepare_icon_picture(request.icon->path, request.icon->is_folder, request.icon_size);
        result.icon_fallback = !result.picture.empty();
        // A picture too large to show still tells its size in place of its pixels.
        if (result.icon_fallback && picture && request.extension != "svg")
            if (const auto own = picture_own_size(request.picture_path);
                own && (refused || std::uint64_t{own->width} * own->height * 4 >
                                       (std::uint64_t{picture_decode_limit_mib} << 20)))
                result.picture.pixel_size = PixelSize{own->width, own->height};
    }
    return result;
}

std::optional<QImage> full_picture_job_main(const fs::path& path, const GenerationCheck& generation,
                                            std::uint32_t width, std::uint32_t height) {
    auto decoded = decode_picture_to_fit(path, width, height, [&] { return generation.current(); });
    // An undecodable file and a stale request look the same to the caller.
    if (!decoded) return std::nullopt;
    return with_alpha_channel(std::move(decoded->image));
}

DetailsAnswer details_job_main(const fs::path&) {
    return {};
}

std::string local_date_time_text(std::int64_t seconds, const std::string& language) {
    std::tm local{};
    const auto instant = static_cast<std::time_t>(seconds);
    if (!::localtime_r(&instant, &local)) return {};
    // Shifts the instant by its own zone offset, daylight saving included: second 0 in a zone one
    // hour ahead is formatted as 3600.
    return format_date_time(seconds + local.tm_gmtoff, language);
}

std::vector<PreviewFact> facts_with_details(std::vector<PreviewFact> shown, DetailsAnswer answer,
                                            const std::string& language) {
    if (answer.captured) {
        // The capture time goes before the first fact of key 11 or above, or at the end if there
        // is none, and so ahead of an answer's own fact of key 11.
        const auto at = std::find_if(answer.facts.begin(), answer.facts.end(),
                                     [](const PreviewFact& fact) { return fact.key >= captured_fact_key; });
        answer.facts.insert(at, PreviewFact{captured_fact_key, local_date_time_text(answer.captured->seconds, language)});
    }
    shown.insert(shown.end(), std::make_move_iterator(answer.facts.begin()), std::make_move_iterator(answer.facts.end()));
    // Stability keeps shown rows first among equals. Shown keys 3, 11 and answer keys 5, 11 are
    // joined as 3, 11, 5, 11 and sorted to 3, 5, 11, 11, with the shown 11 before the answer's.
    std::stable_sort(shown.begin(), shown.end(), [](const PreviewFact& a, const PreviewFact& b) { return a.key < b.key; });
    return shown;
}

FolderSizeResult folder_size_walk(const std::filesystem::path& folder, FolderSizeProgress& progress,
                                  const GenerationCheck& generation, std::chrono::milliseconds time_limit) {
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    FolderSizeResult counts;
    bool incomplete = false;
    auto ended = [&](FolderSizeStatus status) {
        counts.status = status;
        return counts;
    };
    // The status published during the walk says whether a listing has failed so far. Complete here
    // does not mean the walk has ended; the returned result tells that.
    auto progress_counts = [&] {
        FolderSizeResult now = counts;
        now.status = incomplete ? FolderSizeStatus::Partial : FolderSizeStatus::Complete;
        return now;
    };
    // Folders still to be read, taken from the back. An explicit stack keeps deep trees from using
    // up the thread's call stack.
    std::vector<std::string> stack{folder.string()};
    bool at_top = true;
    while (!stack.empty()) {
        const std::string current = std::move(stack.back());
        stack.pop_back();
        if (!publish(progress, progress_counts(), generation)) return ended(FolderSizeStatus::Abandoned);
        if (std::chrono::steady_clock::now() >= deadline) return ended(FolderSizeStatus::Partial);
        // The previewed folder may be a link to one; below it no link is followed.
        const int follow = std::exchange(at_top, false) ? 0 : O_NOFOLLOW;
        const int fd = ::open(current.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow);
        if (fd < 0) continue;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        for (;;) {
            // readdir returns null both at the end and on an error, and leaves errno alone at the
            // end, so it must be cleared before each call.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0) incomplete = true;
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::uint64_t seen = counts.files + counts.folders;
            // Tested before the entry is counted, so exactly 100,000 entries can still end as
            // Complete; it takes one more to make the result Partial.
            if (seen > folder_size_entry_limit - 1) {
                ::closedir(dir);
                return ended(FolderSizeStatus::Partial);
            }
            // Within a folder the generation and the clock are looked at when 63, 127, 191 and so
            // on entries are counted, which keeps locking rare yet lets a huge flat folder be
            // stopped.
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
            if (type == DT_UNKNOWN) {
                if (!stat_known) continue;
                // Some file systems give no type in the listing, so it is taken from the entry's
                // own mode; what is neither folder nor link counts as a file.
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
            }
            if (type == DT_DIR) {
                ++counts.folders;
                stack.push_back(current + "/" + std::string(name));
            } else {
                ++counts.files;
                // A link counts as a file but adds no bytes, since its size is the length of its
                // target path. Other entries add their apparent size, not the disk blocks used.
                if (type != DT_LNK && stat_known) counts.bytes += static_cast<std::uint64_t>(info.st_size);
            }
        }
        ::closedir(dir);
    }
    if (!publish(progress, progress_counts(), generation)) return ended(FolderSizeStatus::Abandoned);
    return ended(incomplete ? FolderSizeStatus::Partial : FolderSizeStatus::Complete);
}

}  // namespace kvn
