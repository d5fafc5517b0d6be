/*
 * Loads icon files and SVG, PNG and ICO data as pictures that fit a wanted edge, with limits on
 * size checked ahead of the costly decoding. The file loaders note the file's state first, then
 * read, then decode, and hand that state back as read or failed so that callers can recognise an
 * unchanged file. For ICO data one image is chosen from the headers; a large PNG in it is shrunk
 * row by row through libpng, and whatever that way declines goes to QImageReader. Where a decode
 * gate is passed, its turn is taken after the reading and choosing, just before the pixels are
 * produced.
 */
#include "icons/icon_files.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <vector>

#include "icons/icon_loader.h"
#include "level_ui/painted_picture.h"
#include "io/whole_file.h"
#include "log/log.h"
#include "desktop/picture_scaling.h"
#include "preview/preview_format.h"

namespace kvn {

namespace {

// Bounds custom icons other than SVG, both by the size asked beforehand and in the read of an ICO
// file.
constexpr std::size_t icon_files_most_bytes = 64 * 1024 * 1024;
// In MiB, as QImageReader counts it: at four bytes a pixel it allows about 50 million pixels, and
// a larger picture fails to read.
constexpr int icon_files_decode_limit_mib = 192;

// The part after the last dot, with ASCII letters lowered: "Icon.PNG" gives "png". A name whose
// only dot comes first, such as ".svg", has no extension, nor has one without a dot.
std::string icon_files_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "..") return {};
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

// Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would run into
// the sign bit. The bytes 28 00 00 00 give 40.
std::uint32_t icon_files_u32_le(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
// The byte order of PNG headers: 00 00 01 00 gives 256.
std::uint32_t icon_files_u32_be(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}
std::uint16_t icon_files_u16_le(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Only ever shrinks, and edge 0 keeps the size. At edge 64 a 512x256 picture becomes 64x32, while
// 1000x2 would come out with height 0 and is raised to 64x1. The pixel format is changed in every
// case but a null image.
QImage icon_files_fit(QImage image, std::uint32_t edge) {
    if (image.isNull()) return image;
    if (edge > 0 && (static_cast<std::uint32_t>(image.width()) > edge || static_cast<std::uint32_t>(image.height()) > edge)) {
        const QSize fitted = image.size().scaled(static_cast<int>(edge), static_cast<int>(edge), Qt::KeepAspectRatio);
        image = scaled_in_colour(std::move(image), fitted.expandedTo({1, 1}));
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage icon_files_draw_svg(const QByteArray& data, std::uint32_t edge) {
    return draw_svg_data(data, edge, edge, false);
}

}  // namespace

QImage draw_svg_data(const QByteArray& data, std::uint32_t width, std::uint32_t height, bool own_shape) {
    // Tested before the renderer is built, since its constructor already parses the data.
    if (svg_names_outside_image(data)) return {};
    QSvgRenderer renderer(data);
    if (!renderer.isValid() || width == 0 || height == 0) return {};
    constexpr std::uint32_t most = 4096;
    int w = static_cast<int>(std::min(width, most));
    int h = static_cast<int>(std::min(height, most));
    // Shrinks the canvas to the drawing's own proportions: 200x100 asked for at 64x64 has a fit of
    // 0.32 and gives 64x32. Without `own_shape` the canvas stays 64x64 and the drawing keeps its
    // proportions inside it.
    if (own_shape && !renderer.defaultSize().isEmpty()) {
        const QSizeF natural(renderer.defaultSize());
        const double fit = std::min(w / natural.width(), h / natural.height());
        w = std::clamp(static_cast<int>(std::lround(natural.width() * fit)), 1, w);
        h = std::clamp(static_cast<int>(std::lround(natural.height() * fit)), 1, h);
    }
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    return painted_picture(QSize(w, h), [&](QPainter& painter) { renderer.render(&painter); });
}

bool is_svg_path(const std::filesystem::path& path) {
    const std::string extension = icon_files_extension(path);
    return extension == "svg" || extension == "svgz";
}

// The checks run from cheap to costly, and all of them come before the gate, so a refused file
// takes no decoding turn. The answer holds either a drawn image or the SVG bytes for drawing on
// the UI side; with neither, `error` tells why, unless the gate was closed.
IconAnswer load_svg_icon(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                         IconDecodeGate* gate) {
    auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = svg_icon_read_bytes, .log_refusal = false});
    if (!bytes) {
        error = bytes.error().message;
        return {};
    }
    const std::string& data = *bytes;
    // These two bytes open gzip data. is_svg_path lets "svgz" through, so such files end here.
    if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F && static_cast<unsigned char>(data[1]) == 0x8B) {
        error = "komprimiertes SVG";
        return {};
    }
    // Nested entities can make a small file expand enormously, so the expanded size is judged
    // before a parser sees the text.
    if (svg_entity_expansion_size(data) > svg_icon_expanded_bytes) {
        error = "SVG zu groß";
        return {};
    }
    const QByteArray svg(data.data(), static_cast<qsizetype>(data.size()));
    if (svg_names_outside_image(svg)) {
        error = svg_outside_image_refusal;
        return {};
    }
    // Text up to this size limit is not drawn here; the bytes go back in svg_on_ui. A larger SVG
    // with text is drawn below like the others.
    if (data.size() >= 5 && data.size() <= svg_ui_most_bytes && data.find("<text") != std::string::npos) {
        IconAnswer answer;
        answer.svg_on_ui = svg;
        return answer;
    }
    const IconDecodeTurn turn(gate);
    if (!turn.open()) return {};
    QImage image = icon_files_draw_svg(svg, edge);
    if (image.isNull()) error = "SVG nicht lesbar";
    return image;
}

QImage render_svg_icon(const QByteArray& data, std::uint32_t edge) { return icon_files_draw_svg(data, edge); }

// Reads the size from the image's own header at `offset`, either a PNG or a bitmap without its
// file header. Fewer than 24 bytes from there on, or an unknown header length, give no size.
// Values beyond int are capped at its maximum.
std::optional<QSize> read_image_header_size(QIODevice& file, qint64 offset) {
    std::array<unsigned char, 24> h{};
    if (offset < 0 || !file.seek(offset)) return std::nullopt;
    if (file.read(reinterpret_cast<char*>(h.data()), 24) != 24) return std::nullopt;
    static constexpr std::array<unsigned char, 8> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto as_int = [](std::uint64_t v) { return static_cast<int>(std::min<std::uint64_t>(v, std::numeric_limits<int>::max())); };
    if (std::equal(png.begin(), png.end(), h.begin()) && std::equal(h.begin() + 12, h.begin() + 16, "IHDR"))
        return QSize(as_int(icon_files_u32_be(&h[16])), as_int(icon_files_u32_be(&h[20])));
    const std::uint32_t header = icon_files_u32_le(&h[0]);
    // Bitmaps inside an ICO state twice their height, since the colour rows and the mask rows are
    // counted together: 32x64 in the header is a 32x32 icon. This oldest header form has 16-bit
    // sides.
    if (header == 12) return QSize(icon_files_u16_le(&h[4]), icon_files_u16_le(&h[6]) / 2);
    if (header >= 16) {
        const auto height = static_cast<std::int32_t>(icon_files_u32_le(&h[8]));
        // A negative height marks rows stored from the top down. It is negated in 64 bits because
        // the smallest 32-bit value has no positive counterpart in 32 bits.
        const std::uint64_t magnitude = height < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(height)) : static_cast<std::uint64_t>(height);
        return QSize(as_int(icon_files_u32_le(&h[4])), as_int(magnitude / 2));
    }
    return std::nullopt;
}

