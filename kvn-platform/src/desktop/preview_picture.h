#pragma once

// What the preview shows in its media area when the content is neither text nor pages: a
// picture decoded to fit, an SVG file the toolkit draws, the desktop's thumbnail, or icon
// candidates; and the guard that keeps every decoder away from decompression bombs. Blocking
// (reads and decodes files); runs on the preview's worker threads.

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "desktop/icon_lookup.h"
#include "preview/picture_header.h"

namespace kvn {

// The largest picture decoded on the content worker; larger ones go to the picture job.
inline constexpr std::uint64_t preview_worker_pixel_limit = 4194304;
inline constexpr std::uint32_t preview_thumbnail_size_limit = 1024;
// What a picture decoder may allocate (192 MiB).
inline constexpr int picture_decode_limit_mib = 192;
// The guard's limits.
inline constexpr std::uint64_t picture_pixel_limit = 268435456;  // 16,384 × 16,384
inline constexpr std::uint32_t picture_side_limit = 65535;
inline constexpr std::uint64_t picture_pixels_per_byte_limit = 16384;
inline constexpr std::uint64_t svg_guard_read_bytes = 8388609;

struct PicturePixels {
    QImage image;  // scaled to the box, premultiplied RGBA, 8 bits a channel
    std::uint32_t width = 0;  // the picture's own size after its orientation, before scaling
    std::uint32_t height = 0;
};
struct PictureSvgFile {
    std::filesystem::path path;
};
struct PictureThumbnail {
    QImage image;  // the desktop's thumbnail of the file, decoded
};
struct PictureIcons {
    IconCandidates candidates;
    std::uint32_t size = 0;
};
using PictureSource = std::variant<std::monostate, PicturePixels, PictureSvgFile, PictureThumbnail, PictureIcons>;

// Whether the request is still wanted; a stale one stops after the decoder.
using StillCurrent = std::function<bool()>;

// Decodes with the decoder memory limit, applies the EXIF orientation and scales down (never
// up) to fit the box; none when it cannot be decoded or the request went stale meanwhile.
std::optional<PicturePixels> decode_picture_to_fit(const std::filesystem::path& path, std::uint32_t box_width,
                                                   std::uint32_t box_height, const StillCurrent& still_current);

// The picture's own size after its orientation, read from its header; none when the header
// does not tell it.
std::optional<PictureSize> picture_own_size(const std::filesystem::path& path);

// True when decoding the picture file would take too much memory or time: a compressed or
// entity-bloated SVG, or a header that claims too many pixels for the limits or the file size.
bool picture_too_large(const std::filesystem::path& path, std::string_view extension);

PictureSource resolve_preview_picture(const std::filesystem::path& path, std::string_view extension, bool is_picture,
                                      bool readable, std::uint32_t media_width, std::uint32_t media_height,
                                      const StillCurrent& still_current);

struct PictureRequest {
    std::filesystem::path path;
    std::string extension;
    bool is_picture = false;  // the entry's preview kind is a picture
    bool is_folder = false;
    bool readable = false;  // a regular file that could be opened
    bool quick_switch = false;
    std::uint32_t media_width = 0;
    std::uint32_t media_height = 0;
    std::uint32_t icon_size = 0;
    StillCurrent still_current;
};

struct PreviewIconJob {
    std::filesystem::path path;
    bool is_folder = false;
};

struct PicturePlan {
    PictureSource picture;
    bool picture_resolved = false;
    std::optional<std::filesystem::path> picture_job_path;  // decoded later by the picture job
    std::optional<PreviewIconJob> icon_job;  // looked up later by the icon job
};

// The picture and icon steps of a preview's content without text or pages: what is decoded
// here, and what is left to the picture and icon jobs so that a quick switch stays quick.
PicturePlan plan_preview_picture(const PictureRequest& request);

}  // namespace kvn
