/*
 * Shows one entry at a time, either through the desktop previewer behind link_ or in a built-in
 * window driven by model_. For the built-in one, show_preview resets and places the model and
 * starts the worker; receive_content takes the result, may hold it until content_delay_ runs out,
 * and apply_content copies it into the model. The counter generation_ is shared with the worker
 * and the folder walk, and results carrying an outdated number are dropped. close_preview raises
 * that counter and starts the timer that later frees the model.
 */
#include "preview/preview_control.h"

#include <QPointer>
#include <QVariantMap>

#include <cmath>
#include <ctime>
#include <limits>
#include <utility>

#include "config/config.h"
#include "entry/menu_entry.h"
#include "linux/previewer_link.h"
#include "log/log.h"
#include "preview/preview_format.h"
#include "probe/guarded_job.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "texts/ui_language.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

bool is_media_kind(PreviewKind kind) {
    return kind == PreviewKind::Audio || kind == PreviewKind::Video;
}

// A member of an archive, told from the path's text alone: the UI thread reads no metadata.
bool names_archive_member(const fs::path& path) {
    bool inside = false;
    for (const fs::path& part : path) {
        // Tested before the flag is updated, so only parts after an archive name count. With b.zip
        // accepted as an archive name, /a/b.zip itself is no member, while /a/b.zip/c is one.
        if (inside) return true;
        inside = is_zip_name(part.string());
    }
    return false;
}