// Picks the smallest image that reaches the edge, else the largest there is: of 16, 32, 48 and
// 256, edge 40 takes 48 and edge 300 takes 256. Among equal sides the first in the directory wins.
std::optional<int> ico_image_for_edge(QIODevice& file, std::uint32_t edge) {
    std::array<unsigned char, 6> head{};
    if (!file.seek(0) || file.read(reinterpret_cast<char*>(head.data()), 6) != 6) return std::nullopt;
    // The reserved word must be 0 and the type 1, an icon; a cursor file has type 2 and is turned
    // down.
    if (icon_files_u16_le(&head[0]) != 0 || icon_files_u16_le(&head[2]) != 1) return std::nullopt;
    const int count = std::min<int>(icon_files_u16_le(&head[4]), 512);
    std::optional<int> fitting, largest;
    qint64 fitting_side = 0, largest_side = 0;
    for (int i = 0; i < count; ++i) {
        std::array<unsigned char, 16> entry{};
        // A directory that ends early stops the search, and the images found so far still count.
        if (!file.seek(6 + 16 * qint64{i}) || file.read(reinterpret_cast<char*>(entry.data()), 16) != 16) break;
        // The side comes from the image itself, as the directory has a single byte for it and
        // writes 256 as 0.
        const auto size = read_image_header_size(file, icon_files_u32_le(&entry[12]));
        if (!size) continue;
        const qint64 side = std::max(size->width(), size->height());
        if (side >= qint64{edge} && (!fitting || side < fitting_side)) {
            fitting = i;
            fitting_side = side;
        }
        if (!largest || side > largest_side) {
            largest = i;
            largest_side = side;
        }
    }
    return fitting ? fitting : largest;
}

