/*
 * Builds everything the preview shows of one path, in one pass on a worker thread.
 * build_preview_content first asks the file system for the entry and reports the answer through
 * ContentHandles, which frees the path for a queued request. It then settles the kind, since text,
 * folder, archive, PDF and picture steps all depend on it, and fills one PreviewContent field by
 * field. Between costly steps it checks whether the request is still current and, if not, returns
 * what it has so far. Notices are set in order of weight, and the picture is planned last because
 * a decoded text or an unchanged cached picture makes it needless.
 */
#include "preview_window/preview_content.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>

#include "xdg/desktop_entry.h"
#include "entry/menu_entry.h"
#include "lib/unique_fd.h"
#include "desktop/mime_data.h"
#include "probe/probe_thread.h"
#include "text/utf8.h"
#include "weblink/link_file.h"

namespace kvn {

namespace {

namespace fs = std::filesystem;

// Works on ASCII letters alone and ignores the locale, so the bytes of a multi-byte UTF-8
// character pass through unchanged.
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::optional<FileStamp> stamp_of(const struct timespec& time) {
    if (time.tv_nsec < 0 || time.tv_nsec >= 1000000000) return std::nullopt;
    return FileStamp{time.tv_sec, static_cast<std::uint32_t>(time.tv_nsec)};
}

// Whether `changed` lies less than the coarsest common clock step (FAT's two seconds) before
// `now`, or after it.
bool changed_within_step(const struct timespec& changed, const struct timespec& now) {
    constexpr time_t step_seconds = 2;
    // With now at 100.5 s the floor is 98 s: a change at 98.6 s counts as recent, one at 98.4 s
    // does not.
    const time_t floor = now.tv_sec - step_seconds;
    return changed.tv_sec > floor || (changed.tv_sec == floor && changed.tv_nsec >= now.tv_nsec);
}

std::optional<std::string> read_link_text(const fs::path& path) {
    std::array<char, 4096> buffer{};
    const ssize_t got = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (got < 0) return std::nullopt;
    // readlink writes no terminating null, so the string's length has to come from its return
    // value.
    return std::string(buffer.data(), static_cast<std::size_t>(got));
}

// Counts a folder's entries for at most two seconds and 100,000 entries; the clock is read
// only every 64 entries.
void count_folder(const fs::path& path, PreviewContent& content, bool& open_failed) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        open_failed = true;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::uint64_t count = 0;
    bool complete = false;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Clearing it before each call is what lets a null with errno 0 mean a complete count.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Tested after an entry was read, so a folder of exactly 100,000 entries still reaches its
        // end and counts as complete; one more entry stops here and leaves the count incomplete.
        if (count >= preview_folder_count_limit) break;
        if (count % 64 == 63 && std::chrono::steady_clock::now() >= deadline) break;
        ++count;
    }
    ::closedir(dir);
    content.entry_count = count;
    content.entry_count_complete = complete;
}

// A heading's text is styled on its own line, so a start that the renderer reads as a block
// (a list, a quote, a rule, a fence, a heading, a reference) gets its mark escaped.
std::string heading_markup(std::string text) {
    if (text.empty()) return text;
    const char first = text[0];
    // The end of the text counts as a blank, because a lone "-" is an empty list item just as "-
    // x" is a filled one.
    const auto blank_after = [&](std::size_t at) { return at >= text.size() || text[at] == ' ' || text[at] == '\t'; };
    const auto run_of = [&](char c) { return std::min(text.find_first_not_of(c), text.size()); };
    bool escape_first = false;
    if (first == '>' || first == '#') {
        escape_first = true;
    } else if (first == '*' || first == '-' || first == '+' || first == '_') {
        // A bullet, or a rule: three or more of one mark with nothing but spaces between.
        escape_first = (first != '_' && blank_after(1)) ||
                       (text.find_first_not_of(std::string(1, first) + " \t") == std::string::npos &&
                        std::count(text.begin(), text.end(), first) >= 3);
    } else if (first == '~' || first == '`') {
        // A backtick fence may hold no further backtick on its line, so "```cpp" is escaped while
        // "```a``` b" stays inline code. Tildes have no such exception.
        escape_first = run_of(first) >= 3 && (first == '~' || text.find('`', run_of(first)) == std::string::npos);
    } else if (first == '[') {
        // A reference definition has a colon right after the bracket: "[a]: b" is escaped, the
        // link "[a](b)" is kept.
        const std::size_t close = text.find(']');
        escape_first = close != std::string::npos && close + 1 < text.size() && text[close + 1] == ':';
    } else if (first >= '0' && first <= '9') {
        // The backslash goes before the dot or bracket, since a digit cannot be escaped: "2024.
        // Review" becomes "2024\. Review". "3.5 mm" has no blank after the dot and stays as it is,
        // as does a number of more than nine digits, which Markdown does not take for a list.
        const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
        if (digits <= 9 && digits < text.size() && (text[digits] == '.' || text[digits] == ')') && blank_after(digits + 1))
            text.insert(digits, 1, '\\');
    }
    if (escape_first) text.insert(0, 1, '\\');
    return text;
}

