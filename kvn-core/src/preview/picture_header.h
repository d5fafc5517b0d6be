#pragma once

// The pixel size of a picture from its first bytes, without decoding any image data: JPEG,
// ICO, BMP, GIF, TIFF, extended WebP and PNG.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvn {

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PictureSize&) const = default;
};

// Walks that never end (JPEG segments, GIF blocks) stop after this many steps and report the
// largest size, which every caller's limit refuses.
inline constexpr std::uint32_t picture_walk_step_limit = 65536;

// Reads from the start of the open file `fd` (its position moves); nothing for an unknown,
// truncated or unreadable header.
std::optional<PictureSize> picture_header_size(int fd);

// An SVG document's own size from its root element: width and height in CSS pixels (96 per
// inch), else the viewBox's; rounded, nothing when neither gives a size of at least 1 × 1.
std::optional<PictureSize> svg_picture_size(std::string_view svg);

}  // namespace kvn
