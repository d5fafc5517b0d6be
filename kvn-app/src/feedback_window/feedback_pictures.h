#pragma once

// The pictures a feedback carries: a PNG or JPEG file checked and decoded on its own worker,
// turned upright, fitted and encoded anew as PNG or JPEG of at most 2 MiB, with a small
// preview for its tile; the list of attached pictures lives on the UI thread for the process.

#include <QImage>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kvn {

// The outcome of offering a picture (the window's attach state).
enum class AttachmentState : std::uint8_t { None = 0, Kind = 1, Full = 2, Unreadable = 3, TooBig = 4 };
std::string_view feedback_attachment_state_debug(AttachmentState state);

struct FeedbackAttachment {
    std::string bytes;  // a PNG or baseline JPEG file
    QImage preview;     // 8-bit RGBA, shorter side at most 96 pixels
};

inline constexpr std::size_t feedback_max_images = 3;
inline constexpr std::uint64_t feedback_picture_file_limit = 64ull * 1024 * 1024;
inline constexpr std::uint64_t feedback_picture_pixel_limit = 50'000'000;
inline constexpr int feedback_picture_side = 4096;
inline constexpr std::size_t feedback_picture_bytes = 2 * 1024 * 1024;
inline constexpr int feedback_jpeg_quality = 85;
inline constexpr int feedback_preview_side = 96;

using PictureResult = std::variant<FeedbackAttachment, AttachmentState>;

// Checks, decodes and encodes one picture file (the body of "feedback-image").
PictureResult encode_feedback_images(const std::filesystem::path& path);
// The picture encoded anew: a PNG (with its alpha when it has some) when that fits, else a
// JPEG laid over white, shrunk by quarters while the longer side is above 512.
std::variant<std::string, AttachmentState> encode_feedback_picture(const QImage& picture, bool source_png);
QImage make_picture_preview(const QImage& picture);

// The attached pictures of the process (UI thread only); they outlive the window.
struct FeedbackImages {
    std::vector<FeedbackAttachment> attachments;
    std::optional<std::filesystem::path> last_folder;
    unsigned pending = 0;
    // The tickets of the pictures still being read; one given up on is no longer here.
    std::vector<std::uint64_t> waiting;
    std::uint64_t last_ticket = 0;
};
FeedbackImages& feedback_images();

// How long a picture may take before the window gives up on it: a drive that stops answering
// would keep the feedback from being sent for as long as it hangs.
inline constexpr std::chrono::seconds feedback_picture_wait{30};
// A picture's read begins: it counts as pending, under the ticket returned.
std::uint64_t await_feedback_image(FeedbackImages& images);
// Its result came, or the wait was given up: false when one of them came first.
bool end_feedback_image_wait(FeedbackImages& images, std::uint64_t ticket);

// A finished picture: appended, or its failure state returned.
std::optional<AttachmentState> store_feedback_image(FeedbackImages& images, PictureResult result);

}  // namespace kvn