// Sets content.text only on success. When the head cannot be read or decoded, or Markdown yields
// no blocks, it stays absent, and the caller goes on to plan a picture for the file instead.
void fill_text(const fs::path& path, const std::string& extension, std::uint64_t file_size, PreviewContent& content) {
    const auto head = read_preview_head(path, static_cast<std::size_t>(std::min<std::uint64_t>(file_size, preview_read_limit)));
    if (!head) return;
    // Fewer bytes than the size from the earlier stat also count as cut, whether the read limit or
    // a file that shrank meanwhile is the cause.
    const bool cut = head->cut || head->bytes.size() < file_size;
    auto decoded = decode_preview_text(head->bytes, cut);
    if (!decoded) return;
    PreviewText text;
    text.head_cut = cut;
    std::vector<std::string> lines;
    bool lines_mode = true;
    if (extension == "md" || extension == "markdown") {
        const auto blocks = markdown_to_blocks(*decoded);
        if (blocks.empty()) return;
        for (const MarkdownBlock& block : blocks) {
            PreviewLine line;
            line.marker = block.prefix;
            line.text = block.kind == MarkdownBlockKind::Heading ? heading_markup(block.text) : block.text;
            line.kind = static_cast<std::int32_t>(block.kind);
            line.level = block.level;
            line.gap_before = block.gap_before;
            line.bold = block.kind == MarkdownBlockKind::Heading ||
                        (block.kind == MarkdownBlockKind::TableLine && block.level == 1);
            line.plain = block.kind == MarkdownBlockKind::CodeLine || block.kind == MarkdownBlockKind::TableLine ||
                         block.kind == MarkdownBlockKind::Rule;
            text.rich_lines.push_back(std::move(line));
        }
        text.mode = TextMode::Rich;
        lines_mode = false;
    } else if (MailContent mail; extension == "eml" && (mail = mail_preview(head->bytes)).kind != MailKind::NotMail) {
        content.mail = std::move(mail);
        text.mode = TextMode::Rich;
        lines_mode = false;
    } else if (extension == "txt" || extension == "log" || extension == "srt" || extension == "vtt" ||
               extension == "nfo") {
        lines = preview_text_lines(*decoded, preview_plain_text_columns);
        text.mode = TextMode::Plain;
    } else if (extension == "csv" || extension == "tsv") {
        PreviewTable table = preview_table(*decoded);
        lines = std::move(table.lines);
        text.table_cut = table.truncated;
        text.mode = TextMode::Table;
    } else if (extension == "json") {
        // JSON that cannot be laid out, such as a head cut in the middle, is shown as it was
        // written.
        const auto pretty = json_pretty(*decoded);
        lines = preview_text_lines(pretty ? *pretty : *decoded, preview_code_text_columns);
        text.mode = TextMode::Code;
    } else {
        lines = preview_text_lines(*decoded, preview_code_text_columns);
        text.mode = TextMode::Code;
    }
    if (lines_mode) {
        // In columns, not characters: the view's rows are as wide as this many digits, and a
        // line of wide characters must be reached to its end by scrolling sideways.
        for (const std::string& line : lines)
            text.longest_line = std::max<std::uint64_t>(text.longest_line, preview_line_columns(line));
        text.text_lines = std::move(lines);
    }
    // Moved out last, since the branches above read the decoded text. Copying therefore gives the
    // file's own text, not the reformatted JSON or the table's aligned lines.
    text.copy_text = std::move(*decoded);
    content.text = std::move(text);
}

bool is_signed_program_extension(std::string_view extension) {
    static constexpr std::array<std::string_view, 10> names = {"exe", "dll", "sys", "ocx", "cpl",
                                                               "scr", "drv", "msi", "app", "dmg"};
    return std::find(names.begin(), names.end(), extension) != names.end();
}

}  // namespace

