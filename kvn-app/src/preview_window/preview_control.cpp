/*
 * Shows the selected menu entry in a preview, either by handing its file to the desktop's
 * previewer or in a window of its own that draws from a PreviewModel. For its own window,
 * show_preview launches a read on the worker, and the answer comes back through content_arrived to
 * apply_content, which fills the model and starts the slower jobs for folder size, signer, default
 * app, details, pictures and icons. Results carry the generation they were started for and are
 * dropped once generation_ has moved on. An engaged request_ means that the own preview is open;
 * the model and the window outlive it until the release timer runs out. The model has to exist
 * before the helpers that fill it run, which ensure_window sees to.
 */
#include "preview_window/preview_control.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>
#include <QVariantMap>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "config/config.h"
#include "entry/menu_entry.h"
#include "dbus/previewer_link.h"
#include "levels/entry_rows.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timing.h"
#include "preview_window/mail_rows.h"
#include "preview/preview_format.h"
#include "preview_window/preview_picture_source.h"
#include "preview_window/preview_rows.h"
#include "probe/guarded_job.h"
#include "run/own_config_save.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "texts/text_catalogue.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Moves a long text out of the result, so that its many rows are not destroyed by the caller.
// Plain and rich lines count together towards the limit, and a shorter text goes with the result
// as usual. The text is left moved-from, so this comes after the last use of the result.
void free_text_lines(ContentResult& result) {
    if (!result.content.text) return;
    PreviewText& text = *result.content.text;
    if (text.text_lines.size() + text.rich_lines.size() >= preview_rows_freed_apart)
        free_apart("text-release", std::move(text));
}

bool is_media_kind(PreviewKind kind) {
    return kind == PreviewKind::Audio || kind == PreviewKind::Video;
}

// A member of an archive, told from the path's text alone: the UI thread reads no metadata.
bool names_archive_member(const fs::path& path) {
    // The flag is looked at before it is set, so a zip name counts once another part follows it.
    // For /a/b.zip/c.txt the flag is set at b.zip and c.txt returns true; /a/b.zip alone ends the
    // loop and gives false. A real folder with such a name counts as an archive too, as nothing is
    // looked up on disk.
    bool inside = false;
    for (const fs::path& part : path) {
        if (inside) return true;
        inside = is_zip_name(part.string());
    }
    return false;
}

// Logical to device pixels, rounded and kept within 1 and the largest 32-bit value: 333 at scale
// 1.5 is 499.5 and gives 500. The first test is written negated so that a NaN also ends at 1, and
// the second keeps the cast in range, which would otherwise be undefined.
std::uint32_t physical_length(double logical, double scale) {
    const double value = std::round(logical * scale);
    if (!(value >= 1)) return 1;
    if (value >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(value);
}

// The model's counts are ints in which -1 stands for no count, so a huge number is held at the
// largest int instead of wrapping into the negatives.
int clamp_count(std::uint64_t count) {
    return static_cast<int>(std::min<std::uint64_t>(count, std::numeric_limits<int>::max()));
}

QString modified_text(const std::optional<FileStamp>& stamp, const std::string& language) {
    if (!stamp) return {};
    return QString::fromStdString(local_date_time_text(stamp->seconds, language));
}

// The model holds the facts as variant maps. fact_rows reads them back and fact_list writes them
// again, so that the signer and the details can be merged into the rows already shown. Both must
// use the same two keys: a missing one would read as key 0 and an empty text without any error.
std::vector<PreviewFact> fact_rows(const QVariantList& rows) {
    std::vector<PreviewFact> facts;
    facts.reserve(static_cast<std::size_t>(rows.size()));
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        facts.push_back(PreviewFact{map.value(QStringLiteral("key")).toUInt(), map.value(QStringLiteral("text")).toString().toStdString()});
    }
    return facts;
}

QVariantList fact_list(const std::vector<PreviewFact>& facts) {
    QVariantList rows;
    for (const PreviewFact& fact : facts)
        rows.push_back(QVariantMap{{QStringLiteral("key"), static_cast<int>(fact.key)},
                                   {QStringLiteral("text"), QString::fromStdString(fact.text)}});
    return rows;
}

// The window's labels of a mail's fields, in the language it shows.
MailLabels mail_labels() {
    // The language's enumerator value is used directly as its index into the catalogue, so the two
    // orders have to stay the same.
    const auto language = static_cast<std::size_t>(ui_context().language());
    const auto label = [&](TextId id) { return std::string(catalogue_text(language, id)); };
    // The labels are filled in by position: a new or moved field of MailLabels needs the same
    // change here, or a label ends up at the wrong field. All of them are strings, so the compiler
    // would not notice.
    return MailLabels{label(txt::mail_from), label(txt::mail_to),          label(txt::mail_cc),
                      label(txt::mail_date), label(txt::mail_attachments), label(txt::fact_subject)};
}

// The open trace of a preview and the trace of a picture shown after a quick run over rows.
constexpr StepKind open_trace = StepKind::preview;
// Its steps are marked in order: 0 when the held content is let through, 1 when the picture job
// started, 2 when its result is back, 3 when the picture is set and 4 at the next drawn frame.
constexpr StepKind switch_trace = StepKind::idle_repaint;
// A signer that is not cached yet is asked for after this pause, and then just when the same
// content is still current. Entries passed more quickly than that start no check.
constexpr std::chrono::milliseconds signer_check_delay{300};
// Upper limit for the pixel count of a picture decoded for the zoom; request_full_picture scales
// larger ones down to it.
constexpr double full_picture_pixels = 32000000;

// What the information rows and the open button tell of a content.
struct ContentFields {
    // The default values are what show_preview puts up for an entry whose content is not in yet:
    // no texts, no counts and an open button that works.
    QString kind_text;
    QString size_text;
    QString modified_text;
    QString target_text;
    bool target_is_address = false;
    bool target_is_shortcut = false;
    QString open_with_text;
    // -1 is "not known"; 0 is a real count, that of an empty folder. A count that was broken off
    // keeps the -1.
    int entry_count = -1;
    int archive_file_count = -1;
    // Set together with archive_file_count, whose -1 tells that there are no totals, so this one
    // needs no such mark.
    int archive_folder_count = 0;
    QString archive_unpacked_text;
    bool can_open = true;
};

// Writes every field, also the empty ones, so that nothing of the previous entry stays beside the
// new one. A field added to ContentFields has to be added here as well.
void show_fields(PreviewModel& m, const ContentFields& fields) {
    m.set_kind_text(fields.kind_text);
    m.set_size_text(fields.size_text);
    m.set_modified_text(fields.modified_text);
    m.set_entry_count(fields.entry_count);
    m.set_target_text(fields.target_text);
    m.set_target_is_address(fields.target_is_address);
    m.set_target_is_shortcut(fields.target_is_shortcut);
    m.set_open_with_text(fields.open_with_text);
    m.set_archive_file_count(fields.archive_file_count);
    m.set_archive_folder_count(fields.archive_folder_count);
    m.set_archive_unpacked_text(fields.archive_unpacked_text);
    m.set_can_open(fields.can_open);
}

