#pragma once

// The desktop's wallpaper as the backdrop of the settings stage: a small sharp picture that
// covers the stage and a blurred copy for the glass styles, made on the "wallpaper" worker.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace kvn {

// Both RGBA, 8 bits per channel, alpha premultiplied, of the same size.
struct WallpaperPictures {
    QImage sharp;
    QImage blurred;
};

// What the settings window hands the worker when it opens.
struct WallpaperRequest {
    std::thread::id ui_thread;         // the thread that asked; only it may take the pictures
    QPointer<QObject> owner;           // who takes them, weakly: gone, they are dropped
    std::function<void(const WallpaperPictures&)> take;  // run on the UI thread while `owner` lives
    float scale = 1.0f;                // the window's scale factor
    std::uint32_t reference_width = 0;  // physical pixels that 10 logical pixels of blur relate to
    std::uint32_t box_width = 0;        // the stage in physical pixels
    std::uint32_t box_height = 0;
};

// Decoders may allocate at most this much for one wallpaper (256 MiB).
inline constexpr std::uint64_t wallpaper_decode_limit_bytes = 0x10000000;

// The wallpaper file of the running desktop: KDE Plasma's applet configuration, else GNOME's
// background keys through gsettings; none unless it is a regular file. Blocks.
std::optional<std::filesystem::path> find_desktop_wallpaper();

// The size of the pictures for a stage box: its aspect kept, at most about 153,600 pixels,
// each side at least 1; an empty size when a side of the box is 0.
QSize wallpaper_picture_size(std::uint32_t box_width, std::uint32_t box_height);

// The picture in `file` with its stored orientation applied, fitted into `box` (aspect kept,
// never enlarged) while decoding, as premultiplied RGBA; none when it cannot be decoded or
// would need more than the decode limit.
std::optional<QImage> decode_fitted_picture(const std::filesystem::path& file, QSize box);

// The visible (not fully transparent) part of `picture` scaled bilinearly to cover `size`,
// keeping its top right corner; none when nothing is visible.
std::optional<QImage> cover_picture(const QImage& picture, QSize size);

// One box-blur pass over `lines` lines of `count` pixels of 4 channels: each value becomes the
// rounded-down mean of the 2r + 1 values around it (plus r before dividing), the line's ends
// repeated beyond it. `step` is the byte distance between neighbours in a line, `stride`
// between lines; only `destination` is written.
void blur_stage_wallpaper(const std::uint8_t* source, std::uint8_t* destination, std::size_t count,
                          std::size_t lines, std::size_t step, std::size_t stride, std::uint32_t radius);

// Ten logical pixels of the window in picture pixels, at least 1.
std::uint32_t wallpaper_blur_radius(std::uint32_t picture_width, float scale, std::uint32_t reference_width);

// Three blur passes along the rows and three along the columns, alternating.
QImage blurred_wallpaper(const QImage& sharp, std::uint32_t radius);

// The two pictures of `file` for the request's box and scale; none when no picture is made.
std::optional<WallpaperPictures> make_wallpaper_pictures(const std::filesystem::path& file,
                                                         const WallpaperRequest& request);

// The worker's body: finds, decodes and prepares the wallpaper, then hands the pictures (or
// nothing) to the main thread; without an event loop they are dropped.
void load_desktop_wallpaper(WallpaperRequest request);

// Starts the "wallpaper" worker; false when the thread could not start (no backdrop then).
bool start_desktop_wallpaper(WallpaperRequest request);

// On the main thread: gives the pictures to the owner when it still exists and this is the
// thread that asked. Without a picture the owner keeps what it had.
void apply_desktop_wallpaper(const WallpaperRequest& request, std::optional<WallpaperPictures> pictures);

}  // namespace kvn