// For example "a.tar.GZ" gives "gz", while ".bashrc" and "notes." give nothing.
std::string preview_extension(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "..") return {};
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    std::string extension = name.substr(dot + 1);
    if (!is_valid_utf8(extension)) return {};
    return lower_ascii(std::move(extension));
}

bool opens_with_default_app(std::string_view extension) { return extension != "desktop"; }

std::optional<std::string> guarded_mime_description(const fs::path& path, bool is_folder, std::string_view locale) {
    // One flag for the whole process, so a look-up that hangs on one path also holds back those
    // for other paths. The lambda owns copies of the path and locale because it may outlive this
    // call, and a string_view could dangle by then.
    static std::atomic<bool> hanging{false};
    // A local database answers in well under a millisecond; this leaves room for a loaded machine.
    return run_guarded_lookup([path, is_folder, wanted = std::string(locale)] {
        return mime_description_in(path, is_folder, wanted);
    }, hanging, std::chrono::milliseconds(500));
}

void PathRegistration::release() {
    // The guard is swapped out under the lock but destroyed after it, so its destructor does not
    // run with this mutex held. A second call finds nothing to release.
    std::optional<PathJobGuard> taken;
    {
        std::lock_guard lock(mutex);
        taken.swap(guard);
    }
}

void ContentHandles::answer() const {
    // The flag is set before the path is let go, so whoever gets the path next finds this request
    // already marked as answered.
    answered->store(true, std::memory_order_release);
    if (registration) registration->release();
}

void ContentHandles::answer_as_link(const fs::path& target) const {
    link_answered->store(true, std::memory_order_release);
    // A dead target's drive, not the link's, holds the thread.
    if (ticket) ticket->move_to(PathKey(drive_prefix(target.lexically_normal())));
}

