/*
 * Turns a picture file into the bytes and preview of one feedback attachment, and keeps the books
 * on reads still under way. encode_feedback_images runs the cheap checks first (file kind,
 * signature, file size, pixel count), then decodes, fits the picture to 4096 pixels, makes the
 * preview and lets encode_feedback_picture choose PNG or JPEG. Around such a read,
 * await_feedback_image hands out a ticket, end_feedback_image_wait settles whether the result or
 * the giving up came first, and store_feedback_image takes the result in.
 */
#include "feedback_window/feedback_pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "io/whole_file.h"
#include "lib/unique_fd.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The decoder may allocate this much, in MiB.
constexpr int decoder_memory_mib = 512;

// A negative quality leaves the writer's own default in force. Nothing is returned when the writer
// fails, which the callers turn into Unreadable.
std::optional<std::string> encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Each colour channel laid over white: (c·a + (255 − a)·255 + 127) / 255.
QImage over_white(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    QImage rgb(rgba.size(), QImage::Format_RGB888);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* in = rgba.constScanLine(y);
        uchar* out = rgb.scanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            const int a = in[4 * x + 3];
            // The 127 rounds to the nearest value instead of down. Black at alpha 128 gives (0 +
            // 127·255 + 127) / 255 = 127; alpha 0 gives 255 and alpha 255 gives the colour
            // unchanged.
            for (int c = 0; c < 3; ++c) out[3 * x + c] = static_cast<uchar>((in[4 * x + c] * a + (255 - a) * 255 + 127) / 255);
        }
    }
    return rgb;
}

// Reads the fourth byte of each pixel as alpha, so the image must already be RGBA8888.
bool any_transparent(const QImage& rgba) {
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            if (row[4 * x + 3] < 255) return true;
        }
    }
    return false;
}

}  // namespace

std::string_view feedback_attachment_state_debug(AttachmentState state) {
    switch (state) {
        case AttachmentState::None: return "None";
        case AttachmentState::Kind: return "Kind";
        case AttachmentState::Full: return "Full";
        case AttachmentState::Unreadable: return "Unreadable";
        case AttachmentState::TooBig: return "TooBig";
    }
    return "None";
}