// Follows symbolic links, so the state is that of the target. The time is kept in nanoseconds to
// tell apart two writes within the same second. If the file cannot be asked, the state carries
// just the path.
IconFileState icon_file_state(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return IconFileState{path};
    return IconFileState{path, static_cast<std::uint64_t>(info.st_size),
                         std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

namespace {

// `state`: the file as it was asked before the read, what a failure is remembered by.
IconAnswer load_icon_file_as(const std::filesystem::path& path, const IconFileState& state,
                             std::uint32_t edge, std::string& error, IconDecodeGate* gate) {
    IconAnswer answer = is_svg_path(path) ? load_svg_icon(path, edge, error, gate) : decode_icon_file(path, edge, error, gate);
    // An SVG left for the UI has no image yet but is no failure.
    if (answer.image.isNull() && !answer.svg_on_ui) {
        answer.failed_file = state;
    } else {
        answer.read_file = state;
    }
    return answer;
}

// Serves libpng both as the read source and as the error target. `at` never passes the end of
// `data`, and `error` must be set before libpng gets the pointer, since the error handler writes
// through it.
struct PngSource {
    std::string_view data;
    std::size_t at = 0;
    std::string* error = nullptr;
};

void png_source_read(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to `at`, so a huge count cannot wrap round.
    // png_error does not return, so the copy below runs only with enough data.
    if (count > source->data.size() - source->at) png_error(png, "abgeschnitten");
    std::memcpy(out, source->data.data() + source->at, count);
    source->at += count;
}

// libpng requires that this never returns: the message is copied out, then control jumps to the
// setjmp in png_data_at_edge.
void png_source_error(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    *source->error = message;
    png_longjmp(png, 1);
}

// Without a handler of its own libpng prints warnings to stderr.
void png_source_warning(png_structp, png_const_charp) {}

// The image of ICO data at `index` when it is a PNG.
std::optional<std::string_view> ico_png_at(std::string_view ico, int index) {
    const auto* p = reinterpret_cast<const unsigned char*>(ico.data());
    // Six bytes of head, then 16 for each entry: index 2 starts at 38 and needs at least 54 bytes
    // of data. Length and offset of the image stand at 8 and 12 within the entry.
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(index);
    if (index < 0 || ico.size() < entry + 16) return std::nullopt;
    const std::size_t size = icon_files_u32_le(p + entry + 8);
    const std::size_t offset = icon_files_u32_le(p + entry + 12);
    // The offset is tested first, which keeps the subtraction after it from wrapping. Eight bytes
    // are the PNG signature.
    if (offset > ico.size() || size > ico.size() - offset || size < 8) return std::nullopt;
    const std::string_view image = ico.substr(offset, size);
    if (!image.starts_with("\x89PNG\r\n\x1a\n")) return std::nullopt;
    return image;
}

}  // namespace

// Has three outcomes. No value means the PNG is not handled here and another decoder should take
// it: it fits the edge already, edge is 0, it is interlaced, or libpng could not start. A null
// image means failure with `error` set. Otherwise the shrunk picture comes back. `error` must be
// empty on entry, because any text in it at the end counts as a failure.
std::optional<QImage> png_data_at_edge(std::string_view png_data, std::uint32_t edge, std::string& error) {
    PngSource source{png_data, 0, &error};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, png_source_error, png_source_warning);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    // Made before the jump point: nothing with a destructor may start after it.
    std::vector<unsigned char> row;
    std::vector<std::uint64_t> sums;
    std::vector<std::uint32_t> counts;
    QImage out;
    bool unhandled = false;
    // Every png_error below lands here, with a nonzero result from setjmp.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error.empty()) error = "PNG nicht lesbar";
        return QImage();
    }
    // Waits until the jump point is set, as png_error needs somewhere to jump to.
    if (!info) png_error(png, "kein Speicher");
    png_set_read_fn(png, &source, png_source_read);
    png_read_info(png, info);
    const std::uint32_t width = png_get_image_width(png, info);
    const std::uint32_t height = png_get_image_height(png, info);
    const QSize whole(static_cast<int>(width), static_cast<int>(height));
    const bool larger = edge > 0 && (width > edge || height > edge);
    // Interlaced pictures arrive in several passes over the whole area, which folding row by row
    // cannot follow.
    if (!larger || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        unhandled = true;
    } else if (std::uint64_t{width} * height > png_most_pixels) {
        error = icon_picture_too_large;
    } else {
        // These steps bring every kind of PNG to four bytes a pixel, RGBA with 8 bits each:
        // palettes and low grey depths are expanded, 16 bits cut to 8, grey spread to three
        // channels and a missing alpha filled with 255. The row buffer of width * 4 relies on it,
        // and the update after them has to precede the first row.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        // For example, 1000x500 at edge 100 gives 100x50, so each target pixel gathers a box of 10
        // by 10 source pixels.
        const QSize fitted = whole.scaled(static_cast<int>(edge), static_cast<int>(edge), Qt::KeepAspectRatio)
                                 .expandedTo({1, 1});
        const auto tw = static_cast<std::uint32_t>(fitted.width());
        const auto th = static_cast<std::uint32_t>(fitted.height());
        row.resize(std::size_t{width} * 4);
        sums.assign(std::size_t{tw} * 4, 0);
        counts.assign(tw, 0);
        out = QImage(fitted, QImage::Format_ARGB32_Premultiplied);
        // Each row is folded into the box of the picture's row it falls in, as it comes.
        for (std::uint32_t y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            for (std::uint32_t x = 0; x < width; ++x) {
                const unsigned char* p = row.data() + std::size_t{x} * 4;
                // Maps the column to its target column: with 1000 to 100, columns 0 to 9 go to box
                // 0. As the picture only shrinks, every box gets at least one column.
                const std::size_t box = std::size_t{x} * tw / width;
                const std::uint64_t alpha = p[3];
                // Colour is weighted by alpha, so transparent pixels do not tint the result.
                for (int c = 0; c < 3; ++c) sums[box * 4 + c] += std::uint64_t{p[c]} * alpha;
                sums[box * 4 + 3] += alpha;
                ++counts[box];
            }
            const std::uint32_t line = static_cast<std::uint32_t>(std::uint64_t{y} * th / height);
            if (y + 1 < height && static_cast<std::uint32_t>(std::uint64_t{y + 1} * th / height) == line) continue;
            auto* target = reinterpret_cast<QRgb*>(out.scanLine(static_cast<int>(line)));
            for (std::uint32_t box = 0; box < tw; ++box) {
                const std::uint64_t n = std::max<std::uint64_t>(counts[box], 1);
                // Dividing by the count and 255 gives the premultiplied mean the format expects.
                // One opaque red and one transparent pixel give 65025 / 510 = 127 for red and 255
                // / 2 = 127 for alpha.
                const auto channel = [&](int c) { return static_cast<int>(sums[box * 4 + c] / (n * 255)); };
                target[box] = qRgba(channel(0), channel(1), channel(2), static_cast<int>(sums[box * 4 + 3] / n));
            }
            std::fill(sums.begin(), sums.end(), 0);
            std::fill(counts.begin(), counts.end(), 0);
        }
    }
    // Reached by each path that did not jump, the unhandled and the too large picture included.
    png_destroy_read_struct(&png, &info, nullptr);
    if (unhandled) return std::nullopt;
    if (!error.empty()) return QImage();
    return out;
}

