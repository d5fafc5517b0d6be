#include "desktop/preview_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <vector>

#include "lib/unique_fd.h"
#include "desktop/jpeg_bands.h"
#include "desktop/picture_scaling.h"
#include "desktop/svg_images.h"
#include "desktop/thumbnails.h"
#include "lib/thread_budget.h"
#include "log/log.h"
#include "preview/picture_header.h"
#include "preview/read_watch.h"
#include "preview/preview_format.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Up to `limit` bytes of an open file; none on a read error.
std::optional<std::string> guard_read_up_to(int fd, std::size_t limit) {
    std::string bytes;
    std::size_t got = 0;
    while (got < limit) {
        bytes.resize(std::min(limit, got + 65536));
        const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    bytes.resize(got);
    return bytes;
}

bool is_svg_extension(std::string_view extension) { return equal_ignoring_ascii_case(extension, "svg"); }

// Opens a regular file only: a named pipe with a picture's name would block its reader.
UniqueFd open_picture_file(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return UniqueFd();
    return fd;
}

std::optional<PictureSize> picture_size_of_file(const fs::path& path) {
    const UniqueFd fd = open_picture_file(path);
    if (!fd) return std::nullopt;
    return picture_header_size(fd.get());
}

// The formats the scene graph draws without converting: an opaque picture as RGB32, any
// other premultiplied. Converting here keeps a large picture's copy off the UI thread.
QImage drawing_format(QImage image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return image;
    }
    // Only its format says it has alpha: the window would scan and copy it to tell.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// The bytes of a file the reader took for an SVG by its content, when they may be drawn: the
// drawing is read from them, not from the file, which may have changed since.
std::optional<QByteArray> checked_svg_content(const fs::path& path) {
    const UniqueFd fd = open_picture_file(path);
    if (!fd) return std::nullopt;
    const auto bytes = guard_read_up_to(fd.get(), svg_guard_read_bytes);
    if (!bytes || bytes->size() >= svg_guard_read_bytes || bytes->starts_with("\x1F\x8B")) return std::nullopt;
    if (svg_entity_expansion_size(*bytes) >= svg_guard_read_bytes) return std::nullopt;
    QByteArray svg(bytes->data(), static_cast<qsizetype>(bytes->size()));
    if (svg_names_outside_image(svg)) {
        log_line("Vorschau: {}: {}", svg_outside_image_refusal, path.string());
        return std::nullopt;
    }
    return svg;
}

// A picture file whose reads are watched (a thread's `ReadWatch`).
class WatchedFile : public QFile {
public:
    using QFile::QFile;

protected:
    qint64 readData(char* data, qint64 length) override {
        const WatchedRead watched;
        return QFile::readData(data, length);
    }
};

}  // namespace

