/*
 * Finds a file's ready-made thumbnail by hashing its URI into a cache file name, then takes the
 * first PNG in the size folders whose text chunks fit the file's present time stamp and URI.
 * Looking up and decoding are separate steps: the look-up hands on raw bytes, and the decoder
 * turns them into a centred square of premultiplied pixels. guarded_thumbnail_bytes puts a time
 * limit on the look-up, while thumbnail_path runs both steps in a row without one.
 */
#include "desktop/thumbnails.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>

#include "xdg/xdg_paths.h"
#include "text/utf8.h"
#include "io/whole_file.h"
#include "probe/probe_thread.h"
#include "base/file_utils.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The largest thumbnails (xx-large, 1024 pixels) are a few MiB as PNG.
constexpr std::size_t thumbnail_file_max_bytes = std::size_t{32} << 20;

constexpr std::string_view png_signature("\x89PNG\r\n\x1a\n", 8);

struct SizeFolder {
    std::string_view name;
    std::uint32_t edge;
};
constexpr SizeFolder size_folders[] = {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};

// The caller makes sure that at + 3 lies inside the bytes. The detour over unsigned char keeps a
// byte of 0x80 or more from being sign-extended into the higher bits.
std::uint32_t big_endian_32(std::string_view bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// A decimal number with an optional "+", nothing else.
std::optional<std::uint64_t> stored_time(std::string_view text) {
    if (!is_valid_utf8(text)) return std::nullopt;
    text = trim_unicode_space(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    // For an unsigned value from_chars takes no sign, so -5 and +-5 fail; a number above 64 bits
    // gives an error, and 12.5 stops at the dot, short of the end.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// What decoding the PNG would allocate at most, from its header; none without a header.
std::optional<std::uint64_t> decoded_bytes(std::string_view png) {
    // 8 bytes of signature, 8 of chunk length and type, 13 of header data: that puts the width at
    // 16, the height at 20 and the bit depth at 24.
    if (png.size() < 8 + 8 + 13 || big_endian_32(png, 8) < 13 || png.substr(12, 4) != "IHDR") return std::nullopt;
    const std::uint64_t width = big_endian_32(png, 16);
    const std::uint64_t height = big_endian_32(png, 20);
    const std::uint64_t pixel_bytes = static_cast<unsigned char>(png[24]) == 16 ? 8 : 4;
    const std::uint64_t pixels = width * height;  // below 2^64 for 32-bit sides
    // Multiplying a huge count by 8 could overflow 64 bits; the bare count is already above the
    // limit, which is enough for the caller to refuse.
    if (pixels > thumbnail_decode_limit_bytes) return pixels;
    return pixels * pixel_bytes;
}

void premultiply(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        uchar* pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const unsigned alpha = pixel[3];
            // Adding 127 rounds to the nearest: 200 at alpha 128 becomes (25600 + 127) / 255 =
            // 100.
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uchar>((pixel[c] * alpha + 127) / 255);
        }
    }
}

std::optional<QImage> square_picture(std::string_view png, std::uint32_t size) {
    const auto needed = decoded_bytes(png);
    if (!needed || *needed > thumbnail_decode_limit_bytes) return std::nullopt;
    QImage decoded;
    if (!decoded.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG") ||
        decoded.isNull()) {
        return std::nullopt;
    }
    QImage rgba = decoded.convertToFormat(QImage::Format_RGBA8888);
    premultiply(rgba);
    // Only the label changes here, as premultiply has already changed the pixels; converting
    // instead would multiply the colours by alpha a second time.
    rgba.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);

    const std::uint64_t width = static_cast<std::uint64_t>(rgba.width());
    const std::uint64_t height = static_cast<std::uint64_t>(rgba.height());
    const std::uint64_t longer = std::max(width, height);
    // A picture of 200 × 100 for size 128 becomes 128 × 64; one of 1000 × 1 would get a height of
    // 0 and is held at 1.
    const int new_width = static_cast<int>(std::max<std::uint64_t>(1, width * size / longer));
    const int new_height = static_cast<int>(std::max<std::uint64_t>(1, height * size / longer));
    QImage scaled = rgba;
    if (new_width != rgba.width() || new_height != rgba.height()) {
        scaled = rgba.scaled(new_width, new_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    }

    const int edge = static_cast<int>(size);
    QImage canvas(edge, edge, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull() || scaled.isNull()) return std::nullopt;
    canvas.fill(0);
    const int left = (edge - new_width) / 2;
    const int top = (edge - new_height) / 2;
    // The longer side equals the edge, so the picture fits the canvas: 128 × 64 lands at left 0
    // and top 32. The copy counts 4 bytes a pixel, hence the conversion after scaling.
    for (int y = 0; y < new_height; ++y) {
        std::memcpy(canvas.scanLine(top + y) + static_cast<std::ptrdiff_t>(left) * 4, scaled.constScanLine(y),
                    static_cast<std::size_t>(new_width) * 4);
    }
    return canvas;
}

}  // namespace