// No value comes back both for an image that is no PNG and for a PNG that png_data_at_edge leaves
// to others.
std::optional<QImage> ico_png_at_edge(std::string_view ico, int index, std::uint32_t edge, std::string& error) {
    const auto image = ico_png_at(ico, index);
    if (!image) return std::nullopt;
    return png_data_at_edge(*image, edge, error);
}

// Decodes every image, not just the one a given edge would choose; the first that fails decides
// the result.
IcoCheck ico_data_check(std::string_view ico) {
    QBuffer buffer;
    buffer.setData(ico.data(), static_cast<qsizetype>(ico.size()));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    reader.setAllocationLimit(icon_files_decode_limit_mib);
    const int count = reader.imageCount();
    if (count <= 0) return IcoCheck::damaged;
    for (int i = 0; i < count; ++i) {
        // A large PNG is read through at a small size, so its pixels are never all held.
        std::string error;
        if (const auto scaled = ico_png_at_edge(ico, i, 1, error)) {
            if (!scaled->isNull()) continue;
            return error == icon_picture_too_large ? IcoCheck::too_large : IcoCheck::damaged;
        }
        // The reader already stands on image 0, so only later ones need the jump. PNGs the
        // row-wise way declined arrive here too.
        if ((i > 0 && !reader.jumpToImage(i)) || reader.read().isNull()) return IcoCheck::damaged;
    }
    return IcoCheck::decodes;
}

