/*
 * Turns a picture source (pixels, a thumbnail, an SVG file or icon names) into a ShownPicture.
 * That holds either a finished image or, for a small SVG with text, its bytes and a box, which
 * shown_picture_image draws later. A short cache keeps recent results by path and media size.
 */
#include "preview_window/preview_pictures.h"

#include <algorithm>
#include <string>
#include <variant>

#include "icons/icon_files.h"
#include "io/whole_file.h"
#include "log/log.h"
#include "desktop/icon_lookup.h"
#include "preview/picture_header.h"
#include "preview/preview_format.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t svg_side_limit = 4096;

// An SVG file's bytes within the picture guard's limits: a compressed file or one that grows
// past them once its entities are expanded is refused here too, as it may have changed since
// the guard looked.
std::optional<std::string> read_svg_bytes(const fs::path& path, std::size_t limit) {
    auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = limit, .log_refusal = false});
    if (!bytes) return std::nullopt;
    const std::string& data = *bytes;
    if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F && static_cast<unsigned char>(data[1]) == 0x8B)
        return std::nullopt;
    if (svg_entity_expansion_size(data) >= svg_guard_read_bytes) return std::nullopt;
    // fromRawData wraps the string's memory without copying it, so `bytes` must not be moved or
    // changed before this check is over; it is moved out only in the final return.
    if (svg_names_outside_image(QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size())))) {
        log_line("Vorschau: {}: {}", svg_outside_image_refusal, path.string());
        return std::nullopt;
    }
    return std::move(*bytes);
}

ShownPicture svg_picture(const std::string& data, std::uint32_t width, std::uint32_t height) {
    ShownPicture shown;
    const QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
    // Each side is capped by itself: 5000 × 300 becomes 4096 × 300. The cap also keeps the casts
    // to int from overflowing.
    shown.box = QSize(static_cast<int>(std::min(width, svg_side_limit)), static_cast<int>(std::min(height, svg_side_limit)));
    if (data.size() <= svg_ui_most_bytes && data.find("<text") != std::string::npos) {
        shown.svg = bytes;
        return shown;
    }
    shown.image = draw_svg_data(bytes, width, height, true);
    return shown;
}

}  // namespace

ShownPicture prepare_icon_picture(const fs::path& path, bool is_folder, std::uint32_t size) {
    return prepare_shown_picture(PictureIcons{icon_names_for_path(path, is_folder), size}, size, size);
}

ShownPicture prepare_shown_picture(const PictureSource& source, std::uint32_t box_width, std::uint32_t box_height) {
    ShownPicture shown;
    if (const auto* pixels = std::get_if<PicturePixels>(&source)) {
        shown.image = pixels->image;
        shown.pixel_size = PixelSize{pixels->width, pixels->height};
        shown.own = true;
    } else if (const auto* thumbnail = std::get_if<PictureThumbnail>(&source)) {
        shown.image = thumbnail->image;
        shown.own = true;
    } else if (const auto* svg = std::get_if<PictureSvgFile>(&source)) {
        if (auto data = read_svg_bytes(svg->path, svg_guard_read_bytes)) {
            // Replaces the whole of `shown`, so pixel_size and drawn_to_fit have to be set after
            // it or they would be lost.
            shown = svg_picture(*data, box_width, box_height);
            if (const auto size = svg_picture_size(*data)) shown.pixel_size = PixelSize{size->width, size->height};
            shown.drawn_to_fit = true;
        }
        // A file that was refused or yielded nothing doesn't count as the entry's own picture, and
        // its size is dropped too, so nobody reads dimensions for a picture that isn't there.
        shown.own = !shown.empty();
        if (!shown.own) shown.pixel_size.reset();
    } else if (const auto* icons = std::get_if<PictureIcons>(&source)) {
        // A requested size of 0 is raised to 1, so the lookup and the drawing get a real size.
        const std::uint32_t size = std::max<std::uint32_t>(icons->size, 1);
        const auto file = find_icon_file(icons->candidates, size);
        if (!file) return shown;
        std::string error;
        IconAnswer answer = load_icon_file(*file, size, error);
        if (answer.svg_on_ui) {
            shown = svg_picture(answer.svg_on_ui->toStdString(), size, size);
        } else {
            shown.image = std::move(answer.image);
        }
    }
    shown.image = with_alpha_channel(std::move(shown.image));
    return shown;
}

QImage with_alpha_channel(QImage image) {
    if (image.isNull() || image.hasAlphaChannel()) return image;
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage shown_picture_image(const ShownPicture& picture) {
    if (!picture.image.isNull() || picture.svg.isEmpty()) return picture.image;
    // An unset QSize is −1 × −1, and −1 cast to an unsigned 32-bit number would be 4294967295;
    // clamping to 0 first prevents that.
    return draw_svg_data(picture.svg, static_cast<std::uint32_t>(std::max(picture.box.width(), 0)),
                         static_cast<std::uint32_t>(std::max(picture.box.height(), 0)), true);
}

// Path and both media sizes must match, so the same file at another size is a miss. Use the
// returned pointer before the next remember(), which may drop the entry.
const CachedPreviewPicture* PreviewPictureCache::find(const fs::path& path, std::uint32_t media_width,
                                                      std::uint32_t media_height) const {
    for (const CachedPreviewPicture& picture : pictures_)
        if (picture.path == path && picture.media_width == media_width && picture.media_height == media_height)
            return &picture;
    return nullptr;
}

// Erasing by path alone leaves one entry per file, whatever its size. New entries go to the front,
// so the resize cuts off those remembered longest ago; find() doesn't move an entry forward.
void PreviewPictureCache::remember(CachedPreviewPicture picture) {
    std::erase_if(pictures_, [&](const CachedPreviewPicture& kept) { return kept.path == picture.path; });
    pictures_.push_front(std::move(picture));
    if (pictures_.size() > capacity) pictures_.resize(capacity);
}

}  // namespace kvn
