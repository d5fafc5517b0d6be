/*
 * Finds the desktop's wallpaper and makes two small pictures from it, a sharp one and a blurred
 * one. start_desktop_wallpaper opens a thread that looks up the file, decodes it near the wanted
 * size, crops it to cover the box and blurs a copy; the outcome is posted to the main thread,
 * where apply_desktop_wallpaper hands it to the request's callback. When no file is found or it
 * cannot be decoded, the callback is not called. Cropping and blurring work on premultiplied RGBA,
 * 4 bytes a pixel, which the decoder delivers.
 */
#include "desktop/wallpaper.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QVariant>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "xdg/xdg_paths.h"
#include "lib/thread.h"
#include "text/utf8.h"
#include "io/whole_file.h"
#include "dbus/desktop_settings.h"
#include "desktop/picture_scaling.h"
#include "log/timed_step.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Plasma's applet file holds every panel and widget; a few hundred kilobytes at most.
constexpr std::size_t applet_file_max_bytes = std::size_t{4} << 20;
// The pictures hold about this many pixels, so that decoding and blurring stay cheap.
constexpr double picture_pixels = 153600.0;

// The first "Image=" of Plasma's applet file: a wallpaper file or a wallpaper package folder.
std::optional<fs::path> plasma_wallpaper() {
    const auto config = xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!config) return std::nullopt;
    const auto text = read_whole_file(*config / "plasma-org.kde.plasma.desktop-appletsrc",
                                      {.max_bytes = applet_file_max_bytes, .log_refusal = false});
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    std::string_view rest = *text;
    std::optional<std::string_view> value;
    while (!rest.empty()) {
        // Without a final line break find gives npos; substr then takes the whole rest, and `rest`
        // is emptied so that the loop ends.
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with("Image=")) {
            value = line.substr(6);
            break;
        }
    }
    if (!value) return std::nullopt;
    auto path = file_uri_to_path(*value);
    if (!path) return std::nullopt;

    std::error_code error;
    if (!fs::is_directory(*path, error)) return path;
    // A package holds one picture per size; the first in path order stands for them all.
    std::vector<fs::path> pictures;
    fs::directory_iterator it(*path / "contents" / "images", error);
    if (error) return std::nullopt;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        pictures.push_back(it->path());
    }
    if (pictures.empty()) return std::nullopt;
    // Path order compares text, not numbers: 1024x768.png comes before 800x600.png.
    return *std::min_element(pictures.begin(), pictures.end());
}

std::optional<fs::path> gnome_wallpaper() {
    const auto scheme = gsettings_get("org.gnome.desktop.interface", "color-scheme");
    const char* key = scheme == "prefer-dark" ? "picture-uri-dark" : "picture-uri";
    const auto uri = gsettings_get("org.gnome.desktop.background", key);
    if (!uri) return std::nullopt;
    return file_uri_to_path(*uri);
}

// Converting a double beyond the range of uint32 is undefined, so it is limited first. The lower
// bound of 1 keeps a very flat box from losing a side: a height of 0.4 becomes 1.
std::uint32_t saturated_side(double value) {
    const double limited = std::clamp(value, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(limited));
}

}  // namespace