// A picture that is too large counts as not decoding, just as a damaged one does.
bool ico_data_decodes(std::string_view ico) { return ico_data_check(ico) == IcoCheck::decodes; }

// A null image can mean unusable data or a closed gate; `closed` tells them apart. It is only ever
// set to true, so the caller has to start it at false.
QImage ico_data_image(std::string_view ico, std::uint32_t edge, IconDecodeGate* gate, bool* closed) {
    QBuffer buffer;
    buffer.setData(ico.data(), static_cast<qsizetype>(ico.size()));
    buffer.open(QIODevice::ReadOnly);
    const auto index = ico_image_for_edge(buffer, edge);
    if (!index) return {};
    const IconDecodeTurn turn(gate);
    if (!turn.open()) {
        if (closed) *closed = true;
        return {};
    }
    // A large PNG is read into its edge as it comes, as the rows' icons are.
    std::string error;
    if (const auto scaled = ico_png_at_edge(ico, *index, edge, error)) return *scaled;
    // Choosing the image moved the read position, and the reader starts from where the device
    // stands.
    buffer.seek(0);
    QImageReader reader(&buffer, "ico");
    reader.setAllocationLimit(icon_files_decode_limit_mib);
    if (*index != 0 && !reader.jumpToImage(*index)) return {};
    return icon_files_fit(reader.read(), edge);
}