// Width of the line number column: 0 to 9 give 1, and 1000 is divided three times and gives 4.
// Starting at 1 keeps room for one digit in an empty text.
int digits_of(std::size_t count) {
    int digits = 1;
    while (count >= 10) {
        count /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

// Starts the link's listener ahead of the first preview, but only where the desktop's previewer
// may be used at all. Without any config the setting counts as automatic, as it does in
// show_preview_for_path.
void prepare_desktop_previewer(const RunState& run, PreviewerLink& link) {
    const auto& config = run.effective_config ? run.effective_config : run.raw_config;
    if (run.test_mode || (config && config->space_preview != SpacePreview::automatic)) return;
    link.listener_once();
}

// Builds a file URI byte by byte: letters, digits and the kept signs go through, everything else
// becomes % and two hex digits. A space gives %20, and an "ä" in UTF-8 gives %C3%A4. The percent
// sign is not among the kept ones, so a name that contains "%20" becomes "%2520" and is not read
// as a space.
std::string preview_file_uri(const fs::path& path) {
    static constexpr std::string_view kept = "!$&'()*+,-./:=@_~";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path.native()) {
        // Plain char may be signed. Without the cast a byte from 0x80 up could be negative, and
        // its shifted value would index outside the hex digits.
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

// Sets up timers and connections but no model and no window: those are made at the first preview.
// worker_ shares generation_, which therefore has to be declared before it in the class.
PreviewControl::PreviewControl(RunState& run, PreviewHost& host, std::shared_ptr<ProbeRegistry> registry,
                               PreviewerLink* link, PreviewTimings timings, QObject* parent)
    : QObject(parent),
      run_(run),
      host_(host),
      link_(link),
      timings_(timings),
      generation_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      worker_(generation_, std::move(registry), *this, timings.content, this) {
    content_delay_.setSingleShot(true);
    show_window_.setSingleShot(true);
    release_timer_.setSingleShot(true);
    media_tick_.setInterval(250);
    system_drag_settle_.setSingleShot(true);
    // Every move or resize reported during a drag by the window system starts this time anew, so
    // the drag counts as over after 400 ms of stillness.
    system_drag_settle_.setInterval(400);
    connect(&content_delay_, &QTimer::timeout, this, [this] { run_pending(); });
    connect(&show_window_, &QTimer::timeout, this, [this] {
        const TimedStep step = open_timed_step();
        show_window();
    });
    connect(&release_timer_, &QTimer::timeout, this, [this] { release_idle_window(); });
    connect(&system_drag_settle_, &QTimer::timeout, this, [this] {
        const TimedStep step = open_timed_step();
        // A pause with the button still held ends nothing: the window system goes on with the
        // drag, and the size reached at the release is the one to keep.
        if (drag_ && drag_->by_window_system && window_ && window_->pointer_button_down()) {
            system_drag_settle_.start();
            return;
        }
        finish_drag();
    });
    connect(&ui_context(), &UiContext::language_changed, this, [this] { read_in_new_language(); });
    if (link_) {
        // The link calls this with the serial of a show that the previewer turned down. The work
        // goes through post_to with a QPointer as its owner instead of being done inside the hook.
        link_->shared().set_refusal_hook([owner = QPointer<QObject>(this), this](std::uint64_t seq) {
            post_to(owner, [this, seq] { desktop_show_refused(seq); });
        });
    }
}

// The hook holds a bare this, so it is taken back before the object goes. The link is not owned
// here and has to outlive this object, since it is used once more at this point.
PreviewControl::~PreviewControl() {
    if (link_) link_->shared().set_refusal_hook({});
}

// This and the next two methods put up a notice while the content is still out. apply_content
// later writes the content's own notice over theirs.
void PreviewControl::loading_visible() {
    if (model_) model_->set_show_loading_notice(true);
}

void PreviewControl::no_access() {
    if (model_) model_->set_notice_index(static_cast<int>(PreviewNotice::NoAccess));
}

void PreviewControl::target_silent() {
    if (model_) model_->set_notice_index(static_cast<int>(PreviewNotice::TargetNotResponding));
}

// reset_model sets the Loading notice and apply_content replaces it. Reading an entry again does
// not reset the model, so once a first content is in this stays false during later reads.
bool PreviewControl::still_loading() const {
    return model_ && model_->notice_index() == static_cast<int>(PreviewNotice::Loading);
}

bool PreviewControl::test_mode() const {
    return run_.test_mode;
}

// The effective config goes before the raw one, and null means that neither is there. The pointer
// is borrowed from the run state and may dangle once the config is replaced, as remember_size
// does, so callers use it at once and do not keep it.
const Config* PreviewControl::config() const {
    const auto& config = run_.effective_config ? run_.effective_config : run_.raw_config;
    return config.get();
}

std::string PreviewControl::language() const {
    const Config* c = config();
    return shown_language(c ? c->language : std::string());
}

// Test mode records here what would have reached outside the program, such as playing a file or
// writing the config, in place of doing it.
void PreviewControl::record_test(const std::string& text) {
    log_line("[test] {}", text);
    run_.recorded_actions.push_back(text);
}

// The test a late result has to pass before it touches the model. The generation tells whether the
// result belongs to the content shown, and the model has to be checked too, since
// release_idle_window may have dropped it.
bool PreviewControl::current(std::uint64_t generation) const {
    return model_ && generation == generation_->load();
}

// In test mode a job's own limit is replaced by the unlimited wait, so that its outcome does not
// depend on how quickly the job runs.
std::chrono::nanoseconds PreviewControl::job_wait(std::chrono::nanoseconds wait) const {
    return test_mode() ? job_wait_unlimited : wait;
}

// The state is kept here as well as in the model, because a model made later takes it over in
// ensure_window.
void PreviewControl::set_inactive(bool inactive) {
    inactive_ = inactive;
    if (model_) model_->set_dimmed(inactive);
}

void PreviewControl::apply_look(const Config& config) {
    if (window_) window_->apply_look(config);
}

void PreviewControl::page(int pages) {
    if (model_ && request_) Q_EMIT model_->scroll_pages_requested(pages);
}

bool PreviewControl::desktop_preview_active() const {
    return link_ && link_->shared().desktop_preview_active();
}

// Covers both ways of showing a preview. previewed_path below knows just the built-in one; the
// entry given to the desktop's previewer is kept in desktop_shown_.
bool PreviewControl::preview_is_open() const {
    return request_.has_value() || desktop_preview_active();
}

std::optional<fs::path> PreviewControl::previewed_path() const {
    if (!request_) return std::nullopt;
    return request_->path;
}

// Returns whether the request was taken: true for closing and for opening, false when previews are
// off or no entry is selected. Closing is tried before the setting is read, so a preview still
// open can be closed after previews were switched off.
bool PreviewControl::toggle_preview(std::size_t level, const std::optional<fs::path>& path) {
    if (desktop_preview_active() || request_) {
        close_preview();
        return true;
    }
    const Config* c = config();
    if (c && c->space_preview == SpacePreview::off) return false;
    if (!path) return false;
    show_preview_for_path(level, *path);
    return true;
}

// In automatic mode the desktop's previewer is tried first. The built-in preview takes over when
// there is no menu window to name, no link, or the link does not take the file. An archive member
// goes straight to the built-in one, as it has no file of its own that a URI could name. Test mode
// records the attempt and then opens the built-in preview.
void PreviewControl::show_preview_for_path(std::size_t level, const fs::path& path) {
    // Taken before the desktop's previewer is tried, so that the opening trace includes the time
    // this attempt costs.
    const auto asked = std::chrono::steady_clock::now();
    const Config* c = config();
    const bool automatic = !c || c->space_preview == SpacePreview::automatic;
    if (automatic && !names_archive_member(path)) {
        if (test_mode()) {
            record_test("würde Vorschau zeigen: " + path.string());
        } else {
            const std::uint32_t window = host_.menu_window_id();
            // The previewer takes the file, or the built-in preview shows it.
            if (window != 0 && link_ && link_->show_file(preview_file_uri(path), window)) {
                // The serial is kept with the entry, so that a refusal that arrives later can be
                // matched to this very show and the entry opened in the built-in preview.
                desktop_shown_ = DesktopShown{link_->shared().previewer_shown_seq.load(), level, path};
                return;
            }
        }
    }
    // Changing the entry of an open preview is no opening and starts no opening trace.
    if ((!c || c->log_timing) && !request_) start_trace(open_trace, asked);
    show_preview(level, path);
}

void PreviewControl::follow_selection(std::size_t level, const fs::path& path) {
    if (request_) {
        // Each typed letter selects its first hit again: the entry shown stays as it is.
        if (request_->level == level && request_->path == path) return;
        show_preview(level, path);
        return;
    }
    if (!desktop_preview_active()) return;
    // The desktop's previewer cannot follow into an archive. It is closed first, or two previews
    // would stand side by side, and the built-in one goes on from there.
    if (names_archive_member(path)) {
        close_preview();
        show_preview(level, path);
        return;
    }
    // The remembered entry moves along just when the link took the new file. A refusal that comes
    // later then opens the entry selected now and not the one the preview began with.
    if (link_->follow_selection(preview_file_uri(path)) && desktop_shown_) {
        desktop_shown_->level = level;
        desktop_shown_->path = path;
    }
}

// A refusal is passed over when nothing is handed over any more, when it belongs to another show,
// or when the built-in preview is open already. close_preview empties desktop_shown_, so a refusal
// that comes after closing does not bring the preview back.
void PreviewControl::desktop_show_refused(std::uint64_t seq) {
    const TimedStep step = open_timed_step();
    if (!desktop_shown_ || desktop_shown_->seq != seq || request_) return;
    const DesktopShown refused = std::move(*desktop_shown_);
    desktop_shown_.reset();
    show_preview(refused.level, refused.path);
}

// Reads the entry once more after it was reported gone. show_preview makes a new Request, so the
// mark has to be set afterwards; it stops further reports of the same loss from starting read
// after read. The second check is there because the preview may have been closed in between.
void PreviewControl::entry_gone(const fs::path& path) {
    if (!request_ || request_->path != path || request_->read_as_gone) return;
    show_preview(request_->level, path);
    if (request_) request_->read_as_gone = true;
}

// Decides from a fresh listing whether the entry shown has to be read again. The order of the
// tests matters: an entry shown as gone is opened anew whatever its time, a folder is judged by
// its listing, and file times are compared just when no content is on its way.
void PreviewControl::entry_listed(const fs::path& path, FileTime modified) {
    if (!request_ || request_->path != path) return;
    // Back after it was shown or read again as gone (an undo, a move, a new file of its name):
    // the time it comes with may be its old one.
    if (!shown_modified_ &&
        (request_->read_as_gone || (model_ && model_->notice_index() == static_cast<int>(PreviewNotice::Gone)))) {
        show_preview(request_->level, path);
        return;
    }
    // A folder's time in its parent's listing stays as it was while its own entries change.
    if (folder_listing_changed(path)) {
        read_again(path);
        return;
    }
    // A listing without a time proves no change, so it starts no read.
    if (!modified.known()) return;
    // The content being read may be older than this listing: its time tells once it is in.
    if (content_coming_) {
        // A later listing replaces the one noted here, so the newest time is the one compared once
        // the content is in.
        listed_while_coming_ = modified;
        return;
    }
    if (!shown_modified_) return;
    // An equal time normally means the same content. When the content marked its time as unsure,
    // equality proves nothing and the file is read again.
    if (*shown_modified_ == FileStamp{modified.seconds, modified.nanos} && !shown_time_unsure_) return;
    // A file playing is not started again.
    if (model_->media_shown()) return;
    read_again(path);
}

// Reads the same entry anew without resetting the model, so the old content stays on show until
// the new one is in. reading_again_ makes apply_content keep the reader's place in the text, and
// with wait off the UI thread does not stand still for it.
void PreviewControl::read_again(const fs::path& path) {
    // Without a shown time entry_listed has nothing to compare, so further listings do not start
    // this read once more.
    shown_modified_.reset();
    reading_again_ = true;
    ContentStart content = launch_content(path, false);
    content.launch.wait = false;
    finish_content(std::move(content));
}

// Compares the host's mark for the folder's listing with the last one and stores the new one right
// away, so one change is reported once: stored 7 and now 8 gives true, the next 8 gives false.
// When either is missing the answer is false, and the next known mark is just a new starting
// point.
bool PreviewControl::folder_listing_changed(const fs::path& path) {
    if (!shown_folder_) return false;
    const std::optional<std::uint64_t> now = host_.folder_listing(path);
    const std::optional<std::uint64_t> before = std::exchange(shown_folder_listing_, now);
    return now && before && *now != *before;
}

void PreviewControl::read_in_new_language() {
    // The kind, sizes and dates are written in the language the content was read in.
    if (!request_ || !model_ || model_->media_shown()) return;
    // The text keeps its place as in read_again. The entry's shown time stays as well, since the
    // file itself has not changed.
    reading_again_ = true;
    ContentStart content = launch_content(request_->path, false);
    content.launch.wait = false;
    finish_content(std::move(content));
}

// Makes the model at once and the window later. Stopping the release timer comes first: it may
// still run from the last closing and would take the model away under the new request. A model and
// window from that time are used again as they are.
bool PreviewControl::ensure_window() {
    release_timer_.stop();
    if (model_) return true;
    model_ = std::make_unique<PreviewModel>();
    // The menus may have become inactive before there was a model to tell.
    model_->set_dimmed(inactive_);
    connect_model();
    // Without a window system (a program without a GUI) the preview lives in its model only.
    // The window is made over several turns: in one, its markup held the UI thread 25-40 ms.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The content's sizes follow the scale before the window can tell its own.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) model_->set_scale(screen->devicePixelRatio());
        window_build_ = start_preview_window(*model_, *this, [this](Result<std::unique_ptr<PreviewWindow>> built) {
            const TimedStep step = open_timed_step();
            window_built(std::move(built));
        });
    }
    return true;
}

// Takes over the finished window and catches up on what was asked for while there was none: its
// look, its place and being shown. A failed build closes the preview, since its request could not
// be seen.
void PreviewControl::window_built(Result<std::unique_ptr<PreviewWindow>> built) {
    retire_build(window_build_);
    if (!built) {
        log_line("Vorschau: {}", built.error());
        if (request_) close_preview();
        return;
    }
    window_ = std::move(*built);
    if (const Config* c = config()) window_->apply_look(*c);
    if (placed_) window_->move_to(placement_.x, placement_.y);
    // Its map was asked for while it was made.
    if (request_ && !show_window_.isActive()) show_window();
}

// Ties the window's signals to this object. The connections end with the model that sends them, so
// release_idle_window can drop the model without undoing them.
void PreviewControl::connect_model() {
    PreviewModel* m = model_.get();
    connect(m, &PreviewModel::close_requested, this, [this] {
        const TimedStep step = open_timed_step();
        close_preview();
    });
    connect(m, &PreviewModel::open_requested, this, [this] { open_previewed(); });
    connect(m, &PreviewModel::copy_text_requested, this, [this] { copy_text_to_clipboard(); });
    connect(m, &PreviewModel::zoom_toggle_requested, this, [this](double x, double y) { zoom_toggle(x, y); });
    connect(m, &PreviewModel::zoom_wheel, this, [this](double steps, double x, double y) { zoom_wheel(steps, x, y); });
    connect(m, &PreviewModel::drag_started, this, [this](int zone, double x, double y) { drag_started(zone, x, y); });
    connect(m, &PreviewModel::drag_moved, this, [this](double x, double y) { drag_moved(x, y); });
    connect(m, &PreviewModel::drag_ended, this, [this] { drag_ended(); });
    connect(m, &PreviewModel::play_toggled, this, [this, m] {
        if (model_.get() == m) m->set_playing(!m->playing());
    });
    // The volume is kept here and not just in the model, which is cleared away after a while;
    // apply_content gives it to the next media file.
    connect(m, qOverload<double>(&PreviewModel::volume_changed), this, [this](double volume) { preview_volume_ = volume; });
    // The page view's layout and the picture area's place have no answer: no page source
    // answers pages, and nothing is laid over the picture area. A seek has none either.
}

// Works out size and place from the menus at this level. The result goes to the model even without
// a window, because content_sizes needs the width and height, and window_built moves the window
// there later. It is also kept in placement_, against which menus_changed compares.
void PreviewControl::place_window(std::size_t level) {
    if (!model_) return;
    PreviewPlacementInput input = host_.placement_input(level);
    const Config* c = config();
    // A size the user dragged before goes ahead of the host's.
    if (c && c->preview_size) input.preview_size = std::pair{(*c->preview_size)[0], (*c->preview_size)[1]};
    if (input.scale <= 0) input.scale = model_->scale();
    placement_ = place_preview(input);
    placed_ = true;
    model_->set_window_width(placement_.width);
    model_->set_window_height(placement_.height);
    model_->set_window_x(placement_.x);
    model_->set_window_y(placement_.y);
    if (!window_) return;
    window_->resize_to(placement_.width, placement_.height);
    window_->move_to(placement_.x, placement_.y);
}

// Follows the menus when the edge the window was placed by has moved. If placement_ watches the
// right edge alone, a change of menus_right from 800 to 950 places the window again, while a
// change of menus_left does not. A window the user has moved is left where it is.
void PreviewControl::menus_changed() {
    if (moved_by_user_ || !request_ || !placed_) return;
    const PreviewPlacementInput now = host_.placement_input(request_->level);
    // Exact comparisons: a NaN edge counts as moved.
    const bool left_moved = !(now.menus_left == placement_.menus_left);
    const bool right_moved = !(now.menus_right == placement_.menus_right);
    if ((placement_.watch_left_edge && left_moved) || (placement_.watch_right_edge && right_moved))
        place_window(request_->level);
}

void PreviewControl::clear_content() {
    clear_rows();
    reset_text_view();
}

// Zoom and offsets go back to 0 with the rows, or the next picture would open enlarged at the
// place where the last one was left.
void PreviewControl::clear_rows() {
    PreviewModel& m = *model_;
    m.set_page_zoom(0);
    m.set_picture_viewport_x(0);
    m.set_picture_viewport_y(0);
    m.set_listing({});
    m.set_facts({});
    clear_text_rows();
}

// The copy text goes together with the rows, so that the copy button cannot give out the text of
// an entry no longer shown. The flag tells the model that the same entry is being read again.
void PreviewControl::clear_text_rows(bool read_again) {
    PreviewModel& m = *model_;
    m.set_line_rows({}, read_again);
    m.set_text_row_list({}, read_again);
    m.set_cut_line_limit(0);
    m.set_cut_size_text({});
    m.set_text_copied(false);
    copy_text_.clear();
}

// Kept apart from clear_rows so that show_preview can leave it out when the new content has
// already set these values.
void PreviewControl::reset_text_view() {
    PreviewModel& m = *model_;
    m.set_view_mode(0);
    m.set_line_number_digits(1);
    m.set_longest_line(0);
}

// Brings the model to the state of an entry that is still loading. Name, location, information
// fields and text view are left to show_preview, which sets them at other moments.
void PreviewControl::reset_model(PreviewKind kind, bool media) {
    PreviewModel& m = *model_;
    m.set_kind(static_cast<int>(kind));
    // The last content's loading time may have passed: its flag goes first, or the loading
    // notice's row is made here and dropped at the next line.
    m.set_show_loading_notice(false);
    m.set_notice_index(static_cast<int>(PreviewNotice::Loading));
    m.set_is_picture(false);
    m.set_picture({});
    show_pixel_size(std::nullopt);
    clear_rows();
    m.set_media_shown(media);
    m.set_playing(false);
    m.set_media_position(0);
    m.set_media_duration(0);
    m.set_media_time_text(QStringLiteral("0:00 / 0:00"));
    m.set_size_pending(false);
    m.set_size_incomplete(false);
    m.set_folder_file_count(-1);
    m.set_folder_subfolder_count(0);
}

// Opens the preview or switches it to another entry. The order is placing the window, launching
// the read, clearing the model and then finishing the read: the read needs the window's size, and
// the clearing would wipe out a content that was applied before it.
void PreviewControl::show_preview(std::size_t level, const fs::path& path) {
    if (!ensure_window()) return;
    mark_trace(open_trace, 0);
    // The former request tells an opening from a switch for the rest of the method, and its level
    // tells whether the window has to be placed again.
    const std::optional<Request> old = std::move(request_);
    request_ = Request{level, path};
    shown_modified_.reset();
    shown_folder_ = false;
    shown_folder_listing_.reset();
    reading_again_ = false;
    // A folder's name says nothing of its kind; its row does, while its drive may not answer.
    const PreviewKind kind = host_.row_is_folder(level, path)
                                 ? PreviewKind::Folder
                                 : preview_kind_of_extension(preview_extension(path), std::nullopt);
    const bool media = is_media_kind(kind);
    // Quick means that another entry was shown and either this one is media or the delay begun by
    // the last entry still runs. The timer has to be asked before the next line starts it again,
    // or it would be active for each switch.
    quick_switch_ = old && (media || content_delay_.isActive());
    content_delay_.start(media ? timings_.media_content_delay : timings_.content_delay);
    const Config* c = config();
    if (quick_switch_ && (!c || c->log_timing))
        start_trace(switch_trace);
    else
        drop_trace(switch_trace);
    // A content held back for the previous entry must not come up under the new one.
    pending_.reset();
    media_tick_.stop();
    target_path_.reset();
    full_picture_requested_ = false;
    requested_content_size_.reset();

    // The content's sizes come from the window's size and look, so they go first; the worker
    // then reads while the model is cleared.
    if (!moved_by_user_ && (!old || old->level != level)) place_window(level);
    // A window kept from an earlier preview gets the present look at each opening; one still being
    // made gets it in window_built.
    if (!old && window_ && config()) window_->apply_look(*config());
    ContentStart content = launch_content(path, quick_switch_);

    std::optional<QString> title = host_.title_for(level, path);
    if (!title) title = QString::fromStdString(path.filename().string());
    // The header and the window's title hold one line, as the row does: a line break in the
    // name would cut them there.
    title = entry_row_text(std::move(*title));
    model_->set_entry_name(*title);
    host_.set_previewed_title(*title);
    QString location = path.has_parent_path() ? QString::fromStdString(path.parent_path().string()) : QString();
    // A zero-width space after each backslash lets a long location wrap there, since it otherwise
    // offers no place for a break.
    location.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    model_->set_location_text(location);
    reset_model(kind, media);
    // On a quick run over the rows the row's icon stands in until the content comes.
    if (quick_switch_) model_->set_picture(host_.cached_icon(level, path));

    if (!old) {
        mark_trace(open_trace, 1);
        model_->set_shown(true);
        if (window_ || window_build_) {
            // The window maps once the content is in or the worker's wait is over, so a quick
            // content is in its first frame; the UI thread does not wait for the worker.
            content.launch.wait = false;
            // What is left of the worker's wait: with a wait of 100 ms of which 30 have passed,
            // the window is shown in 70. Rounding up keeps the timer from running out before the
            // wait does, and a wait already over gives a negative rest, which becomes 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                timings_.content.wait - (std::chrono::steady_clock::now() - content.launch.launched));
            show_window_.start(std::max(left, std::chrono::milliseconds(0)));
        }
        // From here the window is asked for.
        mark_trace(open_trace, 2);
    }
    // apply_content counts this up, so an unchanged number after finish_content tells that no
    // content came in during the call.
    const std::uint64_t applied = applied_results_;
    finish_content(std::move(content));
    // Every change of the text view's mode and lengths reaches each of its rows, and a changed
    // field makes or drops its row: a content that comes in this turn sets each once, without
    // the defaults between.
    if (applied_results_ == applied) {
        show_fields(*model_, {});
        reset_text_view();
    }
}

// Runs when the timer started by show_preview ends. If the window is still being made then,
// nothing happens here and window_built shows it later. A window that cannot be shown closes the
// preview.
void PreviewControl::show_window() {
    if (!request_ || !window_) return;
    if (auto shown = window_->show(); !shown) {
        log_line("Vorschau konnte nicht angezeigt werden: {}", shown.error());
        close_preview();
    }
}

// Sizes for the worker in device pixels. The areas have no size before the first layout, so the
// window's own size stands in for them. An area of 640 by 480 at scale 2 gives 1280 by 960 and an
// icon of 512.
ContentSizes PreviewControl::content_sizes() const {
    const double scale = model_->scale() > 0 ? model_->scale() : 1;
    const double area_width = model_->picture_area_width() > 0 ? model_->picture_area_width() : model_->window_width();
    const double area_height =
        model_->picture_area_height() > 0 ? model_->picture_area_height() : model_->window_height();
    const double text_width = model_->text_view_width() > 0 ? model_->text_view_width() : model_->window_width();
    ContentSizes sizes;
    sizes.text_area_width = physical_length(text_width, scale);
    sizes.media_width = physical_length(area_width, scale);
    sizes.media_height = physical_length(area_height, scale);
    sizes.icon_size = physical_length(256, scale);
    return sizes;
}

void PreviewControl::start_content(const fs::path& path, bool quick_switch) {
    finish_content(launch_content(path, quick_switch));
}

// Starts a read and notes what is known beforehand. A picture kept for this path and this area
// size goes along as its two stamps, so that the worker can answer that it is unchanged. Starting
// is apart from finish_content so that show_preview can clear the model while the worker is
// reading.
PreviewControl::ContentStart PreviewControl::launch_content(const fs::path& path, bool quick_switch) {
    const ContentSizes sizes = content_sizes();
    KnownModified known;
    ContentStart start;
    if (const CachedPreviewPicture* kept = pictures_.find(path, sizes.media_width, sizes.media_height)) {
        known.cached = true;
        known.stamp = kept->modified;
        known.changed = kept->changed;
        // Copied, so that the start does not depend on a pointer into the cache.
        start.kept = *kept;
    }
    start.launch = worker_.launch(path, sizes, known, quick_switch, test_mode(), language());
    // Refused without a thread: no content comes.
    content_coming_ = !start.launch.refused || start.launch.slot;
    // A time noted during an earlier read must not be compared with this one's content.
    listed_while_coming_.reset();
    return start;
}

// The kept picture goes up before the worker's answer is taken, so it is seen at once. If the
// content then comes back as unchanged, apply_content leaves this picture standing.
void PreviewControl::finish_content(ContentStart start) {
    if (start.kept) {
        model_->set_picture(start.kept->image);
        model_->set_is_picture(true);
        show_pixel_size(start.kept->pixel_size, !start.kept->drawn_to_fit);
    }
    worker_.finish(std::move(start.launch));
}

// Takes the worker's answer in one of three ways: an outdated one is dropped, one that comes
// during a quick run is held in pending_, any other is applied at once. After a quick run the
// delay may end before the answer is in; the timer is then no longer active and the answer is not
// held.
void PreviewControl::content_arrived(std::uint64_t generation, ContentResult result) {
    if (generation != generation_->load()) {
        free_text_lines(result);
        return;
    }
    if (quick_switch_ && content_delay_.isActive()) {
        // A quick run over the rows shows only where it stops.
        pending_ = PendingContent{generation, std::move(result)};
        return;
    }
    apply_content(generation, result);
    free_text_lines(result);
}

// Called when the delay ends, whether or not a content is waiting. The content is taken out of
// pending_ first, so it cannot be applied a second time, and apply_content checks its generation
// once more.
void PreviewControl::run_pending() {
    std::optional<PendingContent> pending = std::exchange(pending_, std::nullopt);
    if (!pending) return;
    mark_trace(switch_trace, 0);
    const TimedStep step = open_timed_step();
    apply_content(pending->generation, pending->result);
    free_text_lines(pending->result);
}

// The text names the picture's own size also when it cannot be zoomed. A picture of 4000 by 3000
// drawn to fit shows "4000 × 3000", while width and height in the model stay 0, and with 0
// request_full_picture does nothing.
void PreviewControl::show_pixel_size(const std::optional<PixelSize>& size, bool zoomable) {
    PreviewModel& m = *model_;
    m.set_picture_size_text(size ? QStringLiteral("%1 × %2").arg(size->first).arg(size->second) : QString());
    // The zoom reads these: a picture drawn to fit has no pixels of its own to zoom into.
    m.set_picture_width(size && zoomable ? clamp_count(size->first) : 0);
    m.set_picture_height(size && zoomable ? clamp_count(size->second) : 0);
}

void PreviewControl::show_picture(const fs::path& path, std::uint32_t media_width, std::uint32_t media_height,
                                  const std::optional<FileStamp>& modified, const std::optional<FileStamp>& changed,
                                  const ShownPicture& picture, bool own, bool remember) {
    const QImage image = shown_picture_image(picture);
    model_->set_is_picture(own);
    model_->set_picture(image);
    show_pixel_size(picture.pixel_size, !picture.drawn_to_fit);
    if (remember)
        pictures_.remember(CachedPreviewPicture{path, modified, media_width, media_height, image, picture.pixel_size,
                                                picture.drawn_to_fit, changed});
}

// Puts a finished read into the model and starts the jobs that add to it. The result is not const
// because rows and copy text are moved out of it instead of being copied. All the jobs started
// here get this generation, so their answers fall away together when the entry changes.
void PreviewControl::apply_content(std::uint64_t generation, ContentResult& result) {
    if (!model_ || !request_ || generation != generation_->load()) return;
    mark_trace(open_trace, 3);
    PreviewModel& m = *model_;
    const PreviewContent& content = result.content;
    const std::string lang = language();
    // The file that playing, folder size and the full picture work on: the target of a shortcut,
    // else the unpacked copy of an archive member, else the entry itself.
    target_path_ = content.followed_target ? *content.followed_target
                   : content.unpacked_path ? *content.unpacked_path
                                           : result.path;
    m.set_kind(static_cast<int>(content.kind));
    shown_modified_ = content.modified;
    shown_time_unsure_ = content.time_unsure;
    content_coming_ = false;
    if (const std::optional<FileTime> listed = std::exchange(listed_while_coming_, std::nullopt)) {
        // Looked at after this content is in, from a turn of its own: a read it starts may
        // answer at once.
        QTimer::singleShot(0, this, [this, path = result.path, listed = *listed, generation] {
            if (generation == generation_->load()) entry_listed(path, listed);
        });
    }
    // A folder reached through a shortcut is left out: the listing asked for is that of the
    // entry's own path, not of the target.
    shown_folder_ = content.kind == PreviewKind::Folder && !content.followed_target;
    shown_folder_listing_ = shown_folder_ ? host_.folder_listing(result.path) : std::nullopt;
    // Taken and cleared in one step, so the place in the text is kept for this one content and not
    // for the next.
    const bool again = std::exchange(reading_again_, false);
    ContentFields fields;
    if (content.mime_description) fields.kind_text = QString::fromStdString(*content.mime_description);
    if (content.size) fields.size_text = QString::fromStdString(format_byte_size(*content.size, lang));
    fields.modified_text = modified_text(content.modified, lang);
    if (content.entry_count_complete) fields.entry_count = clamp_count(content.entry_count);
    if (content.link_target) fields.target_text = QString::fromStdString(*content.link_target);
    // A web address stays exactly as it was read; other targets get places to wrap after their
    // backslashes, as the location does.
    if (!content.is_web_link) fields.target_text.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    fields.target_is_address = content.is_web_link;
    fields.target_is_shortcut = content.followed_target.has_value();
    // Totals are shown for an archive that was read to its end. Otherwise its number of entries is
    // all that is given.
    if (content.archive.state == ArchiveState::Complete) {
        fields.archive_file_count = clamp_count(content.archive.file_count);
        fields.archive_folder_count = clamp_count(content.archive.folder_count);
        fields.archive_unpacked_text = QString::fromStdString(format_byte_size(content.archive.unpacked_size, lang));
    } else if (content.archive.state != ArchiveState::Absent) {
        fields.entry_count = clamp_count(content.archive.entry_count);
    }
    // Two levels: the outer one tells whether the extension was looked up before, the inner one
    // whether an app was found. A known "no app" therefore shows an empty text and starts no
    // further lookup.
    const auto known_app =
        content.default_app_extension ? default_apps_.find(*content.default_app_extension) : std::nullopt;
    if (known_app) fields.open_with_text = QString::fromStdString(known_app->value_or(std::string()));
    fields.can_open = content.notice != PreviewNotice::Gone;
    show_fields(m, fields);
    if (content.archive.state != ArchiveState::Absent) {
        // The worker's rows are moved in once, when made in the language shown.
        std::vector<QVariantList> rows;
        // The worker made its rows in the language of its start. When the language has changed
        // since, or the number of rows does not fit, they are made here again.
        if (result.listing && result.listing->language == lang) rows = std::exchange(result.listing->rows, {});
        if (rows.size() != content.archive.rows.size()) rows = preview_listing_rows(content.archive.rows, lang);
        m.set_listing_rows(std::move(rows));
    }
    // Emptied before the signer and the details are started. Both add to the facts in the model,
    // and a cached signer does so within this call, so clearing later would remove it.
    m.set_facts({});
    if (content.signer_request) apply_signer(generation, *content.signer_request);
    if (content.default_app_extension && !known_app) start_default_app(generation, *content.default_app_extension);
    if (content.details_path) start_details(generation, *content.details_path);
    m.set_notice_index(static_cast<int>(content.notice));
    // Sent before the rows are exchanged, as the place has to be noted while the old text still
    // stands. Its counterpart text_place_restored follows once the new rows are in.
    if (again) Q_EMIT m.text_place_kept();
    if (content.text) {
        const PreviewText& text = *content.text;
        // The worker's rows are moved in once; a result applied again makes its own.
        ShownTextRows made;
        if (result.text_rows) made = std::exchange(*result.text_rows, {});
        if (made.text_rows.size() != text.text_lines.size()) made.text_rows = preview_text_rows(text.text_lines);
        if (made.lines.size() != text.rich_lines.size()) made.lines = preview_line_rows(text.rich_lines);
        // A file read again may have shrunk under the limit.
        m.set_cut_size_text(text.head_cut ? m.size_text() : QString());
        m.set_line_number_digits(digits_of(text.text_lines.size()));
        m.set_longest_line(clamp_count(text.longest_line));
        // The rows' delegates are made once, already in the view's mode.
        m.set_cut_line_limit(text.table_cut ? static_cast<int>(preview_table_max_rows) : 0);
        m.set_view_mode(static_cast<int>(text.mode));
        m.set_text_row_list(std::move(made.text_rows), again);
        copy_text_ = std::move(result.content.text->copy_text);
        // A mail is shown as laid-out fields and text: its rows and copy text take the place of
        // those made from the file's plain text. The date stays empty unless the mail has one that
        // could be read, told by its kind and a value of at least 0.
        if (content.mail && content.mail->kind != MailKind::NotMail) {
            const MailContent& mail = *content.mail;
            const std::string date = mail.kind == MailKind::Dated && mail.date >= 0 ? local_date_time_text(mail.date, lang)
                                                                                      : std::string();
            MailRows mail_layout = mail_rows(mail, mail_labels(), date);
            made.lines = preview_line_rows(mail_layout.lines);
            copy_text_ = std::move(mail_layout.copy_text);
        }
        m.set_line_rows(std::move(made.lines), again);
        // A new entry's text starts at its top left, not where the last one was scrolled to.
        if (again)
            Q_EMIT m.text_place_restored();
        else
            Q_EMIT m.scroll_pages_requested(-2);
    } else {
        // A file read again may have been a text: its lines would still be read out.
        if (again) clear_text_rows(true);
        reset_text_view();
        // Emptied, it keeps the place the user read at for the text it may be written with.
        if (again) Q_EMIT m.text_place_restored();
    }
    m.set_media_shown(content.is_media);
    if (content.is_media) {
        m.set_volume(preview_volume_);
        start_media_playback(*target_path_, generation);
    }
    // A picture made for the media area's size is made again when the window is resized.
    if ((content.picture_job_path || content.picture_resolved || content.unchanged) && !content.is_media)
        requested_content_size_ = std::pair{result.media_width, result.media_height};
    else
        requested_content_size_.reset();
    // Counted from the disk, so folders inside an archive are left out, as are folders that carry
    // a notice.
    if (content.kind == PreviewKind::Folder && content.notice == PreviewNotice::None && !content.in_archive)
        start_folder_size(*target_path_, generation);

    // A file read again under a zoom: a picture of its own pixels asked for before belongs to
    // the content read before.
    if (m.page_zoom() > 0) full_picture_requested_ = false;
    // The window already shows this very picture from its cache.
    if (!content.unchanged) {
        // With an icon still to come and no picture in the result, what is shown stays until the
        // icon is ready, so the area does not go empty in between. Without an icon to come, the
        // empty picture is set and clears the area.
        const bool icon_later = content.icon_job.has_value();
        if (!result.picture.empty() || !icon_later)
            show_picture(result.path, result.media_width, result.media_height, content.modified, content.changed,
                         result.picture, content.picture_resolved,
                         content.picture_resolved && !content.picture_job_path);
        // The fitted picture would stand blown up under the zoom.
        if (m.page_zoom() > 0 && content.picture_resolved && !content.picture_job_path) request_full_picture();
        const std::uint32_t icon_size = physical_length(256, m.scale() > 0 ? m.scale() : 1);
        // The picture job takes the icon along to fall back on, so a separate icon job starts just
        // when there is no picture to make.
        if (content.picture_job_path) {
            PictureJobRequest request;
            request.entry_path = result.path;
            request.media_width = result.media_width;
            request.media_height = result.media_height;
            request.modified = content.modified;
            request.changed = content.changed;
            request.picture_path = *content.picture_job_path;
            request.extension = preview_extension(*content.picture_job_path);
            request.kind = content.kind;
            if (content.icon_job) request.icon = *content.icon_job;
            request.icon_size = icon_size;
            start_picture_job(generation, std::move(request));
        } else if (content.icon_job) {
            start_icon_job(generation, *content.icon_job, icon_size);
        }
    }
    // The content is in: the window maps in the next turn.
    if (show_window_.isActive()) show_window_.start(0);
    // show_preview compares this number to learn whether a content was applied during its own
    // call.
    ++applied_results_;
    last_applied_ = result.path;
    mark_trace(open_trace, 4);
    // Sent last, when the model and the fields kept here agree. Listeners may find rows and copy
    // text already moved out of the result.
    Q_EMIT content_applied(result);
}

// Counts the folder in a job while the UI goes on. The first handler takes a result that comes
// within the short wait, the second one that comes later, when this object may be gone, hence the
// QPointer. The other jobs below are built the same way. The progress is shared, so the timer can
// show a part of the count while the walk is still running.
void PreviewControl::start_folder_size(const fs::path& folder, std::uint64_t generation) {
    model_->set_size_pending(true);
    auto progress = std::make_shared<FolderSizeProgress>();
    const GenerationCheck check{generation_, generation};
    QPointer<PreviewControl> self(this);
    run_guarded_job<FolderSizeResult>(
        [folder, progress, check]() -> std::optional<FolderSizeResult> {
            return folder_size_walk(folder, *progress, check);
        },
        job_wait(job_wait_short), [this, generation](FolderSizeResult result) { apply_folder_size(generation, result); },
        [self, generation](FolderSizeResult result) {
            if (self) self->apply_folder_size(generation, result);
        });
    QTimer::singleShot(folder_size_partial_after, this, [this, progress, generation] {
        const TimedStep step = open_timed_step();
        if (!current(generation) || !model_->size_pending()) return;
        std::optional<FolderSizeResult> counted;
        {
            // The lock is held just for the copy, so the walk is not stopped while the model is
            // updated.
            std::lock_guard lock(progress->mutex);
            counted = progress->counted;
        }
        // Nothing counted by now is not shown as 0 bytes, which would look like an empty folder.
        // The waiting sign goes, and a result that comes later is still applied.
        if (!counted || (counted->files == 0 && counted->folders == 0)) {
            model_->set_size_pending(false);
            return;
        }
        counted->status = FolderSizeStatus::Partial;
        apply_folder_size(generation, *counted);
    });
}

// May run twice for one folder, first with the partial count and then with the full one, which
// overwrites the numbers and takes the "incomplete" mark away. An abandoned walk has no count
// worth showing.
void PreviewControl::apply_folder_size(std::uint64_t generation, const FolderSizeResult& result) {
    if (!current(generation) || result.status == FolderSizeStatus::Abandoned) return;
    model_->set_size_text(QString::fromStdString(format_byte_size(result.bytes, language())));
    model_->set_folder_file_count(clamp_count(result.files));
    model_->set_folder_subfolder_count(clamp_count(result.folders));
    model_->set_size_incomplete(result.status == FolderSizeStatus::Partial);
    model_->set_size_pending(false);
}

// A known signer is added at once. An unknown one is checked after the pause, with the generation
// tested both before the check starts and again when its answer is added.
void PreviewControl::apply_signer(std::uint64_t generation, const SignerRequest& request) {
    if (const auto known = SignerWorker::shared()->cached(request)) {
        add_signer_fact(generation, *known);
        return;
    }
    QTimer::singleShot(signer_check_delay, this, [this, generation, request] {
        const TimedStep step = open_timed_step();
        if (!current(generation)) return;
        QPointer<QObject> owner(this);
        start_signer_check(request, GenerationCheck{generation_, generation},
                           test_mode() ? std::chrono::milliseconds(-1) : std::chrono::milliseconds(0),
                           [this, owner, ui = thread(), generation](SignerAnswer answer) {
                               // At once within the wait; later from the probe thread.
                               if (QThread::currentThread() == ui) {
                                   add_signer_fact(generation, answer);
                                   return;
                               }
                               post_to(owner, [this, generation, answer] { add_signer_fact(generation, answer); });
                           });
    });
}

// Adds to the facts the model holds at this moment, because the details may have come before or
// may still come. Without a changed list from facts_with_signer the rows stay as they are.
void PreviewControl::add_signer_fact(std::uint64_t generation, const SignerAnswer& answer) {
    if (!current(generation)) return;
    if (auto facts = facts_with_signer(fact_rows(model_->facts()), answer)) model_->set_facts(fact_list(*facts));
}

// The answer is not tested with current() here: apply_default_app_name gets the cache and both
// generations, and the text is set just when it returns one. The late handler checks self before
// it calls apply, which holds a bare this.
void PreviewControl::start_default_app(std::uint64_t generation, const std::string& extension) {
    QPointer<PreviewControl> self(this);
    auto apply = [this, generation](DefaultAppResult result) {
        if (auto text = apply_default_app_name(default_apps_, model_ != nullptr, generation, generation_->load(),
                                               std::move(result)))
            model_->set_open_with_text(QString::fromStdString(*text));
    };
    run_guarded_job<DefaultAppResult>([extension]() -> std::optional<DefaultAppResult> {
        return default_app_name_job(extension);
    },
                                      job_wait(job_wait_none), apply, [self, apply](DefaultAppResult result) mutable {
                                          if (self) apply(std::move(result));
                                      });
}

void PreviewControl::start_details(std::uint64_t generation, const fs::path& path) {
    QPointer<PreviewControl> self(this);
    run_guarded_job<DetailsAnswer>([path]() -> std::optional<DetailsAnswer> { return details_job_main(path); },
                                   job_wait(job_wait_none),
                                   [this, generation](DetailsAnswer answer) { apply_facts(generation, std::move(answer)); },
                                   [self, generation](DetailsAnswer answer) {
                                       if (self) self->apply_facts(generation, std::move(answer));
                                   });
}

// Merges the details into the facts already shown, so a signer added earlier is handed on to
// facts_with_details and not simply overwritten.
void PreviewControl::apply_facts(std::uint64_t generation, DetailsAnswer answer) {
    if (!current(generation)) return;
    model_->set_facts(fact_list(facts_with_details(fact_rows(model_->facts()), std::move(answer), language())));
}

// The check goes into the request before the request is moved into the job; after that move it
// must not be used here.
void PreviewControl::start_picture_job(std::uint64_t generation, PictureJobRequest request) {
    if (!current(generation)) return;
    request.generation = GenerationCheck{generation_, generation};
    QPointer<PreviewControl> self(this);
    run_guarded_job<PictureJobResult>(
        [request = std::move(request)]() -> std::optional<PictureJobResult> { return picture_job_main(request); },
        job_wait(job_wait_none), [this, generation](PictureJobResult result) { apply_picture(generation, result); },
        [self, generation](PictureJobResult result) {
            if (self) self->apply_picture(generation, result);
        });
}

// An icon that stands in for a picture that could not be made is shown without zoom and is not put
// in the cache. A real picture is remembered for its size. An empty result that is no fallback
// leaves the area unchanged.
void PreviewControl::apply_picture(std::uint64_t generation, const PictureJobResult& result) {
    if (!current(generation)) return;
    mark_trace(switch_trace, 1, result.started);
    mark_trace(switch_trace, 2);
    if (result.icon_fallback) {
        model_->set_picture(shown_picture_image(result.picture));
        if (result.picture.pixel_size) show_pixel_size(result.picture.pixel_size, false);
    } else if (!result.picture.empty()) {
        show_picture(result.entry_path, result.media_width, result.media_height, result.modified, result.changed,
                     result.picture, true, true);
        // The user may have zoomed in while the fitted picture was being made, so the one with its
        // own pixels is asked for right away.
        if (model_->page_zoom() > 0) request_full_picture();
    }
    mark_trace(switch_trace, 3);
}

void PreviewControl::start_icon_job(std::uint64_t generation, const PreviewIconJob& icon, std::uint32_t size) {
    QPointer<PreviewControl> self(this);
    run_guarded_job<ShownPicture>([icon, size]() -> std::optional<ShownPicture> {
        return prepare_icon_picture(icon.path, icon.is_folder, size);
    },
                                  job_wait(job_wait_none),
                                  [this, generation](ShownPicture picture) { apply_icon(generation, picture); },
                                  [self, generation](ShownPicture picture) {
                                      if (self) self->apply_icon(generation, picture);
                                  });
}

// Exchanges the image alone; the size text and the picture flag stay as apply_content left them.
void PreviewControl::apply_icon(std::uint64_t generation, const ShownPicture& icon) {
    if (!current(generation)) return;
    model_->set_picture(shown_picture_image(icon));
}

void PreviewControl::start_media_playback(const fs::path& path, std::uint64_t generation) {
    if (!current(generation)) return;
    if (test_mode()) {
        record_test("würde abspielen: " + path.string());
        return;
    }
    media_tick_.start();
}

// Decodes the picture in more pixels for the zoom, once per content. The mark is set before the
// size is tested, so a picture without pixels of its own is not tried again at the next zoom step.
void PreviewControl::request_full_picture() {
    const TimedStep step = open_timed_step();
    if (!model_ || !target_path_ || full_picture_requested_) return;
    full_picture_requested_ = true;
    const double width = model_->picture_width();
    const double height = model_->picture_height();
    if (width < 1 || height < 1) return;
    // Scales both sides so that their product keeps to the limit, and never up. A picture of 8000
    // by 6000 has 48 million pixels, k is the root of 32/48 or about 0.816, and the box becomes
    // 6532 by 4899.
    const double k = std::min(std::sqrt(full_picture_pixels / (width * height)), 1.0);
    const auto side = [](double value) {
        return static_cast<std::uint32_t>(std::clamp(std::round(value), 0.0, 4294967295.0));
    };
    const std::uint32_t box_width = side(width * k);
    const std::uint32_t box_height = side(height * k);
    // The picture shown is already as wide as the decode would make it. One of 1200 by 800 that
    // stands in its full size needs no second decode.
    if (static_cast<std::uint32_t>(std::max(model_->picture().width(), 0)) >= box_width) return;
    const std::uint64_t generation = generation_->load();
    const GenerationCheck check{generation_, generation};
    QPointer<PreviewControl> self(this);
    run_guarded_job<QImage>(
        [path = *target_path_, check, box_width, box_height]() -> std::optional<QImage> {
            // Its decoder threads would hold the cores the frames of the zoomed picture draw on.
            lower_current_thread_priority(5);
            return full_picture_job_main(path, check, box_width, box_height);
        },
        // A decode past the fitted size never ends within the short wait: the fitted picture
        // stands at the new size until the full one comes.
        job_wait(job_wait_none), [this, generation](QImage image) { apply_full_picture(generation, image); },
        [self, generation](QImage image) {
            if (self) self->apply_full_picture(generation, image);
        });
}

// A failed decode leaves the fitted picture under the zoom.
void PreviewControl::apply_full_picture(std::uint64_t generation, const QImage& image) {
    if (!current(generation) || image.isNull()) return;
    // A picture of its own pixels is not made again for a new window size: that would put a
    // fitted one under the zoom.
    requested_content_size_.reset();
    model_->set_picture(image);
}

// Ends whichever preview is open. The desktop's part comes first, since it has no request_ and the
// method would return before reaching it. Resetting request_ ahead of the rest makes events that
// the closing sets off find the preview closed.
void PreviewControl::close_preview() {
    desktop_shown_.reset();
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
    content_coming_ = false;
    listed_while_coming_.reset();
    drop_trace(open_trace);
    drop_trace(switch_trace);
    placement_.watch_left_edge = false;
    placement_.watch_right_edge = false;
    // Outdates every job still running, so their answers are dropped although the model lives on
    // for a while.
    generation_->fetch_add(1);
    show_window_.stop();
    pending_.reset();
    media_tick_.stop();
    // The app names and pictures are kept for one opening, so the next one sees changes made in
    // between.
    default_apps_.clear();
    pictures_.clear();
    target_path_.reset();
    // The next preview is placed beside the menus again, even if the user moved this one.
    moved_by_user_ = false;
    drag_.reset();
    system_drag_settle_.stop();
    pending_position_.reset();
    requested_content_size_.reset();
    reload_after_frame_ = false;
    host_.set_previewed_title({});
    if (model_) {
        model_->set_picture({});
        model_->set_shown(false);
        if (window_) window_->hide();
        clear_content();
    }
    forget_preview_pictures();
    // Model and window are kept for this time, so opening again soon does not have to build them
    // anew.
    release_timer_.start(timings_.release);
}

// The build and the window both use the model, so they go before it.
void PreviewControl::release_idle_window() {
    if (request_) return;
    window_build_.reset();
    window_.reset();
    model_.reset();
}

// Without a GUI application there is no clipboard to write to, yet the model is marked as copied
// either way. clear_text_rows takes the mark back.
void PreviewControl::copy_text_to_clipboard() {
    if (!model_) return;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(QString::fromStdString(copy_text_));
    model_->set_text_copied(true);
}

void PreviewControl::open_previewed() {
    const TimedStep step = open_timed_step();
    if (!request_) return;
    // A copy, because close_preview resets request_ before the entry is opened.
    const Request shown = *request_;
    close_preview();
    host_.open_entry(shown.level, shown.path);
}

// Begins a move or a resize from the given zone. The window system is asked to do it; if it takes
// over, drag_moved does nothing and the end is found by the settle timer. Otherwise the drag is
// worked out here from the start values noted in drag_.
void PreviewControl::drag_started(int zone, double x, double y) {
    const TimedStep step = open_timed_step();
    if (!model_ || !window_ || !request_) return;
    const double scale = window_->scale();
    drag_ = start_preview_drag(zone, drag_pointer(x, y), window_->position().value_or(std::pair{0.0, 0.0}),
                               model_->window_width(), model_->window_height(), scale);
    // Under Wayland only the compositor can move a window; under X11 it does it just as well.
    if (window_->start_system_drag(zone)) {
        drag_->by_window_system = true;
        system_drag_settle_.start();
    }
}

// Our own drag, one step per pointer move. A step may give a new place, a new size, or a place to
// be taken later. From the first move on, the window no longer follows the menus.
void PreviewControl::drag_moved(double x, double y) {
    if (!drag_ || drag_->by_window_system || !model_ || !window_) return;
    const TimedStep step = open_timed_step();
    const PreviewDragStep moved = preview_drag_step(*drag_, drag_pointer(x, y),
                                                    window_->position().value_or(std::pair{0.0, 0.0}), window_->scale());
    if (moved.move_to) {
        moved_by_user_ = true;
        model_->set_window_x(moved.move_to->first);
        model_->set_window_y(moved.move_to->second);
        window_->move_to(moved.move_to->first, moved.move_to->second);
    }
    if (moved.size) {
        model_->set_window_width(moved.size->first);
        model_->set_window_height(moved.size->second);
    }
    // Not applied here: the next reported resize or move, or the next drawn frame, applies it.
    if (moved.pending_position) pending_position_ = moved.pending_position;
}

// The pointer in screen coordinates. Those within the window would shift with the window while it
// is dragged. When the window knows no screen point for the event, the point is worked out from
// the window's position and scale. The callers have checked window_.
std::pair<double, double> PreviewControl::drag_pointer(double x, double y) const {
    if (const auto seen = window_->event_screen_point(x, y)) return *seen;
    return offset_preview_position(window_->position().value_or(std::pair{0.0, 0.0}), x, y, window_->scale());
}

void PreviewControl::drag_ended() {
    if (!drag_) return;
    const TimedStep step = open_timed_step();
    // The window system may still be moving the window: the end comes when it keeps still.
    if (drag_->by_window_system) {
        system_drag_settle_.start();
        return;
    }
    finish_drag();
}

// Follows a move or resize of the native window. Each report during a drag by the window system
// puts off the end of the drag, and sizes are taken over just when edges are being dragged.
void PreviewControl::window_changed_by_drag() {
    if (!window_ || !model_) return;
    apply_pending_position();
    // A resize by the window system: the window's size properties follow the native window.
    if (drag_ && drag_->by_window_system) {
        const auto [width, height] = window_->size();
        if (drag_->edges != 0 && width > 0 && height > 0) {
            model_->set_window_width(width);
            model_->set_window_height(height);
        }
        system_drag_settle_.start();
    }
}

void PreviewControl::apply_pending_position() {
    if (!window_ || !pending_position_) return;
    // Copied and cleared before the window is moved, so that a move event sent by this very call
    // does not apply it again.
    const auto [x, y] = *pending_position_;
    pending_position_.reset();
    model_->set_window_x(x);
    model_->set_window_y(y);
    window_->move_to(x, y);
}

// The one end for both kinds of drag. drag_ is cleared first, so a second call does nothing. A
// plain move, or a resize that ended at the old size, neither reloads the content nor writes the
// config.
void PreviewControl::finish_drag() {
    system_drag_settle_.stop();
    if (!drag_) return;
    const PreviewDrag drag = *drag_;
    drag_.reset();
    if (drag.edges == 0 || !model_ || !window_) return;
    const double scale = window_->scale();
    if (!preview_drag_resized(drag, model_->window_width(), model_->window_height(), scale)) return;
    // The page view has nothing to lay out again: the page source answers no pages.
    reload_after_frame_ = true;
    // A frame even with nothing changed since the drag's last one: only a frame runs the reload.
    if (QQuickWindow* shown = window_->window()) shown->update();
    remember_size();
}

// Reads the entry again for a new picture area. An empty requested_content_size_ means that the
// content does not depend on the size, or that the full picture stands and must not be replaced by
// a fitted one. An area with the same device pixels as before needs no new read.
void PreviewControl::reload_for_size() {
    reload_after_frame_ = false;
    if (!requested_content_size_ || !request_ || !model_) return;
    const ContentSizes sizes = content_sizes();
    if (std::pair{sizes.media_width, sizes.media_height} == *requested_content_size_) return;
    requested_content_size_ = std::pair{sizes.media_width, sizes.media_height};
    start_content(request_->path, false);
}

// Saves the size in whole logical pixels to the config file and to both configs in memory, so that
// place_window uses it from the next placing on without loading the file again. An unchanged size
// writes nothing.
void PreviewControl::remember_size() {
    const auto logical = [](double value) {
        return static_cast<std::uint32_t>(std::clamp(std::round(value), 0.0, 4294967295.0));
    };
    const PreviewSize size{logical(model_->window_width()), logical(model_->window_height())};
    const Config* c = config();
    if (c && c->preview_size == size) return;
    if (test_mode()) {
        record_test(fmt::format("würde Vorschaugröße merken: {} × {}", size[0], size[1]));
    } else {
        save_own_config_change(run_, [size](Config& changed) { changed.preview_size = size; });
    }
    if (run_.raw_config) {
        // Configs in use are not altered in place: a copy is changed and put in their stead. The
        // pointer c must not be used from here on.
        Config raw = clone_config(*run_.raw_config);
        raw.preview_size = size;
        run_.replace_raw_config(std::move(raw));
    }
    if (run_.effective_config) {
        Config effective = clone_config(*run_.effective_config);
        effective.preview_size = size;
        run_.effective_config = std::make_shared<const Config>(std::move(effective));
    }
}

void PreviewControl::window_pointer_left() {
    const TimedStep step = open_timed_step();
    host_.pointer_left();
}

void PreviewControl::window_resized() {
    window_changed_by_drag();
}

// A drag by the window system with no edges is a move, and the window then stays where the user
// put it. A resize at the left or top edge also moves the window but does not count as that.
void PreviewControl::window_moved() {
    if (drag_ && drag_->by_window_system && drag_->edges == 0) moved_by_user_ = true;
    window_changed_by_drag();
}

void PreviewControl::window_close_asked() {
    const TimedStep step = open_timed_step();
    close_preview();
}

// The reload comes after the waiting position is applied and at a frame after the resize. Frames
// drawn after closing are ignored.
void PreviewControl::window_frame_drawn() {
    if (!request_) return;
    frame_drawn();
    apply_pending_position();
    if (reload_after_frame_) {
        const TimedStep step = open_timed_step();
        reload_for_size();
    }
}

void PreviewControl::frame_drawn() {
    mark_trace(open_trace, 5);
    mark_trace(switch_trace, 4);
    // Reported in a later turn, so that writing the traces does not add to the time of the frame
    // they measure.
    QTimer::singleShot(0, this, [] {
        const TimedStep step = open_timed_step();
        report_preview_traces();
    });
}

// Zooms in or out at the point given. The view is a snapshot of the model filled in by position,
// so its order has to match PictureView. Without a result nothing changes. The full picture is
// asked for after the zoom is set, and until it comes the fitted one is shown enlarged.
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
    if (zoomed->wants_full_picture) request_full_picture();
}

// The same path as zoom_toggle, with the wheel's steps setting how far to zoom. Many events in a
// row may ask for the full picture, but full_picture_requested_ lets one request through per
// content.
void PreviewControl::zoom_wheel(double steps, double x, double y) {
    if (!model_) return;
    PictureView view{model_->scale(), model_->picture_width(), model_->picture_height(),
                     model_->picture_area_width(), model_->picture_area_height(), model_->page_zoom(),
                     model_->picture_viewport_x(), model_->picture_viewport_y()};
    const auto zoomed = wheel_picture_zoom(view, steps, x, y);
    if (!zoomed) return;
    model_->set_picture_viewport_x(zoomed->offset_x);
    model_->set_picture_viewport_y(zoomed->offset_y);
    model_->set_page_zoom(zoomed->zoom);
    if (zoomed->wants_full_picture) request_full_picture();
}

}  // namespace kvn