std::optional<fs::path> find_desktop_wallpaper() {
    auto path = current_desktop_is("KDE") ? plasma_wallpaper() : gnome_wallpaper();
    if (!path) return std::nullopt;
    struct stat info {};
    // Only a regular file is let through: opening a pipe could block the thread.
    if (::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return path;
}

QSize wallpaper_picture_size(std::uint32_t box_width, std::uint32_t box_height) {
    if (box_width == 0 || box_height == 0) return {};
    const double width = box_width;
    const double height = box_height;
    // For 1920 × 1080 the factor is sqrt(153600 / 2073600) = 0.272, which gives 522 × 293. Small
    // boxes keep their size, as the factor is at most 1.
    const double shrink = std::min(1.0, std::sqrt(picture_pixels / (width * height)));
    // Each side stays below 2^25: width × shrink is at most sqrt(153600 × 2^32).
    return QSize(static_cast<int>(saturated_side(width * shrink)), static_cast<int>(saturated_side(height * shrink)));
}

namespace {

// A PNG or a JPEG told by its first bytes. A reader left to find the format asks every picture
// plugin of the system about it, which loads them all and the libraries behind them for good.
QByteArray known_picture_format(QFile& file) {
    const QByteArray head = file.peek(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n")) return "png";
    if (head.startsWith("\xff\xd8\xff")) return "jpeg";
    return {};
}

}  // namespace

std::optional<QImage> decode_fitted_picture(const fs::path& file, QSize box) {
    if (box.isEmpty()) return std::nullopt;
    QFile source(QFile::decodeName(file.c_str()));
    if (!source.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray format = known_picture_format(source);
    QImageReader reader(&source, format);
    if (!format.isEmpty()) reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isEmpty()) return std::nullopt;
    // Checked from the size the reader reports, before read allocates the pixels.
    const std::uint64_t full_bytes = std::uint64_t(stored.width()) * std::uint64_t(stored.height()) * 4;
    if (full_bytes > wallpaper_decode_limit_bytes) return std::nullopt;
    // The reader scales before it turns the picture upright: fit the stored orientation.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // A picture stored as 4000 × 3000 that must be turned, for a box of 2088 × 293, is fitted into
    // 293 × 2088: it is read as 293 × 219 and comes out upright as 219 × 293.
    const QSize stored_box = turned ? box.transposed() : box;
    const bool larger = stored.width() > stored_box.width() || stored.height() > stored_box.height();
    const bool by_reader = larger && reader_scales_in_colour(reader);
    if (by_reader) reader.setScaledSize(stored.scaled(stored_box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull()) return std::nullopt;
    if (larger && !by_reader) {
        // By now the picture is upright, so it is fitted to the box as given, not the swapped one;
        // expandedTo keeps a thin picture at least one pixel wide and high.
        const QSize fitted = picture.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        picture = scaled_in_colour(std::move(picture), fitted);
    }
    QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull()) return std::nullopt;
    return rgba;
}

// Trims the fully transparent margins, then fills `size` with the visible part by bilinear
// sampling. What is too wide is cut at the left, what is too high at the bottom.
std::optional<QImage> cover_picture(const QImage& picture, QSize size) {
    if (picture.isNull() || size.isEmpty() || picture.format() != QImage::Format_RGBA8888_Premultiplied) {
        return std::nullopt;
    }
    const int source_width = picture.width();
    const int source_height = picture.height();
    auto opaque_at = [&](int x, int y) { return picture.constScanLine(y)[x * 4 + 3] != 0; };
    auto row_visible = [&](int y) {
        for (int x = 0; x < source_width; ++x) {
            if (opaque_at(x, y)) return true;
        }
        return false;
    };
    auto column_visible = [&](int x, int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            if (opaque_at(x, y)) return true;
        }
        return false;
    };
    int top = 0;
    while (top < source_height && !row_visible(top)) ++top;
    // Past this check at least one pixel has alpha above 0, so the three searches below end inside
    // the picture.
    if (top == source_height) return std::nullopt;
    int bottom = source_height;
    while (!row_visible(bottom - 1)) --bottom;
    int left = 0;
    while (!column_visible(left, top, bottom)) ++left;
    int right = source_width;
    while (!column_visible(right - 1, top, bottom)) --right;

    const int width = size.width();
    const int height = size.height();
    QImage cover(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (cover.isNull()) return std::nullopt;
    const float visible_width = static_cast<float>(right - left);
    const float visible_height = static_cast<float>(bottom - top);
    float factor = static_cast<float>(height) / visible_height;
    if (std::isnan(factor)) factor = static_cast<float>(width) / visible_width;
    // The larger factor covers both directions: a visible part of 520 × 293 for a cover of 522 ×
    // 293 gives 1 and 1.0038, and the latter leaves no gap.
    factor = std::max(factor, static_cast<float>(width) / visible_width);
    // The window of the visible part that the cover shows starts at its right edge.
    const float offset_x = static_cast<float>(right) - static_cast<float>(width) / factor;

    // With a visible part of 1000 × 293 that starts at 0 and a cover of 522 × 293, offset_x is
    // 478: the columns 478 to 999 are shown.
    for (int y = 0; y < height; ++y) {
        // The halves map pixel centre to pixel centre: at factor 0.5 and top 0, row 0 samples 0.5,
        // midway between rows 0 and 1. The clamp repeats the edge row and keeps the trimmed
        // margins out.
        const float sy = std::clamp((static_cast<float>(y) + 0.5f) / factor + static_cast<float>(top) - 0.5f,
                                    static_cast<float>(top), static_cast<float>(bottom - 1));
        const int y0 = static_cast<int>(std::floor(sy));
        const int y1 = std::min(y0 + 1, bottom - 1);
        const float fy = sy - static_cast<float>(y0);
        const uchar* row0 = picture.constScanLine(y0);
        const uchar* row1 = picture.constScanLine(y1);
        uchar* out = cover.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const float sx = std::clamp((static_cast<float>(x) + 0.5f) / factor + offset_x - 0.5f,
                                        static_cast<float>(left), static_cast<float>(right - 1));
            const int x0 = static_cast<int>(std::floor(sx));
            const int x1 = std::min(x0 + 1, right - 1);
            const float fx = sx - static_cast<float>(x0);
            // Premultiplied channels can be mixed one by one; with straight alpha the colour of
            // transparent pixels would bleed in.
            for (int c = 0; c < 4; ++c) {
                const float lower = row1[x1 * 4 + c] * fx + row1[x0 * 4 + c] * (1 - fx);
                const float upper = row0[x1 * 4 + c] * fx + row0[x0 * 4 + c] * (1 - fx);
                const float value = std::round(lower * fy + upper * (1 - fy));
                out[x * 4 + c] = static_cast<uchar>(std::clamp(value, 0.0f, 255.0f));
            }
        }
    }
    return cover;
}

// Box blur of `lines` lines with `count` pixels each. `step` is the distance in bytes between the
// pixels of a line and `stride` that between lines, so swapping them blurs down the columns.
// Source and destination must be different buffers, as the window still reads pixels behind the
// one being written.
void blur_stage_wallpaper(const std::uint8_t* source, std::uint8_t* destination, std::size_t count,
                          std::size_t lines, std::size_t step, std::size_t stride, std::uint32_t radius) {
    if (count == 0) return;
    const std::uint64_t r = std::max<std::uint32_t>(radius, 1);
    const std::uint64_t span = 2 * r + 1;
    const std::size_t last = count - 1;
    auto at = [&](const std::uint8_t* line, std::uint64_t index) {
        return std::uint64_t{line[static_cast<std::size_t>(std::min<std::uint64_t>(index, last)) * step]};
    };
    for (std::size_t l = 0; l < lines; ++l) {
        for (std::size_t channel = 0; channel < 4; ++channel) {
            const std::uint8_t* in = source + l * stride + channel;
            std::uint8_t* out = destination + l * stride + channel;
            // The window around the first pixel: r + 1 copies of it, then r pixels to its right,
            // the last one repeated where the line is shorter than the radius.
            const std::uint64_t inside = std::min<std::uint64_t>(r, last);
            // The weights add up to the span: for 2 pixels and r = 3 it is 4 × first + 2 × last,
            // then 1 × last from the loop, 7 in all.
            std::uint64_t sum = (r + 1) * at(in, 0) + (r - inside) * at(in, last);
            for (std::uint64_t k = 1; k <= inside; ++k) sum += at(in, k);
            for (std::size_t i = 0; i < count; ++i) {
                // Adding r, half of the span rounded down, rounds to the nearest value.
                out[i * step] = static_cast<std::uint8_t>((sum + r) / span);
                // Slide: the pixel r + 1 to the right comes in, the one r to the left goes out.
                sum += at(in, i + r + 1);
                sum -= at(in, i >= r ? i - r : 0);
            }
        }
    }
}

// Carries a radius of 10 × scale over from the reference width to the picture's: 522 wide for a
// reference of 1920 at scale 1 gives 5220 / 1920 = 2.7, so 3. The result is never below 1.
std::uint32_t wallpaper_blur_radius(std::uint32_t picture_width, float scale, std::uint32_t reference_width) {
    const float radius = std::round(static_cast<float>(picture_width) * (scale * 10.0f) /
                                    static_cast<float>(std::max<std::uint32_t>(reference_width, 1)));
    std::uint32_t whole = 0;
    // A float this large cannot be converted; NaN fails both comparisons and ends as 1.
    if (radius >= static_cast<float>(std::numeric_limits<std::uint32_t>::max())) {
        whole = std::numeric_limits<std::uint32_t>::max();
    } else if (radius > 0) {
        whole = static_cast<std::uint32_t>(radius);
    }
    return std::max<std::uint32_t>(whole, 1);
}

QImage blurred_wallpaper(const QImage& sharp, std::uint32_t radius) {
    QImage result = sharp.copy();
    QImage scratch(sharp.size(), sharp.format());
    if (result.isNull() || scratch.isNull()) return {};
    scratch.fill(0);
    const auto width = static_cast<std::size_t>(sharp.width());
    const auto height = static_cast<std::size_t>(sharp.height());
    // Three box blurs in a row come close to a Gaussian. Each round goes over the rows into
    // scratch and back over the columns, so the outcome lies in result. The strides count on rows
    // without padding, which 4 bytes a pixel give.
    for (int round = 0; round < 3; ++round) {
        blur_stage_wallpaper(result.constBits(), scratch.bits(), width, height, 4, 4 * width, radius);
        blur_stage_wallpaper(scratch.constBits(), result.bits(), height, width, 4 * width, 4, radius);
    }
    return result;
}

std::optional<WallpaperPictures> make_wallpaper_pictures(const fs::path& file, const WallpaperRequest& request) {
    const QSize size = wallpaper_picture_size(request.box_width, request.box_height);
    if (size.isEmpty()) return std::nullopt;
    // The box is four times as wide as the cover, so that for pictures up to that ratio the height
    // decides the scaling and the spare width is left for cropping: for 522 × 293 the box is 2088
    // × 293.
    const auto decoded = decode_fitted_picture(file, QSize(size.width() * 4, size.height()));
    if (!decoded) return std::nullopt;
    auto sharp = cover_picture(*decoded, size);
    if (!sharp) return std::nullopt;
    const std::uint32_t radius =
        wallpaper_blur_radius(static_cast<std::uint32_t>(size.width()), request.scale, request.reference_width);
    WallpaperPictures pictures{*sharp, blurred_wallpaper(*sharp, radius)};
    return pictures;
}

void load_desktop_wallpaper(WallpaperRequest request) {
    std::optional<WallpaperPictures> pictures;
    if (const auto file = find_desktop_wallpaper()) pictures = make_wallpaper_pictures(*file, request);
    post_timed_to_main_thread([request = std::move(request), pictures] { apply_desktop_wallpaper(request, pictures); });
}

bool start_desktop_wallpaper(WallpaperRequest request) {
    return start_detached_thread("wallpaper", [request = std::move(request)] {
        // The window the backdrop is for is built meanwhile: on two cores its decoding and blur
        // would take turns with that, so they yield to it.
        lower_current_thread_priority(10);
        load_desktop_wallpaper(request);
    });
}

void apply_desktop_wallpaper(const WallpaperRequest& request, std::optional<WallpaperPictures> pictures) {
    // The callback must run on the thread the request names; a call on another one is dropped.
    if (std::this_thread::get_id() != request.ui_thread) return;
    if (!request.owner || !request.take || !pictures || pictures->sharp.isNull()) return;
    request.take(*pictures);
}

}  // namespace kvn
