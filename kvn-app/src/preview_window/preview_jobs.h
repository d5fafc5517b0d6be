#pragma once

// The preview's background jobs after the content arrived, each on a "probe" thread: the
// type icon, the picture (the file's own, else its thumbnail, else the icon), the picture at
// a higher resolution, the size of a folder (walked for at most two seconds and 100,000
// entries, with its progress readable meanwhile) and the details of a media file.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "preview/generation_check.h"
#include "preview_window/preview_pictures.h"
#include "preview/preview_text.h"
#include "preview/signer.h"

namespace kvn {

struct PictureJobRequest {
    std::filesystem::path entry_path;
    std::uint32_t media_width = 0;
    std::uint32_t media_height = 0;
    std::optional<FileStamp> modified;
    std::optional<FileStamp> changed;
    std::filesystem::path picture_path;
    std::string extension;  // of the picture path, lower case
    PreviewKind kind = PreviewKind::Other;
    GenerationCheck generation;
    std::optional<PreviewIconJob> icon;  // the fallback when the file shows no picture
    std::uint32_t icon_size = 0;
};

struct PictureJobResult {
    std::filesystem::path entry_path;
    ShownPicture picture;  // own set for the file's picture, not for the icon fallback
    bool icon_fallback = false;
    std::uint32_t media_width = 0;
    std::uint32_t media_height = 0;
    std::optional<FileStamp> modified;
    std::optional<FileStamp> changed;
    std::chrono::steady_clock::time_point started;
};

// The file's own picture (a picture too large to decode gets none), else the desktop's
// thumbnail, else the icon fallback; a request gone stale stops after the decoder.
PictureJobResult picture_job_main(const PictureJobRequest& request);

// The picture decoded into a box of width × height; none when it cannot be decoded or the
// request went stale.
std::optional<QImage> full_picture_job_main(const std::filesystem::path& path, const GenerationCheck& generation,
                                            std::uint32_t width, std::uint32_t height);

struct DetailsAnswer {
    std::vector<PreviewFact> facts;
    std::optional<FileStamp> captured;  // when the picture was taken
};

// This system reads no details of media files: the answer is empty.
DetailsAnswer details_job_main(const std::filesystem::path& path);

inline constexpr std::uint32_t captured_fact_key = 11;

// A time as the preview shows it: in the local time zone at that instant, in the language's
// order; empty when the C library cannot place it.
std::string local_date_time_text(std::int64_t seconds, const std::string& language);

// The shown facts with the answer's after them (a capture time as its own fact), in key
// order; rows of equal key keep their order, the shown ones first.
std::vector<PreviewFact> facts_with_details(std::vector<PreviewFact> shown, DetailsAnswer answer,
                                            const std::string& language);

enum class FolderSizeStatus : std::uint8_t { Complete = 0, Partial = 1, Abandoned = 2 };

struct FolderSizeResult {
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
    std::uint64_t bytes = 0;
    FolderSizeStatus status = FolderSizeStatus::Complete;
};

// Shared between the walk and the UI thread's 2.5 s look at it.
struct FolderSizeProgress {
    std::mutex mutex;
    std::optional<FolderSizeResult> counted;  // none until the walk first reports
};

inline constexpr std::uint64_t folder_size_entry_limit = 100000;
inline constexpr std::chrono::milliseconds folder_size_time_limit{2000};
inline constexpr std::chrono::milliseconds folder_size_partial_after{2500};

FolderSizeResult folder_size_walk(const std::filesystem::path& folder, FolderSizeProgress& progress,
                                  const GenerationCheck& generation,
                                  std::chrono::milliseconds time_limit = folder_size_time_limit);

}  // namespace kvn