// Up to the first stat the request counts as unanswered, so whatever might block on a dead drive
// before it would count as the path's silence. Later steps may leave fields at their defaults,
// which mean "not known".
PreviewContent build_preview_content(const fs::path& path, const ContentHandles& handles, const ContentSizes& sizes,
                                     KnownModified known_modified, bool quick_switch, std::string_view kind_locale) {
    PreviewContent content;
    const std::string extension = preview_extension(path);
    content.kind = preview_kind_of_extension(extension, std::nullopt);

    // Taken before the file is touched. A time taken after a slow read would make a change from
    // just before the read look long settled, and time_unsure would miss it.
    struct timespec read_began {};
    ::clock_gettime(CLOCK_REALTIME, &read_began);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Saved at once, because answer() and lstat below may overwrite errno.
        const int error = errno;
        // A failure is an answer too; without this call the path would stay held and the request
        // would look silent.
        handles.answer();
        struct stat own {};
        // stat follows links and lstat does not, so a link whose target fails still shows its own
        // text and date. Any failure of the target counts here, not just a missing one.
        if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
            content.link_target = read_link_text(path);
            content.modified = stamp_of(own.st_mtim);
            content.notice = PreviewNotice::TargetUnreachable;
        } else {
            content.notice = error == ENOENT ? PreviewNotice::Gone : PreviewNotice::NoAccess;
        }
        return content;
    }
    handles.answer();
    const bool is_folder = S_ISDIR(info.st_mode);
    const bool is_regular = S_ISREG(info.st_mode);
    bool readable = false;
    bool open_failed = false;
    if (is_regular) {
        // Non-blocking, so a FIFO swapped in meanwhile cannot hold the worker.
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        // The descriptor only tests whether the file may be read; the readers below are given the
        // path.
        readable = static_cast<bool>(fd);
        open_failed = !readable;
        fd.reset();
        // The file's first bytes are consulted only when the extension did not settle the kind.
        if (readable && content.kind == PreviewKind::Other) {
            const auto head = read_preview_head(path, preview_kind_head_bytes);
            content.kind = preview_kind_of_extension(
                extension, head ? std::optional<std::string_view>(head->bytes) : std::optional<std::string_view>());
        }
    } else if (is_folder) {
        content.kind = PreviewKind::Folder;
    }
    if (!handles.current()) return content;

    if (readable && content.kind == PreviewKind::Text)
        fill_text(path, extension, static_cast<std::uint64_t>(info.st_size), content);

    content.mime_description = guarded_mime_description(path, is_folder, kind_locale);
    if (!is_folder) content.size = static_cast<std::uint64_t>(info.st_size);
    content.modified = stamp_of(info.st_mtim);
    content.changed = stamp_of(info.st_ctim);
    if (readable && content.kind == PreviewKind::Text)
        content.time_unsure = changed_within_step(info.st_mtim, read_began);

    if (is_folder) count_folder(path, content, open_failed);

    bool target_gone = false;
    std::optional<std::string> target;
    struct stat own {};
    if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
        target = read_link_text(path);
    } else if (extension == "desktop") {
        if (auto entry = load_desktop_entry(path); entry && entry->link_target) target = entry->link_target->string();
    }
    if (target) {
        // A relative target counts from the folder that holds the entry, not from the process's
        // working directory: "../b" in /home/u/a is looked up as /home/u/../b.
        const fs::path parent = path.has_parent_path() ? path.parent_path() : path;
        const fs::path resolved = fs::path(*target).is_absolute() ? fs::path(*target) : parent / *target;
        struct stat target_info {};
        // Only a missing target counts as gone. One that exists but may not be looked at fails
        // with another error and gets no notice here.
        if (::stat(resolved.c_str(), &target_info) != 0 && errno == ENOENT) target_gone = true;
        content.link_target = *target;
    }

    if (readable && (extension == "url" || extension == "webloc")) {
        content.link_target = read_web_link(path);
        content.is_web_link = content.link_target.has_value();
    }
    if (readable && content.kind == PreviewKind::Archive) content.archive = archive_summary(path);

    content.is_media = readable && (content.kind == PreviewKind::Audio || content.kind == PreviewKind::Video);
    const auto file_size = static_cast<std::uint64_t>(info.st_size);
    // Folders are let in for bundles such as "x.app". A folder without an extension is not, as its
    // kind is Folder and not Program. The size limit of 268435456 bytes (256 MiB) is itself
    // allowed.
    if (((is_regular && readable) || is_folder) &&
        (is_signed_program_extension(extension) || (extension.empty() && content.kind == PreviewKind::Program)) &&
        file_size <= preview_signer_size_limit)
        content.signer_request = SignerRequest{path, content.modified, file_size};
    if (is_regular && readable &&
        (content.kind == PreviewKind::Picture || content.kind == PreviewKind::Audio ||
         content.kind == PreviewKind::Video || extension == "msi"))
        content.details_path = path;
    // Has to follow the link steps, since a symlink, launcher target or web link found there rules
    // this out. The extension may be empty and is then still set.
    if (content.kind != PreviewKind::Program && !is_folder && !content.link_target && opens_with_default_app(extension))
        content.default_app_extension = extension;

    // A missing target outranks a failed open, and both outrank the password notice below, which
    // is set only when no other is.
    if (target_gone)
        content.notice = PreviewNotice::TargetUnreachable;
    else if (open_failed)
        content.notice = PreviewNotice::NoAccess;

    if (readable && content.kind == PreviewKind::Pdf && handles.current()) {
        PdfPageOutcome pdf = request_pdf_pages(path, handles.generation, sizes.text_area_width);
        content.pdf_pages = std::move(pdf.pages);
        if (pdf.is_protected && content.notice == PreviewNotice::None) content.notice = PreviewNotice::PasswordProtected;
    }

    if (!handles.current()) return content;
    // Both times must match, so a file replaced under its old modification time is drawn again.
    // Two absent times compare equal, which lets a cached picture without a time still match.
    if (known_modified.cached && known_modified.stamp == content.modified && known_modified.changed == content.changed)
        content.unchanged = true;

    if (!content.unchanged && !content.text) {
        PictureRequest request;
        request.path = path;
        request.extension = extension;
        request.is_picture = content.kind == PreviewKind::Picture;
        request.is_folder = is_folder;
        request.readable = readable;
        request.quick_switch = quick_switch;
        request.media_width = sizes.media_width;
        request.media_height = sizes.media_height;
        request.icon_size = sizes.icon_size;
        // Copies the generation check alone, so the callback holds no reference to the handles and
        // stays valid if it outlives this call.
        request.still_current = [generation = handles.generation] { return generation.current(); };
        PicturePlan plan = plan_preview_picture(request);
        content.picture = std::move(plan.picture);
        content.picture_resolved = plan.picture_resolved;
        content.picture_job_path = std::move(plan.picture_job_path);
        content.icon_job = std::move(plan.icon_job);
        // Only decoded pixels have a size to report; for other picture sources the width, height
        // and flag stay 0.
        if (const auto* pixels = std::get_if<PicturePixels>(&content.picture)) {
            content.picture_is_pixels = 1;
            content.picture_width = pixels->width;
            content.picture_height = pixels->height;
        }
    }
    return content;
}

}  // namespace kvn