// Keeps the result within 1 and the largest 32-bit value, so the worker is not asked for a zero
// size. 256 at scale 1.25 gives 320; zero, negative and NaN input all give 1.
std::uint32_t physical_length(double logical, double scale) {
    const double value = std::round(logical * scale);
    if (!(value >= 1)) return 1;
    if (value >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(value);
}

int clamp_count(std::uint64_t count) {
    return static_cast<int>(std::min<std::uint64_t>(count, std::numeric_limits<int>::max()));
}

QString modified_text(const std::optional<FileStamp>& stamp, const std::string& language) {
    if (!stamp) return {};
    std::tm local{};
    const std::time_t seconds = static_cast<std::time_t>(stamp->seconds);
    if (!::localtime_r(&seconds, &local)) return {};
    // The zone's offset is added beforehand, so the formatter receives local wall-clock time as
    // plain seconds; one hour east of UTC this adds 3600.
    return QString::fromStdString(format_date_time(stamp->seconds + local.tm_gmtoff, language));
}

int digits_of(std::size_t count) {
    int digits = 1;
    while (count >= 10) {
        count /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

// Encodes byte by byte, so a UTF-8 letter of two bytes becomes two escapes: "ä" turns into %C3%A4
// and a space into %20. A percent sign in a name is not in the kept set and becomes %25, which
// keeps it from being read as an escape.
std::string preview_file_uri(const fs::path& path) {
    static constexpr std::string_view kept = "!$&'()*+,-./:=@_~";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path.native()) {
        // Without the unsigned type, bytes from 0x80 up could be negative where char is signed,
        // and the shift below would give an index outside the digit table.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            kept.find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xF];
        }
    }
    return uri;
}

// The worker receives the same counter object that the methods here compare against. Its callbacks
// test model_ first, because release_idle_window can free the model while the worker lives on.
// Both timers fire once per start, and starting one again replaces the earlier run.
PreviewControl::PreviewControl(RunState& run, PreviewHost host, std::shared_ptr<ProbeRegistry> registry,
                               PreviewerLink* link, PreviewTimings timings, QObject* parent)
    : QObject(parent),
      run_(run),
      host_(std::move(host)),
      link_(link),
      timings_(timings),
      generation_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      worker_(generation_, std::move(registry),
              PreviewContentWorker::Sink{
                  .content = [this](std::uint64_t generation,
                                    ContentResult result) { receive_content(generation, std::move(result)); },
                  .loading_visible =
                      [this] {
                          if (model_) model_->set_show_loading_notice(true);
                      },
                  .no_access =
                      [this] {
                          if (model_) model_->set_notice_index(static_cast<int>(PreviewNotice::NoAccess));
                      },
                  .still_loading =
                      [this] { return model_ && model_->notice_index() == static_cast<int>(PreviewNotice::Loading); },
              },
              timings.content, this) {
    content_delay_.setSingleShot(true);
    release_timer_.setSingleShot(true);
    connect(&content_delay_, &QTimer::timeout, this, [this] { run_pending(); });
    connect(&release_timer_, &QTimer::timeout, this, [this] { release_idle_window(); });
}

PreviewControl::~PreviewControl() = default;

bool PreviewControl::test_mode() const {
    return run_.test_mode;
}

// The raw configuration is used only while there is no effective one; without either,
// language_code gets an empty string.
std::string PreviewControl::language() const {
    const auto& config = run_.effective_config ? run_.effective_config : run_.raw_config;
    return language_code(config ? config->language : std::string());
}

void PreviewControl::record_test(const std::string& text) {
    log_line("[test] {}", text);
    run_.recorded_actions.push_back(text);
}

bool PreviewControl::desktop_preview_active() const {
    return link_ && link_->shared().desktop_preview_active();
}

bool PreviewControl::preview_is_open() const {
    return request_.has_value() || desktop_preview_active();
}

std::optional<fs::path> PreviewControl::previewed_path() const {
    if (!request_) return std::nullopt;
    return request_->path;
}

// Closing comes before the look at the configuration, so an open preview can still be closed after
// previews were switched off. The result is false only when nothing was closed or shown.
bool PreviewControl::toggle_preview(std::size_t level, const std::optional<fs::path>& path) {
    if (desktop_preview_active() || request_) {
        close_preview();
        return true;
    }
    const auto& config = run_.effective_config ? run_.effective_config : run_.raw_config;
    if (config && config->space_preview == SpacePreview::off) return false;
    if (!path) return false;
    show_preview_for_path(level, *path);
    return true;
}

void PreviewControl::show_preview_for_path(std::size_t level, const fs::path& path) {
    const auto& config = run_.effective_config ? run_.effective_config : run_.raw_config;
    // A missing configuration counts as automatic. Members of archives skip the desktop previewer,
    // since their path names no file that a file address could point to. In test mode the wish is
    // recorded and the built-in preview is shown as well.
    const bool automatic = !config || config->space_preview == SpacePreview::automatic;
    if (automatic && !names_archive_member(path)) {
        if (test_mode()) {
            record_test("würde Vorschau zeigen: " + path.string());
        } else {
            const std::uint32_t window = host_.menu_window_id ? host_.menu_window_id() : 0;
            // The previewer takes the file, or the built-in preview shows it.
            if (window != 0 && link_ && link_->show_file(preview_file_uri(path), window)) return;
        }
    }
    show_preview(level, path);
}

void PreviewControl::follow_selection(std::size_t level, const fs::path& path) {
    // A built-in preview stays built-in while the selection moves. Only an open desktop preview
    // changes sides, when the selection reaches an archive member: it is closed first, so that the
    // two are not open together.
    if (request_) {
        show_preview(level, path);
        return;
    }
    if (!desktop_preview_active()) return;
    if (names_archive_member(path)) {
        close_preview();
        show_preview(level, path);
        return;
    }
    link_->follow_selection(preview_file_uri(path));
}

bool PreviewControl::ensure_window() {
    // Opening again before the release time has run out keeps the existing model and its
    // connections; otherwise a new model is made and connected here.
    release_timer_.stop();
    if (model_) return true;
    model_ = std::make_unique<PreviewModel>();
    connect(model_.get(), &PreviewModel::close_requested, this, [this] { close_preview(); });
    connect(model_.get(), &PreviewModel::zoom_toggle_requested, this,
            [this](double x, double y) { zoom_toggle(x, y); });
    connect(model_.get(), &PreviewModel::zoom_wheel, this,
            [this](double steps, double x, double y) { zoom_wheel(steps, x, y); });
    return true;
}

void PreviewControl::place_window(std::size_t level) {
    if (!host_.placement_input || !model_) return;
    PreviewPlacementInput input = host_.placement_input(level);
    const auto& config = run_.effective_config ? run_.effective_config : run_.raw_config;
    if (config && config->preview_size) input.preview_size = std::pair{(*config->preview_size)[0], (*config->preview_size)[1]};
    // A host that reports no usable scale gets the model's scale, so the placement does not
    // calculate with zero or less.
    if (input.scale <= 0) input.scale = model_->scale();
    // The placement is kept, because menus_changed later compares the menu edges stored in it with
    // the current ones.
    placement_ = place_preview(input);
    placed_ = true;
    model_->set_window_width(placement_.width);
    model_->set_window_height(placement_.height);
    model_->set_window_x(placement_.x);
    model_->set_window_y(placement_.y);
}

void PreviewControl::menus_changed() {
    // A window the user has moved stays where it is. Otherwise it is placed anew only if an edge
    // that its placement asked to watch has moved; a change on an unwatched side leaves it alone.
    if (moved_by_user_ || !request_ || !placed_ || !host_.placement_input) return;
    const PreviewPlacementInput now = host_.placement_input(request_->level);
    // Exact comparisons: a NaN edge counts as moved.
    const bool left_moved = !(now.menus_left == placement_.menus_left);
    const bool right_moved = !(now.menus_right == placement_.menus_right);
    if ((placement_.watch_left_edge && left_moved) || (placement_.watch_right_edge && right_moved))
        place_window(request_->level);
}

// Shared by reset_model and close_preview. It uses the model without a test, so callers must make
// sure there is one.
void PreviewControl::clear_content() {
    PreviewModel& m = *model_;
    m.set_page_zoom(0);
    m.set_picture_viewport_x(0);
    m.set_picture_viewport_y(0);
    m.set_listing({});
    m.set_facts({});
    m.set_lines({});
    m.set_text_rows({});
    m.set_view_mode(0);
    m.set_cut_line_limit(0);
    m.set_cut_size_text({});
    m.set_text_copied(false);
}

// Puts every field back that apply_content fills only under a condition; without this, a text file
// shown after an archive would keep the archive's counts. The counts that start at -1 can be told
// from a real 0, because clamp_count returns nothing negative.
void PreviewControl::reset_model(PreviewKind kind, bool media) {
    PreviewModel& m = *model_;
    m.set_kind(static_cast<int>(kind));
    m.set_notice_index(static_cast<int>(PreviewNotice::Loading));
    m.set_show_loading_notice(false);
    m.set_is_picture(false);
    m.set_picture({});
    m.set_picture_size_text({});
    m.set_picture_width(0);
    m.set_picture_height(0);
    clear_content();
    m.set_media_shown(media);
    m.set_playing(false);
    m.set_media_time_text(QStringLiteral("0:00 / 0:00"));
    m.set_kind_text({});
    m.set_size_text({});
    m.set_modified_text({});
    m.set_target_text({});
    m.set_target_is_address(false);
    m.set_target_is_shortcut(false);
    m.set_open_with_text({});
    m.set_size_pending(false);
    m.set_size_incomplete(false);
    m.set_folder_file_count(-1);
    m.set_folder_subfolder_count(0);
    m.set_entry_count(-1);
    m.set_archive_file_count(-1);
    m.set_archive_folder_count(0);
    m.set_archive_unpacked_text({});
    m.set_line_number_digits(1);
    m.set_longest_line(0);
    m.set_can_open(true);
}

void PreviewControl::show_preview(std::size_t level, const fs::path& path) {
    if (!ensure_window()) return;
    const std::optional<Request> old = std::move(request_);
    request_ = Request{level, path};
    const PreviewKind kind = preview_kind_of_extension(preview_extension(path), std::nullopt);
    const bool media = is_media_kind(kind);
    // Must be read before the timer is started again below, as it would be active every time
    // afterwards. The first entry after opening is never a quick switch. A later one is if it is
    // audio or video, or if the delay of the entry before is still running.
    quick_switch_ = old && (media || content_delay_.isActive());
    content_delay_.start(media ? timings_.media_content_delay : timings_.content_delay);
    // Drops a held result of the entry before, which the restarted timer would otherwise try to
    // apply.
    pending_ = nullptr;
    target_path_.reset();
    full_picture_requested_ = false;

    std::optional<QString> title = host_.title_for ? host_.title_for(path) : std::nullopt;
    if (!title) title = QString::fromStdString(path.filename().string());
    model_->set_entry_name(*title);
    if (host_.set_previewed_title) host_.set_previewed_title(*title);
    QString location = path.has_parent_path() ? QString::fromStdString(path.parent_path().string()) : QString();
    // The zero-width space allows a line break after each backslash, so a long location made of
    // such parts can wrap.
    location.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    model_->set_location_text(location);
    // Until the content arrives, the kind is the one guessed from the extension; apply_content
    // replaces it with the kind the worker reports.
    reset_model(kind, media);

    // Moving within a level keeps the window still; it is placed when the preview opens or the
    // level changes, and before it is shown, so that it appears in its final position.
    if (!moved_by_user_ && (!old || old->level != level)) place_window(level);
    if (!old) model_->set_shown(true);

    const double scale = model_->scale() > 0 ? model_->scale() : 1;
    // Before the window has laid out its areas, the whole window stands for them.
    const double area_width = model_->picture_area_width() > 0 ? model_->picture_area_width() : model_->window_width();
    const double area_height =
        model_->picture_area_height() > 0 ? model_->picture_area_height() : model_->window_height();
    const double text_width = model_->text_view_width() > 0 ? model_->text_view_width() : model_->window_width();
    ContentSizes sizes;
    sizes.text_area_width = physical_length(text_width, scale);
    sizes.media_width = physical_length(area_width, scale);
    sizes.media_height = physical_length(area_height, scale);
    sizes.icon_size = physical_length(256, scale);
    worker_.start(path, sizes, KnownModified{}, quick_switch_, test_mode());
}

void PreviewControl::receive_content(std::uint64_t generation, ContentResult result) {
    if (generation != generation_->load()) return;
    if (quick_switch_ && content_delay_.isActive()) {
        // A quick run over the rows shows only where it stops.
        auto parcel = std::make_shared<ContentResult>(std::move(result));
        pending_ = [this, generation, parcel] { apply_content(generation, *parcel); };
        return;
    }
    apply_content(generation, result);
}

void PreviewControl::run_pending() {
    // Emptied before the call: applying a result runs on_applied, and anything stored in pending_
    // on that way must not be wiped afterwards.
    auto action = std::move(pending_);
    pending_ = nullptr;
    if (action) action();
}

void PreviewControl::apply_content(std::uint64_t generation, const ContentResult& result) {
    // Checked again although receive_content did so already, because a held result may run after
    // the preview was closed or moved on.
    if (!model_ || !request_ || generation != generation_->load()) return;
    PreviewModel& m = *model_;
    const PreviewContent& content = result.content;
    const std::string lang = language();
    // An unpacked copy comes first, then the target of a followed link, and the entry's own path
    // last.
    target_path_ = content.unpacked_path ? *content.unpacked_path
                                         : content.followed_target ? *content.followed_target : result.path;
    m.set_notice_index(static_cast<int>(content.notice));
    m.set_kind(static_cast<int>(content.kind));
    m.set_kind_text(content.mime_description ? QString::fromStdString(*content.mime_description) : QString());
    m.set_size_text(content.size ? QString::fromStdString(format_byte_size(*content.size, lang)) : QString());
    m.set_modified_text(modified_text(content.modified, lang));
    m.set_target_text(content.link_target ? QString::fromStdString(*content.link_target) : QString());
    m.set_target_is_address(content.is_web_link);
    m.set_target_is_shortcut(content.followed_target.has_value());
    m.set_can_open(content.notice != PreviewNotice::Gone);
    if (content.kind == PreviewKind::Folder) m.set_entry_count(clamp_count(content.entry_count));
    if (content.archive.state != ArchiveState::Absent) {
        m.set_archive_file_count(clamp_count(content.archive.file_count));
        m.set_archive_folder_count(clamp_count(content.archive.folder_count));
        m.set_archive_unpacked_text(QString::fromStdString(format_byte_size(content.archive.unpacked_size, lang)));
        QVariantList rows;
        for (const ArchiveSummaryRow& row : content.archive.rows) {
            rows.push_back(QVariantMap{
                {QStringLiteral("name"), QString::fromStdString(row.name)},
                {QStringLiteral("size_text"),
                 row.is_folder ? QString() : QString::fromStdString(format_byte_size(row.size, lang))},
            });
        }
        m.set_listing(rows);
    }
    if (content.text) {
        const PreviewText& text = *content.text;
        m.set_view_mode(static_cast<int>(text.mode));
        QStringList rows;
        rows.reserve(static_cast<qsizetype>(text.text_lines.size()));
        for (const std::string& line : text.text_lines) rows.push_back(QString::fromStdString(line));
        m.set_text_rows(rows);
        m.set_line_number_digits(digits_of(text.text_lines.size()));
        m.set_longest_line(clamp_count(text.longest_line));
        // The cut notice names the full size, so it stays empty when the text is complete or the
        // size is unknown.
        if (text.head_cut && content.size) m.set_cut_size_text(QString::fromStdString(format_byte_size(*content.size, lang)));
        if (text.table_cut) m.set_cut_line_limit(static_cast<int>(preview_table_max_rows));
        QVariantList lines;
        for (const PreviewLine& line : text.rich_lines) {
            lines.push_back(QVariantMap{
                {QStringLiteral("marker"), QString::fromStdString(line.marker)},
                {QStringLiteral("text"), QString::fromStdString(line.bold ? "**" + line.text + "**" : line.text)},
                {QStringLiteral("kind"), line.kind},
                {QStringLiteral("level"), line.level},
                {QStringLiteral("gap_before"), line.gap_before},
            });
        }
        if (content.mail) {
            const MailContent& mail = *content.mail;
            // Mail fields go in after the rich lines as plain rows with the same keys; empty ones
            // are left out, so a mail without a subject starts with its sender.
            auto add = [&lines](const std::string& value) {
                if (value.empty()) return;
                lines.push_back(QVariantMap{{QStringLiteral("marker"), QString()},
                                            {QStringLiteral("text"), QString::fromStdString(value)},
                                            {QStringLiteral("kind"), 0},
                                            {QStringLiteral("level"), 0},
                                            {QStringLiteral("gap_before"), false}});
            };
            add(mail.subject);
            add(mail.from);
            add(mail.to);
            add(mail.body);
        }
        m.set_lines(lines);
    }
    if (const auto* pixels = std::get_if<PicturePixels>(&content.picture)) {
        m.set_picture(pixels->image);
        m.set_is_picture(true);
        m.set_picture_width(static_cast<int>(pixels->width));
        m.set_picture_height(static_cast<int>(pixels->height));
        m.set_picture_size_text(QStringLiteral("%1 × %2").arg(pixels->width).arg(pixels->height));
    } else if (const auto* thumbnail = std::get_if<PictureThumbnail>(&content.picture)) {
        m.set_picture(thumbnail->image);
        m.set_is_picture(true);
    }
    ++applied_results_;
    last_applied_ = result.path;
    // Only a folder outside archives and without a notice is walked. This follows the other
    // fields, so the total replaces the size text set above.
    if (content.kind == PreviewKind::Folder && !content.in_archive && content.notice == PreviewNotice::None)
        start_folder_size(result.path, generation);
    if (on_applied) on_applied(result);
}

// The size can arrive twice: after folder_size_partial_after the timer shows what has been counted
// so far, marked as incomplete, and the finished walk may still overwrite it, since
// apply_folder_size does not ask whether a size is pending.
void PreviewControl::start_folder_size(const fs::path& folder, std::uint64_t generation) {
    model_->set_size_pending(true);
    auto progress = std::make_shared<FolderSizeProgress>();
    const GenerationCheck check{generation_, generation};
    QPointer<PreviewControl> self(this);
    run_guarded_job<FolderSizeResult>(
        [folder, progress, check]() -> std::optional<FolderSizeResult> {
            return folder_size_walk(folder, *progress, check);
        },
        test_mode() ? job_wait_unlimited : job_wait_short,
        [this, generation](FolderSizeResult result) { apply_folder_size(generation, result); },
        [self, generation](FolderSizeResult result) {
            // The QPointer turns null once this object is destroyed, so a result delivered after
            // that is dropped.
            if (self) self->apply_folder_size(generation, result);
        });
    QTimer::singleShot(folder_size_partial_after, this, [this, progress, generation] {
        if (!model_ || generation != generation_->load() || !model_->size_pending()) return;
        std::optional<FolderSizeResult> counted;
        {
            // The walk holds the same progress object and may still be running, so the count is
            // copied under the lock and used outside it.
            std::lock_guard lock(progress->mutex);
            counted = progress->counted;
        }
        // With nothing counted yet, the waiting state ends without a number, rather than showing
        // zero bytes as if it were a partial result.
        if (!counted || (counted->files == 0 && counted->folders == 0)) {
            model_->set_size_pending(false);
            return;
        }
        counted->status = FolderSizeStatus::Partial;
        apply_folder_size(generation, *counted);
    });
}

void PreviewControl::apply_folder_size(std::uint64_t generation, const FolderSizeResult& result) {
    // An abandoned walk changes nothing on display, and a late result finds either no model or a
    // newer generation.
    if (!model_ || generation != generation_->load() || result.status == FolderSizeStatus::Abandoned) return;
    model_->set_size_text(QString::fromStdString(format_byte_size(result.bytes, language())));
    model_->set_folder_file_count(clamp_count(result.files));
    model_->set_folder_subfolder_count(clamp_count(result.folders));
    model_->set_size_incomplete(result.status == FolderSizeStatus::Partial);
    model_->set_size_pending(false);
}

void PreviewControl::close_preview() {
    if (desktop_preview_active()) {
        if (test_mode()) {
            record_test("würde Vorschau schließen");
        } else {
            // Records the closed serial whether or not the previewer still answers.
            link_->close();
        }
    }
    if (!request_) return;
    request_.reset();
    placement_.watch_left_edge = false;
    placement_.watch_right_edge = false;
    // Makes results still under way outdated, so they cannot fill the model after it was cleared.
    generation_->fetch_add(1);
    pending_ = nullptr;
    target_path_.reset();
    // The next preview is placed beside the menus again, even if the user had moved this one.
    moved_by_user_ = false;
    if (host_.set_previewed_title) host_.set_previewed_title({});
    if (model_) {
        model_->set_picture({});
        model_->set_shown(false);
        clear_content();
    }
    // The model outlives the closing for a while, so that quick reopening need not build it again.
    // release_idle_window checks request_ once more and keeps a model that is in use.
    release_timer_.start(timings_.release);
}

void PreviewControl::release_idle_window() {
    if (!request_) model_.reset();
}

// Hands the current view to toggle_picture_zoom and writes back what it returns; no result leaves
// the view untouched. A wish for the full picture only sets a flag, which stays set until
// show_preview clears it for the next entry.
void PreviewControl::zoom_toggle(double x, double y) {
    if (!model_) return;
    PictureView view{model_->scale(), model_->picture_width(), model_->picture_height(),
                     model_->picture_area_width(), model_->picture_area_height(), model_->page_zoom(),
                     model_->picture_viewport_x(), model_->picture_viewport_y()};
    const auto zoomed = toggle_picture_zoom(view, x, y);
    if (!zoomed) return;
    model_->set_picture_viewport_x(zoomed->offset_x);
    model_->set_picture_viewport_y(zoomed->offset_y);
    model_->set_page_zoom(zoomed->zoom);
    if (zoomed->wants_full_picture) full_picture_requested_ = true;
}

void PreviewControl::zoom_wheel(double steps, double x, double y) {
    if (!model_) return;
    PictureView view{model_->scale(), model_->picture_width(), model_->picture_height(),
                     model_->picture_area_width(), model_->picture_area_height(), model_->page_zoom(),
                     model_->picture_viewport_x(), model_->picture_viewport_y()};
    // Same exchange as in zoom_toggle, with the wheel steps added; the offsets and the zoom come
    // from one result and are stored together.
    const auto zoomed = wheel_picture_zoom(view, steps, x, y);
    if (!zoomed) return;
    model_->set_picture_viewport_x(zoomed->offset_x);
    model_->set_picture_viewport_y(zoomed->offset_y);
    model_->set_page_zoom(zoomed->zoom);
    if (zoomed->wants_full_picture) full_picture_requested_ = true;
}

}  // namespace kvn
