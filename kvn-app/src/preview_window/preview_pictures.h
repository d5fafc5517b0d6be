#pragma once

// The preview's pictures as the window takes them: made on the worker that found them (the
// decoded picture, the desktop's thumbnail, an SVG file drawn to the media area, the icon
// looked up in the theme), so the UI thread reads no file; and the few recently shown
// pictures, kept so that a return to one shows it at once.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <utility>

#include "desktop/preview_picture.h"
#include "preview/signer.h"

namespace kvn {

using PixelSize = std::pair<std::uint32_t, std::uint32_t>;

struct ShownPicture {
    QImage image;
    // A small SVG drawing with text: the UI thread, which owns the fonts, draws it from
    // these bytes into `box`.
    QByteArray svg;
    QSize box;
    std::optional<PixelSize> pixel_size;  // the file's own size
    bool drawn_to_fit = false;  // an SVG drawn at the area's size: its size is named, not zoomed into
    bool own = false;  // the file's own picture or thumbnail, not its icon

    bool empty() const { return image.isNull() && svg.isEmpty(); }
};

// On a worker thread: the picture of `source` for a media area of box_width × box_height
// physical pixels (icons at their own size). Empty when there is none or it cannot be read.
ShownPicture prepare_shown_picture(const PictureSource& source, std::uint32_t box_width, std::uint32_t box_height);

// On a worker thread: `image` marked as having alpha, in place where it can be. The software
// renderer takes an opaque picture placed between whole units to cover the whole units around
// it: on a scaled screen the rows it does not draw stay black.
QImage with_alpha_channel(QImage image);

// The icon for `path` at `size` pixels, looked up and read on a worker thread.
ShownPicture prepare_icon_picture(const std::filesystem::path& path, bool is_folder, std::uint32_t size);

// On the UI thread: the image to show (an SVG kept as bytes is drawn now).
QImage shown_picture_image(const ShownPicture& picture);

struct CachedPreviewPicture {
    std::filesystem::path path;
    std::optional<FileStamp> modified;
    std::uint32_t media_width = 0;
    std::uint32_t media_height = 0;
    QImage image;
    std::optional<PixelSize> pixel_size;
    bool drawn_to_fit = false;
    std::optional<FileStamp> changed;
};

// The recently shown pictures of the open preview, newest first.
class PreviewPictureCache {
public:
    static constexpr std::size_t capacity = 3;

    // The picture of `path` shown in a media area of that size, if kept.
    const CachedPreviewPicture* find(const std::filesystem::path& path, std::uint32_t media_width,
                                     std::uint32_t media_height) const;
    // Keeps it in front; an older picture of the same path goes, and the oldest past three.
    void remember(CachedPreviewPicture picture);
    void clear() { pictures_.clear(); }
    std::size_t size() const { return pictures_.size(); }

private:
    std::deque<CachedPreviewPicture> pictures_;
};

}  // namespace kvn
