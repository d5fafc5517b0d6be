#pragma once

// What the preview shows of one path, built on a worker thread: kind, size, date, notice,
// the decoded head of a text file, a folder's entry count, an archive's summary, a link's
// target, the picture or icon, and what later jobs are to fill in.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/preview_picture.h"
#include "preview/archive_summary.h"
#include "preview/generation_check.h"
#include "preview/mail_reader.h"
#include "preview/markdown.h"
#include "preview/pdf_pages.h"
#include "preview/preview_text.h"
#include "preview/signer.h"
#include "probe/guarded_job.h"
#include "probe/stuck_probes.h"

namespace kvn {

enum class PreviewNotice : std::int32_t {
    None = 0,
    Loading = 1,
    OnlineOnly = 2,
    Gone = 3,
    NoAccess = 4,
    TargetUnreachable = 5,
    FromInternet = 6,
    CodecMissing = 7,
    PasswordProtected = 8,
    PictureCodecMissing = 9,
    TargetNotResponding = 10,  // a link's target did not answer in time
};

enum class TextMode : std::uint8_t { Plain = 1, Code = 2, Table = 3, Rich = 4 };

inline constexpr std::uint64_t preview_folder_count_limit = 100000;
inline constexpr std::uint64_t preview_signer_size_limit = 268435456;
inline constexpr std::uint64_t preview_zip_member_limit = 67108864;
inline constexpr std::size_t preview_plain_text_columns = 10000;
inline constexpr std::size_t preview_code_text_columns = 2000;

// One Markdown row: its styled text stays Markdown for the window's text element, unless the
// row is plain: a code line, a table line or a rule shows its characters as they are.
struct PreviewLine {
    std::string marker;
    std::string text;
    std::int32_t kind = 0;
    std::int32_t level = 0;
    bool gap_before = false;
    bool bold = false;  // the whole row is strong (a heading, a table's header line)
    bool plain = false;
};

struct PreviewText {
    std::vector<std::string> text_lines;
    std::vector<PreviewLine> rich_lines;
    std::string copy_text;
    std::uint64_t longest_line = 0;
    bool head_cut = false;
    bool table_cut = false;
    TextMode mode = TextMode::Plain;
};

struct PreviewContent {
    PreviewKind kind = PreviewKind::Other;
    std::optional<std::uint64_t> size;
    bool entry_count_complete = false;
    std::uint64_t entry_count = 0;
    ArchiveSummary archive;
    std::optional<PreviewText> text;
    std::optional<MailContent> mail;
    std::optional<std::string> mime_description;
    std::optional<std::string> link_target;
    bool is_web_link = false;
    bool is_media = false;
    bool in_archive = false;
    bool unchanged = false;
    std::optional<std::filesystem::path> followed_target;
    std::optional<std::filesystem::path> picture_job_path;
    std::optional<std::string> default_app_extension;
    std::optional<SignerRequest> signer_request;
    std::optional<std::filesystem::path> details_path;
    std::optional<PreviewIconJob> icon_job;
    std::optional<std::filesystem::path> unpacked_path;
    PictureSource picture;
    bool picture_resolved = false;  // the picture step filled `picture`
    std::optional<FileStamp> modified;
    // The status change time: a file replaced under its old modification time still changes it.
    std::optional<FileStamp> changed;
    // A text changed too short a time before its read began: a rewrite within the same step of
    // its drive's clock (two seconds on FAT) keeps `modified`, so that time does not tell it.
    bool time_unsure = false;
    std::int32_t picture_is_pixels = 0;
    std::uint32_t picture_width = 0;
    std::uint32_t picture_height = 0;
    std::optional<PdfPages> pdf_pages;  // a document's pages, when its renderer had any
    PreviewNotice notice = PreviewNotice::None;
};

// The path table's hold on a request's path; let go once the file system answered, so a
// queued request for the path may run.
struct PathRegistration {
    std::mutex mutex;
    std::optional<PathJobGuard> guard;

    void release();
};

// The request's shared handles as the content builder sees them: whether it is still
// current, and what learns that the file system answered.
struct ContentHandles {
    GenerationCheck generation;
    std::shared_ptr<std::atomic<bool>> answered = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<PathRegistration> registration;  // released once per request; may be none
    // Set when the entry answered as a link and its target has yet to: a silence from now on
    // is the target's.
    std::shared_ptr<std::atomic<bool>> link_answered = std::make_shared<std::atomic<bool>>(false);
    // The stuck-probe count the request's thread is held under; may be none.
    std::shared_ptr<StuckProbes::Ticket> ticket;

    bool current() const { return generation.current(); }
    void answer() const;
    // The entry is a link to `target`; the request answers once the target does.
    void answer_as_link(const std::filesystem::path& target) const;
};

struct ContentSizes {
    std::uint32_t media_width = 0;
    std::uint32_t media_height = 0;
    std::uint32_t text_area_width = 0;
    std::uint32_t icon_size = 256;
};

// The modification time of a picture the window shows from its cache: absent without one;
// `stamp` absent for a cached picture without a time.
struct KnownModified {
    bool cached = false;
    std::optional<FileStamp> stamp;
    std::optional<FileStamp> changed;
};

// The lower-cased extension of the last component; empty for none, for a name whose only dot
// leads, for ".." and for an extension that is not UTF-8.
std::string preview_extension(const std::filesystem::path& path);

// Whether an entry of this extension (preview_extension) opens with the default application
// of its type: a launcher starts its own program, or opens its link, never that application.
bool opens_with_default_app(std::string_view extension);

// mime_description_in, given up after a short wait (a data folder on a drive that does not
// answer); none while an earlier look-up still hangs.
std::optional<std::string> guarded_mime_description(const std::filesystem::path& path, bool is_folder,
                                                    std::string_view locale);

// The kind is named in the language of `kind_locale` (ui_locale).
PreviewContent build_preview_content(const std::filesystem::path& path, const ContentHandles& handles,
                                     const ContentSizes& sizes, KnownModified known_modified, bool quick_switch,
                                     std::string_view kind_locale);

}  // namespace kvn
