/*
 * Turns the configured background image into a decoded picture and signals it to whoever shows it.
 * A load runs in three steps: load() on the UI thread works out the path and takes a new
 * generation number, a "background" thread reads the file's metadata and decodes it, and
 * take_result() back on the UI thread emits the picture. The members are touched on the UI thread
 * alone; the thread works on copies and a weak pointer, so there is no lock. The generation number
 * decides which result counts when loads overlap.
 */
#include "menu_look/background_picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QString>

#include <system_error>
#include <utility>

#include "desktop/picture_scaling.h"
#include "desktop/svg_images.h"
#include "lib/main_thread.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr int background_side_limit = 2048;
constexpr std::uint64_t background_decode_bytes_limit = 0xc000000;

}  // namespace

bool same_background_request(const BackgroundRequest& a, const BackgroundRequest& b) {
    // Two requests for a missing file at one path are equal too: both have size 0 and no time.
    return a.size == b.size && a.modified == b.modified && same_path(a.path, b.path);
}

std::optional<std::filesystem::path> background_path_for(const fs::path& config_path, const Config& config) {
    if (!config.background_image) return std::nullopt;
    fs::path base = config_path.parent_path();
    if (base.empty()) base = ".";
    return base / *config.background_image;  // an absolute setting replaces the base
}

BackgroundRequest background_request_at(const fs::path& path) {
    BackgroundRequest request;
    request.path = path;
    std::error_code error;
    // The error_code overloads keep a missing file or a refused drive from throwing on the thread.
    // Anything but a regular file keeps size 0 and no time.
    const fs::file_status status = fs::status(request.path, error);
    if (!error && fs::is_regular_file(status)) {
        const auto size = fs::file_size(request.path, error);
        if (!error) request.size = size;
        const auto modified = fs::last_write_time(request.path, error);
        if (!error) request.modified = modified;
    }
    return request;
}

std::expected<QImage, std::string> read_background_picture(const fs::path& path) {
    QImageReader reader(QString::fromStdString(path.string()));
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return std::unexpected(reader.errorString().toStdString());
    // The SVG reader opens any file an image element names, a pipe or a hanging drive too: the
    // drawing is read once, checked, and drawn from what was read.
    QByteArray drawing;
    QBuffer drawn(&drawing);
    if (reader.format() == "svg") {
        QFile file(QString::fromStdString(path.string()));
        if (!file.open(QIODevice::ReadOnly)) return std::unexpected(file.errorString().toStdString());
        drawing = file.readAll();
        if (svg_names_outside_image(drawing)) return std::unexpected(std::string(svg_outside_image_refusal));
        drawn.open(QIODevice::ReadOnly);
        reader.setDevice(&drawn);
        reader.setFormat("svg");
    }
    const QSize size = reader.size();
    // Checked from the header's size before any pixel is unpacked, at 4 bytes a pixel: 8192 × 6144
    // is exactly the limit and passes, 8192 × 8192 is refused. The factors are widened first, as
    // 50000 × 50000 would overflow an int. A format that does not tell its size goes on to read().
    if (size.isValid() && std::uint64_t(size.width()) * std::uint64_t(size.height()) * 4 > background_decode_bytes_limit)
        return std::unexpected(std::string("Bild zu groß zum Entpacken"));
    QImage image = reader.read();
    if (image.isNull()) return std::unexpected(reader.errorString().toStdString());
    if (std::max(image.width(), image.height()) > background_side_limit) {
        // The longer side becomes 2048 and the other follows: 4096 × 3072 gives 2048 × 1536.
        // Smaller pictures are not enlarged.
        const QSize fitted = image.size().scaled(background_side_limit, background_side_limit, Qt::KeepAspectRatio);
        image = scaled_in_colour(std::move(image), fitted);
    }
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
}

std::shared_ptr<BackgroundPictureLoader> BackgroundPictureLoader::create(fs::path config_path, StartThread start_thread) {
    // The constructor is private, which std::make_shared could not call. The loader has to be
    // owned by a shared_ptr, or weak_from_this() in load() would give an empty pointer and each
    // result would be lost.
    return std::shared_ptr<BackgroundPictureLoader>(
        new BackgroundPictureLoader(std::move(config_path), std::move(start_thread)));
}

BackgroundPictureLoader::BackgroundPictureLoader(fs::path config_path, StartThread start_thread)
    : config_path_(std::move(config_path)), start_thread_(std::move(start_thread)) {}

void BackgroundPictureLoader::load(const Config& config) {
    std::optional<fs::path> wanted = background_path_for(config_path_, config);
    if (!wanted) {
        // Nothing was wanted before either, so no signal is sent.
        if (!wanted_) return;
        wanted_.reset();
        request_.reset();
        // A load still running for the removed picture is outdated by this; otherwise its result
        // would bring the picture back.
        ++generation_;
        Q_EMIT picture_ready(QImage());
        return;
    }
    wanted_ = *wanted;
    const std::uint64_t generation = ++generation_;
    // The file's identity is asked for on the thread too: a drive that stops answering holds
    // that thread, never the UI thread.
    std::optional<BackgroundRequest> shown;
    // Compared by path here, without touching the file; size and time are compared on the thread.
    if (request_ && same_path(request_->path, *wanted)) shown = request_;
    // Weak, so that a slow read does not keep the loader alive. It is locked on the main thread
    // only, so the thread cannot end up destroying this QObject.
    std::weak_ptr<BackgroundPictureLoader> owner = weak_from_this();
    const bool started = start_thread_("background", [owner, path = *wanted, shown, generation] {
        BackgroundRequest request = background_request_at(path);
        // An unchanged file ends the load without a result, and what is shown stays. That holds
        // for a file that failed as well: it is not decoded or logged again until it changes.
        if (shown && same_background_request(request, *shown)) return;
        auto result = read_background_picture(request.path);
        post_to_main_thread([owner, generation, request, result = std::move(result)]() mutable {
            if (auto loader = owner.lock()) loader->take_result(generation, request, std::move(result));
        });
    });
    // request_ keeps its value, so the picture shown stays and a later load() tries again.
    if (!started) log_line("Hintergrundbild nicht geladen: Thread background nicht gestartet");
}

void BackgroundPictureLoader::take_result(std::uint64_t generation, const BackgroundRequest& request,
                                          std::expected<QImage, std::string> result) {
    // With loads 5 and 6 under way, generation_ is 6: the result of 5 is dropped whether it comes
    // first or last.
    if (generation != generation_) return;
    // Noted before the error check, so that a failed file counts as shown too.
    request_ = request;
    if (!result) {
        log_line("Hintergrundbild nicht geladen ({}): {}", request.path.string(), result.error());
        Q_EMIT picture_ready(QImage());
        return;
    }
    Q_EMIT picture_ready(*result);
}

}  // namespace kvn