// `failed_before` is the state of an earlier failure, if there was one. The state is taken before
// the read, so a file replaced meanwhile differs from it at the next look.
IconAnswer load_custom_icon(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                            IconDecodeGate* gate, const IconFileState* failed_before) {
    const auto state = icon_file_state(path);
    if (state.size > (is_svg_path(path) ? svg_icon_read_bytes : icon_files_most_bytes)) {
        // The same unchanged file is logged once; a new size or time makes the line appear again.
        if (failed_before == nullptr || *failed_before != state)
            log_line("Eigenes Symbol zu groß, das des Eintrags bleibt: {}", path.string());
        error = "zu groß";
        IconAnswer refused;
        refused.failed_file = state;
        return refused;
    }
    if (icon_files_extension(path) == "ico") {
        if (auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = icon_files_most_bytes, .log_refusal = false})) {
            bool closed = false;
            IconAnswer answer = ico_data_image(*bytes, edge, gate, &closed);
            // Neither read nor failed is noted, so a closed gate is not remembered as a fault of
            // the file.
            if (closed) return {};
            if (!answer.image.isNull()) {
                answer.read_file = state;
                return answer;
            }
        }
        // An ICO file its directory does not describe may still be a picture of another kind.
    }
    return load_icon_file_as(path, state, edge, error, gate);
}

IconAnswer load_icon_file(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                          IconDecodeGate* gate) {
    return load_icon_file_as(path, icon_file_state(path), edge, error, gate);
}

// Scales the longer side to 64, up or down, and centres the picture on a transparent square:
// 128x32 becomes 64x16 with 24 empty rows above and below. A null picture gives the empty square.
QImage square_icon_64(const QImage& picture) {
    QImage square(64, 64, QImage::Format_RGBA8888);
    square.fill(Qt::transparent);
    // This format has the bytes in the order R, G, B, A on every machine and is not premultiplied,
    // which the sums below rely on.
    const QImage source = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = source.width();
    const int h = source.height();
    if (source.isNull() || w <= 0 || h <= 0) return square;
    const double s = 64.0 / std::max(w, h);
    const int dw = std::clamp(static_cast<int>(std::lround(w * s)), 1, 64);
    const int dh = std::clamp(static_cast<int>(std::lround(h * s)), 1, 64);
    const int ox = (64 - dw) / 2;
    const int oy = (64 - dh) / 2;
    // The source pixels that one target pixel covers, end excluded and never empty. At half size,
    // target 3 takes 6 and 7; at fourfold size, target 5 takes pixel 1 alone. With uneven scales
    // neighbouring ranges may share a pixel.
    const auto span = [s](int at, int limit) {
        int first = std::clamp(static_cast<int>(std::floor(at / s)), 0, limit - 1);
        int last = std::clamp(static_cast<int>(std::ceil((at + 1) / s)), first + 1, limit);
        return std::pair{first, last};
    };
    for (int y = 0; y < dh; ++y) {
        const auto [y0, y1] = span(y, h);
        auto* out = square.scanLine(oy + y) + 4 * ox;
        for (int x = 0; x < dw; ++x) {
            const auto [x0, x1] = span(x, w);
            std::uint64_t alpha = 0, count = 0;
            std::array<std::uint64_t, 3> colour{};
            for (int sy = y0; sy < y1; ++sy) {
                const auto* in = source.constScanLine(sy);
                for (int sx = x0; sx < x1; ++sx) {
                    const auto* p = in + 4 * sx;
                    for (int c = 0; c < 3; ++c) colour[c] += std::uint64_t{p[c]} * p[3];
                    alpha += p[3];
                    ++count;
                }
            }
            // Leaves the pixel transparent and keeps the division below from a zero divisor.
            if (alpha == 0) continue;
            // Divided by the alpha sum, since this format wants plain colour: one opaque red and
            // one transparent pixel give red 255 with alpha 127.
            for (int c = 0; c < 3; ++c) out[4 * x + c] = static_cast<uchar>(colour[c] / alpha);
            out[4 * x + 3] = static_cast<uchar>(alpha / count);
        }
    }
    return square;
}

}  // namespace kvn
