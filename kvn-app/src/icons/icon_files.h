#pragma once

// Icon files turned into pictures of a requested edge: SVG drawings within their size and
// entity limits, ICO files by the image that suits the edge, and the 64-pixel squares of the
// tray. Worker-side functions touch no UI state; SVG drawings with text are drawn on the UI
// thread, which owns the fonts.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/svg_images.h"
#include "icons/icon_state.h"

class QIODevice;

namespace kvn {

class IconDecodeGate;

// What a worker hands back: a finished picture, or the bytes of an SVG drawing the UI thread
// is to draw, read once on the worker so that the UI thread never touches the file.
struct IconAnswer {
    IconAnswer(QImage picture = {}) : image(std::move(picture)) {}  // NOLINT: a picture is an answer
    QImage image;
    std::optional<QByteArray> svg_on_ui;
    // A web link shown with a stand-in (or an old) icon while its site's icon is fetched.
    bool waits_for_site_icon = false;
    // Without a picture: the file whose read failed, as it was before the read.
    std::optional<IconFileState> failed_file;
    // A check found the picture of the last failed read unchanged and did not read it, or
    // found no thumbnail made since the file type's icon stood in for it.
    bool unchanged = false;
    // The file type's icon, standing in for a thumbnail the desktop's cache did not hold.
    bool thumbnail_missing = false;
    // The program's stand-in for a launcher's picture on a drive that did not answer.
    bool picture_unanswered = false;
    // With a picture: the entry's own picture file it was read from, as it was before the read.
    std::optional<IconFileState> read_file;
};

// Size and time of a picture file on a worker; both 0 when it cannot be asked (missing), so
// that one appearing later counts as changed.
IconFileState icon_file_state(const std::filesystem::path& path);

inline constexpr std::size_t svg_icon_read_bytes = 262145;
inline constexpr std::uint64_t svg_icon_expanded_bytes = 262144;
inline constexpr std::size_t svg_ui_most_bytes = 4096;

// SVG data drawn into width × height (at most 4096 on a side) keeping its proportions, centred;
// with `own_shape` the picture takes the drawing's own proportions within that size instead.
// Null when the data cannot be parsed or an image in it names a file instead of holding its data.
QImage draw_svg_data(const QByteArray& data, std::uint32_t width, std::uint32_t height, bool own_shape);

// True for a last name ending in .svg or .svgz (any case); a name whose only dot is its
// first character has no extension.
bool is_svg_path(const std::filesystem::path& path);


// An SVG file on a worker: drawn into an edge × edge square, or handed to the UI thread when
// it is small and holds text. Compressed, oversized and entity-bloated files fail.
IconAnswer load_svg_icon(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                         IconDecodeGate* gate = nullptr);

// On the UI thread: the drawing a worker handed over, drawn into an edge × edge square; null
// when it cannot be parsed.
QImage render_svg_icon(const QByteArray& data, std::uint32_t edge);

// Width and height of one image of an ICO file whose data starts at `offset`: a PNG's IHDR or
// a bitmap header (whose height counts the mask too).
std::optional<QSize> read_image_header_size(QIODevice& file, qint64 offset);

// The image of ICO data best for `edge`: the smallest that is at least that big, else the
// largest. None when the directory cannot be read.
std::optional<int> ico_image_for_edge(QIODevice& file, std::uint32_t edge);

// Whether every image of ICO data decodes, within the limits the menu decodes icons with.
bool ico_data_decodes(std::string_view ico);
enum class IcoCheck { decodes, damaged, too_large };
IcoCheck ico_data_check(std::string_view ico);

// A PNG of more pixels is not decoded; the error then says so.
inline constexpr std::uint64_t png_most_pixels = std::uint64_t{1} << 28;
inline constexpr std::string_view icon_picture_too_large = "Bild zu groß";

// A non-interlaced PNG larger than edge × edge, decoded row by row straight into its fitted size
// (premultiplied ARGB), so that memory holds one row of it; null with `error` when it cannot be
// read or is too large. None for any other PNG, which decodes as usual.
std::optional<QImage> png_data_at_edge(std::string_view png, std::uint32_t edge, std::string& error);
// The same for the image at `index` of ICO data; none when that image is no PNG.
std::optional<QImage> ico_png_at_edge(std::string_view ico, int index, std::uint32_t edge, std::string& error);

// The image of ICO data best for `edge`, scaled down to it; null when none decodes. `closed`
// is set when the gate no longer lets decoding start.
QImage ico_data_image(std::string_view ico, std::uint32_t edge, IconDecodeGate* gate = nullptr,
                      bool* closed = nullptr);

// A custom icon of an entry or a menu: ICO by its best image, SVG and other pictures as
// themselves, scaled down to the edge. A file too large is logged unless it is as
// `failed_before` (logged then).
IconAnswer load_custom_icon(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                            IconDecodeGate* gate = nullptr, const IconFileState* failed_before = nullptr);

// Any icon file: SVG drawn, other pictures decoded and scaled down.
IconAnswer load_icon_file(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                          IconDecodeGate* gate = nullptr);

// A picture centred in a transparent 64 × 64 square, each pixel the alpha-weighted mean of
// the pixels it covers; straight (not premultiplied) RGBA.
QImage square_icon_64(const QImage& picture);

}  // namespace kvn