std::optional<PicturePixels> decode_picture_to_fit(const fs::path& path, std::uint32_t box_width, std::uint32_t box_height,
                                                   const StillCurrent& still_current) {
    // Outlives the reader that reads from it.
    std::optional<WatchedFile> watched;
    QImageReader reader(QFile::decodeName(path.c_str()));
    if (ReadWatch::current()) {
        watched.emplace(QFile::decodeName(path.c_str()));
        if (!watched->open(QIODevice::ReadOnly)) return std::nullopt;
        reader.setDevice(&*watched);
    }
    reader.setAllocationLimit(picture_decode_limit_mib);
    reader.setAutoTransform(true);
    QBuffer svg_source;
    if (const QByteArray format = reader.format(); format == "svg" || format == "svgz") {
        auto svg = checked_svg_content(path);
        if (!svg) return std::nullopt;
        svg_source.setData(*svg);
        svg_source.open(QIODevice::ReadOnly);
        reader.setDevice(&svg_source);
        reader.setFormat("svg");
        reader.setAutoDetectImageFormat(false);
    }
    const int box_w = static_cast<int>(std::clamp<std::uint32_t>(box_width, 1, 65535));
    const int box_h = static_cast<int>(std::clamp<std::uint32_t>(box_height, 1, 65535));
    // A JPEG told its size decodes only the pixels it needs, several times faster; other
    // formats would only scale after decoding, as below.
    const bool jpeg = reader.format() == "jpeg";
    const QSize stored = jpeg ? reader.size() : QSize();
    const bool turned = jpeg && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize shown = turned ? stored.transposed() : stored;
    const bool fits = shown.isValid() && shown.width() <= box_w && shown.height() <= box_h;
    if (shown.isValid() && !fits) {
        const QSize fitted = shown.scaled(box_w, box_h, Qt::KeepAspectRatio);
        reader.setScaledSize(turned ? fitted.transposed() : fitted);
    }
    // A large JPEG shown at its own size takes most of its time in the decoder: several
    // threads decode it, each a band of it.
    if (fits && reader.transformation() == QImageIOHandler::TransformationNone &&
        std::uint64_t(shown.width()) * std::uint64_t(shown.height()) > preview_worker_pixel_limit) {
        if (auto banded = decode_jpeg_in_bands(path, helper_thread_budget(),
                                               std::uint64_t{picture_decode_limit_mib} << 20)) {
            if (still_current && !still_current()) return std::nullopt;
            return PicturePixels{std::move(*banded), static_cast<std::uint32_t>(shown.width()),
                                 static_cast<std::uint32_t>(shown.height())};
        }
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    PicturePixels pixels;
    pixels.width = static_cast<std::uint32_t>(shown.isValid() ? shown.width() : image.width());
    pixels.height = static_cast<std::uint32_t>(shown.isValid() ? shown.height() : image.height());
    if (image.width() > box_w || image.height() > box_h) {
        const QSize fitted = image.size().scaled(box_w, box_h, Qt::KeepAspectRatio);
        image = scaled_in_colour(std::move(image), fitted);
    }
    pixels.image = drawing_format(std::move(image));
    if (pixels.image.isNull()) return std::nullopt;
    if (still_current && !still_current()) return std::nullopt;
    return pixels;
}

std::optional<PictureSize> picture_own_size(const fs::path& path) {
    // The size the guard judged, read the same way.
    const auto stored = picture_size_of_file(path);
    if (!stored || stored->width == 0 || stored->height == 0) return std::nullopt;
    QImageReader reader(QFile::decodeName(path.c_str()));
    if (!reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) return stored;
    return PictureSize{stored->height, stored->width};
}

bool picture_too_large(const fs::path& path, std::string_view extension) {
    const UniqueFd fd = open_picture_file(path);
    if (!fd) return false;
    if (is_svg_extension(extension)) {
        const auto bytes = guard_read_up_to(fd.get(), svg_guard_read_bytes);
        if (!bytes) return true;
        if (bytes->starts_with("\x1F\x8B")) return true;
        return svg_entity_expansion_size(*bytes) >= svg_guard_read_bytes;
    }
    std::optional<std::uint64_t> file_size;
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && info.st_size >= 0) file_size = static_cast<std::uint64_t>(info.st_size);
    const auto size = picture_header_size(fd.get());
    if (!size) return false;
    const std::uint64_t pixels = std::uint64_t{size->width} * size->height;
    if (pixels > picture_pixel_limit || std::max(size->width, size->height) > picture_side_limit) return true;
    return file_size && *file_size < (std::uint64_t{1} << 50) && pixels > picture_pixels_per_byte_limit * *file_size;
}

PictureSource resolve_preview_picture(const fs::path& path, std::string_view extension, bool is_picture, bool readable,
                                      std::uint32_t media_width, std::uint32_t media_height,
                                      const StillCurrent& still_current) {
    if (!readable) return {};
    if (is_picture && picture_too_large(path, extension)) return {};
    if (is_svg_extension(extension)) return PictureSvgFile{path};
    if (is_picture) {
        if (auto pixels = decode_picture_to_fit(path, media_width, media_height, still_current)) return std::move(*pixels);
        if (still_current && !still_current()) return {};
    }
    const std::uint32_t size = std::min(std::max(media_width, media_height), preview_thumbnail_size_limit);
    // A cache that does not answer has no thumbnail: the icon stands in.
    const auto png = guarded_thumbnail_bytes(path, size);
    if (!png) return {};
    if (auto thumbnail = thumbnail_picture(*png, size)) return PictureThumbnail{std::move(*thumbnail)};
    return {};
}

PicturePlan plan_preview_picture(const PictureRequest& request) {
    PicturePlan plan;
    if (!request.is_folder && request.readable) {
        bool resolve = true;
        if (request.quick_switch) {
            plan.picture_job_path = request.path;
            resolve = false;
        } else if (request.is_picture) {
            const auto size = picture_size_of_file(request.path);
            if (size && std::uint64_t{size->width} * size->height > preview_worker_pixel_limit) {
                plan.picture_job_path = request.path;
                resolve = false;
            }
        }
        if (resolve) {
            plan.picture = resolve_preview_picture(request.path, request.extension, request.is_picture, true,
                                                   request.media_width, request.media_height, request.still_current);
            plan.picture_resolved = !std::holds_alternative<std::monostate>(plan.picture);
        }
    }
    if (std::holds_alternative<std::monostate>(plan.picture)) {
        if (request.quick_switch || plan.picture_job_path) {
            plan.icon_job = PreviewIconJob{request.path, request.is_folder};
        } else {
            plan.picture = PictureIcons{icon_names_for_path(request.path, request.is_folder), request.icon_size};
        }
    }
    return plan;
}

}  // namespace kvn