std::string file_uri_for_path(const fs::path& path) {
    return "file://" + percent_encode_path(path.native(), "!$&'()*+,-./:=@_~");
}

std::string thumbnail_file_name(std::string_view uri) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(uri.data(), static_cast<qsizetype>(uri.size())), QCryptographicHash::Md5);
    return digest.toHex().toStdString() + ".png";
}

std::vector<std::string_view> thumbnail_folders_for_size(std::uint32_t size) {
    std::size_t start = std::size(size_folders);
    for (std::size_t i = 0; i < std::size(size_folders); ++i) {
        if (size <= size_folders[i].edge) {
            start = i;
            break;
        }
    }
    std::vector<std::string_view> folders;
    for (std::size_t i = start; i < std::size(size_folders); ++i) folders.push_back(size_folders[i].name);
    // Too small a picture is the last resort, nearest size first: 200 gives large, x-large,
    // xx-large, normal; 2000 finds no folder big enough and gives all four from xx-large down.
    if (size > size_folders[0].edge) {
        for (std::size_t i = start; i-- > 0;) folders.push_back(size_folders[i].name);
    }
    return folders;
}

bool thumbnail_matches(std::string_view png, std::uint64_t mtime, std::string_view uri) {
    static constexpr std::string_view mtime_key("Thumb::MTime\0", 13);
    static constexpr std::string_view uri_key("Thumb::URI\0", 11);
    if (png.size() < 20 || !png.starts_with(png_signature)) return false;
    bool time_matches = false;
    std::size_t at = png_signature.size();
    while (true) {
        const std::size_t remaining = png.size() - at;
        // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. `at` never
        // passes the end, so the subtraction above cannot wrap.
        if (remaining < 12) return false;
        const std::uint64_t length = big_endian_32(png, at);
        if (length + 8 > remaining) return false;
        const std::string_view type = png.substr(at + 4, 4);
        if (type == "IDAT") return time_matches;
        if (type == "tEXt") {
            const std::string_view data = png.substr(at + 8, length);
            if (data.size() >= mtime_key.size() && data.starts_with(mtime_key)) {
                const auto stored = stored_time(data.substr(mtime_key.size()));
                // A second time stamp that differs refuses the picture too, even after a first one
                // matched.
                if (!stored || *stored != mtime) return false;
                time_matches = true;
            } else if (data.starts_with(uri_key) && data.substr(uri_key.size()) != uri) {
                return false;
            }
        }
        if (length + 12 > remaining) return false;
        at += static_cast<std::size_t>(length) + 12;
    }
}

std::optional<std::string> cached_thumbnail_bytes(const fs::path& path, std::uint32_t size) {
    const auto cache = xdg_dir("XDG_CACHE_HOME", ".cache");
    if (!cache) return std::nullopt;
    if (path.empty() || !path.native().starts_with('/') || size == 0) return std::nullopt;
    // The picture itself must stay within what a decoder may allocate.
    if (std::uint64_t{size} * size * 4 > thumbnail_decode_limit_bytes) return std::nullopt;
    struct stat info {};
    // stat follows links, so a link's time is that of its target, while the URI below is made from
    // the path as given. Times before 1970 are refused, as the comparison is unsigned.
    if (::stat(path.c_str(), &info) != 0 || info.st_mtim.tv_sec < 0) return std::nullopt;
    const auto mtime = static_cast<std::uint64_t>(info.st_mtim.tv_sec);

    const std::string uri = file_uri_for_path(path);
    const std::string name = thumbnail_file_name(uri);
    const fs::path folder = *cache / "thumbnails";
    for (const std::string_view size_folder : thumbnail_folders_for_size(size)) {
        auto png = read_whole_file(folder / size_folder / name, {.max_bytes = thumbnail_file_max_bytes, .log_refusal = false});
        if (png && thumbnail_matches(*png, mtime, uri)) return std::move(*png);
    }
    return std::nullopt;
}

std::optional<std::string> guarded_thumbnail_bytes(const fs::path& path, std::uint32_t size) {
    // One flag serves all calls, whatever their path. The look-up below holds its own copies of
    // path and size, since its thread can outlive this call.
    static std::atomic<bool> hanging{false};
    // A local cache answers in a millisecond; this leaves room for a loaded machine.
    return run_guarded_lookup([path, size] { return cached_thumbnail_bytes(path, size); }, hanging,
                              std::chrono::milliseconds(500));
}

std::optional<QImage> thumbnail_picture(std::string_view png, std::uint32_t size) {
    if (size == 0 || std::uint64_t{size} * size * 4 > thumbnail_decode_limit_bytes) return std::nullopt;
    return square_picture(png, size);
}

std::optional<QImage> thumbnail_path(const fs::path& path, std::uint32_t size) {
    const auto png = cached_thumbnail_bytes(path, size);
    if (!png) return std::nullopt;
    return thumbnail_picture(*png, size);
}

}  // namespace kvn