std::variant<std::string, AttachmentState> encode_feedback_picture(const QImage& picture, bool source_png) {
    if (source_png) {
        std::optional<std::string> png;
        if (picture.hasAlphaChannel()) {
            const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
            // An alpha channel that is 255 throughout carries nothing, so the PNG is then written
            // with three channels and comes out smaller.
            png = any_transparent(rgba) ? encoded(rgba, "png") : encoded(rgba.convertToFormat(QImage::Format_RGB888), "png");
        } else {
            png = encoded(picture.convertToFormat(QImage::Format_RGB888), "png");
        }
        if (!png) return AttachmentState::Unreadable;
        // A PNG above the limit is not a failure: it falls through to the JPEG path below.
        if (png->size() <= feedback_picture_bytes) return std::move(*png);
    }
    QImage rgb = picture.hasAlphaChannel() ? over_white(picture) : picture.convertToFormat(QImage::Format_RGB888);
    // Each round encodes the current size and shrinks only if that was too big. A longer side of
    // 4096 goes 3072, 2304, 1728, 1296, 972, 729, 546, 409; at 409 the size is tried a last time,
    // then the answer is TooBig, so the loop ends.
    while (true) {
        auto jpeg = encoded(rgb, "jpeg", feedback_jpeg_quality);
        if (!jpeg) return AttachmentState::Unreadable;
        if (jpeg->size() <= feedback_picture_bytes) return std::move(*jpeg);
        if (std::max(rgb.width(), rgb.height()) <= 512) return AttachmentState::TooBig;
        // Integer division would take a side of 1 to 0, and an image with an empty side cannot be
        // encoded, hence the floor of 1.
        rgb = rgb.scaled(std::max(1, rgb.width() * 3 / 4), std::max(1, rgb.height() * 3 / 4), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    }
}

// Scales by the shorter side: 4000×3000 becomes 128×96. A smaller picture keeps its size, and a
// null one never reaches the division because its shorter side is 0.
QImage make_picture_preview(const QImage& picture) {
    const int shorter = std::min(picture.width(), picture.height());
    QImage preview = picture;
    if (shorter > feedback_preview_side) {
        preview = picture.scaled(std::max(1, picture.width() * feedback_preview_side / shorter),
                                 std::max(1, picture.height() * feedback_preview_side / shorter), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    }
    return preview.convertToFormat(QImage::Format_RGBA8888);
}

PictureResult encode_feedback_images(const fs::path& path) {
    struct stat st {};
    // The kind is tested before the file is opened, since opening a FIFO or a device can block or
    // have effects of its own.
    if (::stat(path.c_str(), &st) != 0) return AttachmentState::Unreadable;
    if (!S_ISREG(st.st_mode)) return AttachmentState::Kind;
    bool png = false;
    {
        // The path may name something else by now than it did for stat; O_NONBLOCK keeps the open
        // from hanging on a FIFO without a writer.
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (!fd) return AttachmentState::Unreadable;
        unsigned char head[16] = {};
        ssize_t got = 0;
        do {
            got = ::read(fd.get(), head, sizeof head);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return AttachmentState::Unreadable;
        static constexpr unsigned char png_sign[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        // The length read is tested along with the bytes, so an empty or very short file ends as
        // Kind. The file's extension plays no part.
        png = got >= 8 && std::equal(png_sign, png_sign + 8, head);
        const bool jpeg = got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
        if (!png && !jpeg) return AttachmentState::Kind;
    }
    if (static_cast<std::uint64_t>(st.st_size) > feedback_picture_file_limit) return AttachmentState::TooBig;
    // The limit is given again because the file can have grown since stat.
    auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = feedback_picture_file_limit});
    if (!bytes) return AttachmentState::Unreadable;

    // fromRawData copies nothing: `bytes` must stay alive and unchanged until the reader is done.
    QByteArray data = QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png ? "png" : "jpeg");
    // Above this limit the read fails and the result is Unreadable. 50 million pixels at 4 bytes
    // each take about 191 MiB, so the pixel limit below is normally the one that bites first.
    reader.setAllocationLimit(decoder_memory_mib);
    // The size comes from the header, so an oversized picture is turned away before its pixels are
    // decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0) return AttachmentState::Unreadable;
    // Multiplied in 64 bits, because 65536×65536 would overflow an int.
    if (static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) >
        feedback_picture_pixel_limit) {
        return AttachmentState::TooBig;
    }
    // Upright as the camera meant it; a picture that tells no orientation stays as stored.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) return AttachmentState::Unreadable;

    // Measured on the decoded picture, not on `size`: a quarter turn by the orientation swaps
    // width and height. For 8000×6000 the factor is 0.512 and the result 4096×3072.
    const int longer = std::max(picture.width(), picture.height());
    if (longer > feedback_picture_side) {
        const double factor = std::min(static_cast<double>(feedback_picture_side) / picture.width(),
                                       static_cast<double>(feedback_picture_side) / picture.height());
        picture = picture.scaled(std::max(1, static_cast<int>(std::lround(picture.width() * factor))),
                                 std::max(1, static_cast<int>(std::lround(picture.height() * factor))),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    FeedbackAttachment attachment;
    attachment.preview = make_picture_preview(picture);
    auto file = encode_feedback_picture(picture, png);
    // When encoding fails, the preview already made is dropped with the attachment.
    if (auto* state = std::get_if<AttachmentState>(&file)) return *state;
    attachment.bytes = std::move(std::get<std::string>(file));
    return attachment;
}

// Each thread gets a list of its own, so a call from a worker would find an empty one instead of
// the UI thread's.
FeedbackImages& feedback_images() {
    thread_local FeedbackImages images;
    return images;
}

std::uint64_t await_feedback_image(FeedbackImages& images) {
    ++images.pending;
    // Counted up before use, so the first ticket is 1 and 0 is never handed out first.
    images.waiting.push_back(++images.last_ticket);
    return images.last_ticket;
}

// The first call for a ticket removes it and gets true, a later one gets false. `pending` stays as
// it is; only store_feedback_image lowers it.
bool end_feedback_image_wait(FeedbackImages& images, std::uint64_t ticket) {
    return std::erase(images.waiting, ticket) > 0;
}

std::optional<AttachmentState> store_feedback_image(FeedbackImages& images, PictureResult result) {
    // Lowered for failures as well as successes; the test keeps the unsigned count from wrapping
    // below 0.
    if (images.pending > 0) --images.pending;
    if (auto* state = std::get_if<AttachmentState>(&result)) return *state;
    images.attachments.push_back(std::move(std::get<FeedbackAttachment>(result)));
    return std::nullopt;
}

}  // namespace kvn
