/*
 * Keeps the form's state on the UI thread and hands what may block (sending, reading files, asking
 * for updates) to detached threads. Except for pictures, a worker gets copies of its inputs and a
 * QPointer to the model, which it passes on untouched; the closure it posts back casts that
 * pointer and applies the result. Members change first and a signal follows, so bindings reread
 * finished values. The draft, the slot for the newest model and the picture list live outside the
 * model, so a closed and reopened window carries on with them.
 */
#include "feedback_window/feedback_model.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "feedback_window/outline_path.h"
#include "feedback/support_mail.h"
#include "http/service_settings.h"
#include "level_ui/painted_picture.h"
#include "lib/home_folder.h"
#include "lib/program_file.h"
#include "lib/thread.h"
#include "lib/version.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "report/report_scrub.h"
#include "run/post_to.h"
#include "run/run_end.h"
#include "state/places_file.h"
#include "text/utf8.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The tile's picture: the middle square of the preview (the tile covers itself with it), its
// corners rounded as the tile's, so that the window needs no clip.
QImage tile_picture(const QImage& preview) {
    // A 1920 x 1080 preview gives a side of 1080, cut at x = (1920 - 1080) / 2 = 420 and y = 0. A
    // null image has width and height 0 and leaves as an empty image before anything is scaled.
    const int side = std::min(preview.width(), preview.height());
    if (side <= 0) return {};
    const QImage square =
        preview.copy((preview.width() - side) / 2, (preview.height() - side) / 2, side, side)
            .scaled(feedback_preview_side, feedback_preview_side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return painted_picture(QSize(feedback_preview_side, feedback_preview_side), [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The square is the brush's texture, which starts at the painter's origin. It fits because
        // the rectangle below also starts at 0, 0 and has the same side; moving the rectangle
        // alone would shift the visible cut-out.
        painter.setBrush(QBrush(square));
        // 8 of the tile's 48 pixels.
        const double radius = feedback_preview_side / 6.0;
        painter.drawRoundedRect(QRectF(0, 0, feedback_preview_side, feedback_preview_side), radius, radius);
    });
}

QString preview_address(const QImage& image) {
    // The bytes are declared before the buffer that writes into them, so they outlive it. Base64
    // is plain ASCII, which makes the Latin-1 conversion below exact.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile_picture(image).save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The window's model of the moment: a picture that finishes after its window went, closed and
// opened anew, is told to the window that shows the list now.
QPointer<FeedbackModel>& latest_model() {
    // The QPointer turns null when its model is destroyed, so a caller has to test it. The slot is
    // per thread: asked from a worker it would be that worker's own empty one, not the UI
    // thread's.
    thread_local QPointer<FeedbackModel> model;
    return model;
}

}  // namespace

std::optional<FeedbackDraft>& feedback_draft() {
    // Filled by save_draft and emptied by the next model's constructor. As it is per thread, both
    // have to run on the same one.
    thread_local std::optional<FeedbackDraft> draft;
    return draft;
}

int count_message_chars(std::string_view text, const std::optional<std::string>& home) {
    // The order matters: trimming first, then masking, then counting UTF-32 code points instead of
    // bytes or UTF-16 units. An emoji therefore counts as 1, where QString's length would say 2,
    // and a home folder counts with the length of its mask.
    return static_cast<int>(to_u32(mask_home_folders(trim_unicode_space(text), home)).size());
}

FeedbackModel::Context FeedbackModel::program_context(std::shared_ptr<const Config> config, fs::path places_path) {
    // Leaves restart_when_idle and current_config empty for the caller to fill; without the
    // latter, config() answers with the configuration given here. A program path that cannot be
    // found leaves program_file empty, and update_target() then has no target.
    Context context;
    context.config = std::move(config);
    context.places_path = std::move(places_path);
    context.targets = built_feedback_targets();
    context.feeds = update_feeds(services());
    context.update_record = context.places_path.parent_path() / "update-ordner.txt";
    if (auto program = program_file_path()) context.program_file = *program;
    context.log_file = remembered_log_path() ? remembered_log_path() : existing_log_path();
    context.support_mail = services().support_mail;
    return context;
}

FeedbackModel::FeedbackModel(Context context, QObject* parent) : QObject(parent), context_(std::move(context)) {
    // The model constructed last takes the slot, even while an older one still exists.
    latest_model() = this;
    // The settings window switches the language while the window shows.
    connect(&ui_context(), &UiContext::language_changed, this, &FeedbackModel::changed);
    if (auto& draft = feedback_draft()) {
        message_text_ = qt(draft->message);
        email_text_ = qt(draft->address);
        newest_version_ = qt(draft->newest_version);
        remember_address_ = draft->remember_address;
        attach_log_ = draft->attach_log;
        // The draft is used up once taken, so a model made later without a new save_draft starts
        // empty instead of bringing back old text.
        draft.reset();
    }
    refresh_images();
}

void FeedbackModel::set_message_text(const QString& text) {
    // Setting an equal value ends here without a signal. This stops the echo of a two-way binding:
    // the field writes, the signal updates the field, and the field's write-back changes nothing.
    if (message_text_ == text) return;
    message_text_ = text;
    Q_EMIT messageTextChanged();
}

void FeedbackModel::set_email_text(const QString& text) {
    if (email_text_ == text) return;
    email_text_ = text;
    Q_EMIT emailTextChanged();
}

void FeedbackModel::set_remember_address(bool on) {
    if (remember_address_ == on) return;
    remember_address_ = on;
    Q_EMIT rememberAddressChanged();
}

void FeedbackModel::set_attach_log(bool on) {
    if (attach_log_ == on) return;
    attach_log_ = on;
    Q_EMIT attachLogChanged();
}

void FeedbackModel::set_drag_over(bool over) {
    if (drag_over_ == over) return;
    drag_over_ = over;
    Q_EMIT changed();
}

QString FeedbackModel::version() const {
    return QStringLiteral(KVN_VERSION);
}

QString FeedbackModel::shown_text(const std::optional<ShownText>& shown) {
    return shown ? kvn::tr(ui_context(), shown->text, shown->arguments) : QString();
}

QString FeedbackModel::status_text() const {
    // The running send goes before the two results. send() clears both result flags, and
    // prepare_opening() clears them too but leaves sending_ alone, so a window reopened during a
    // send still says that it is sending.
    if (sending_) return kvn::tr(ui_context(), txt::sending);
    if (send_failed_) return kvn::tr(ui_context(), txt::send_failed);
    if (sent_without_images_) return kvn::tr(ui_context(), txt::feedback_sent_without_images);
    return {};
}

QString FeedbackModel::details_destination() const {
    const std::shared_ptr<const Config> config = this->config();
    // Both are needed, the user's setting and a configured reports target; with either absent the
    // text names the site alone.
    const bool copy = config && config->send_error_reports && context_.targets.reports;
    return kvn::tr(ui_context(), copy ? txt::feedback_goes_to_site_and_reports : txt::feedback_goes_to_site);
}

std::shared_ptr<const Config> FeedbackModel::config() const {
    // The callback may be absent or return null; the stored configuration answers then. That one
    // may be null as well, so callers test the result before reading it.
    if (context_.current_config) {
        if (auto now = context_.current_config()) return now;
    }
    return context_.config;
}

void FeedbackModel::set_config(std::shared_ptr<const Config> config) {
    context_.config = std::move(config);
    Q_EMIT changed();
}

int FeedbackModel::countChars(const QString& text) const {
    return count_message_chars(text.toStdString(), report_home_folder());
}

FeedbackPayload FeedbackModel::collect(bool with_log) const {
    // The pictures are left out: send() adds them itself, and requestDetails() uses the payload
    // without them.
    FeedbackPayload payload;
    payload.message = std::string(trim_unicode_space(message_text_.toStdString()));
    payload.address = email_text_.toStdString();
    if (with_log) payload.log_file = context_.log_file;
    // The language the window speaks: the settings window switches it before its setting is saved.
    const std::shared_ptr<const Config> config = this->config();
    payload.language = supported_language(shown_language(config ? config->language : std::string()));
    payload.copy_to_reports = config && config->send_error_reports;
    return payload;
}

void FeedbackModel::send() {
    // A second click during a send does nothing. The payload is a snapshot, so edits and removed
    // pictures after this point do not change what is being sent.
    if (sending_) return;
    FeedbackPayload payload = collect(attach_log_);
    for (const auto& attachment : feedback_images().attachments) payload.pictures.push_back(attachment.bytes);
    sending_ = true;
    send_failed_ = false;
    sent_without_images_ = false;
    Q_EMIT changed();
    const QPointer<QObject> owner(this);
    // The targets are copied into the closure because context_ belongs to the model, which may be
    // destroyed while the worker still runs.
    const bool started = start_detached_thread("feedback", [owner, payload = std::move(payload), targets = context_.targets] {
        FeedbackOutcome outcome = send_feedback(payload, targets);
        post_to(owner, [owner, outcome = std::move(outcome)] {
            static_cast<FeedbackModel*>(owner.data())->apply_outcome(outcome);
        });
    });
    // A thread that did not start takes the same path as a failed send, which resets sending_ and
    // shows the failure; the form keeps its content.
    if (!started) apply_outcome(FeedbackOutcome{false, std::nullopt, "Thread feedback nicht gestartet"});
}

void FeedbackModel::clear_form(bool keep_pictures) {
    // The address and its tick stay, so only the message, the log tick and, unless they are to be
    // kept, the pictures go.
    set_message_text({});
    set_attach_log(false);
    if (!keep_pictures) feedback_images().attachments.clear();
    attach_state_ = AttachmentState::None;
    refresh_images();
}

void FeedbackModel::apply_outcome(const FeedbackOutcome& outcome) {
    sending_ = false;
    if (!outcome.sent) {
        log_line("Feedback nicht gesendet: {}", outcome.error);
        send_failed_ = true;
        Q_EMIT changed();
        // The window was closed while the send ran. With the send over, whoever kept the hidden
        // window for it is told that it may go.
        if (!window_visible_) Q_EMIT releaseWanted();
        return;
    }
    if (!outcome.website_error) {
        log_line("Feedback gesendet");
    } else {
        log_line("Feedback nur an Sentry gesendet (Website: {}), Ticket und Eingangsbestätigung nach gut einer Stunde",
                 *outcome.website_error);
    }
    // With the tick off this is the empty string, and it is written too: sending without the tick
    // erases an address remembered earlier.
    const std::string address = remember_address_ ? std::string(trim_unicode_space(email_text_.toStdString())) : "";
    queue_places_update(context_.places_path, [address](Places& places) { places.feedback_email = address; });
    // The copy carries no pictures: when the site did not take them they stay for another send.
    const bool pictures_lost = outcome.website_error && !feedback_images().attachments.empty();
    // pictures_lost has to be worked out before this call, which empties the very list it looks
    // at.
    clear_form(pictures_lost);
    if (pictures_lost) {
        sent_without_images_ = true;
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    // Comes after clear_form, so the draft that close() saves has an empty message but still the
    // address and its tick.
    close();
}

void FeedbackModel::save_draft() const {
    feedback_draft() = FeedbackDraft{message_text_.toStdString(), email_text_.toStdString(), newest_version_.toStdString(),
                                     remember_address_, attach_log_};
}

void FeedbackModel::close() {
    // Saved before the signal: a directly connected receiver runs inside the emit and finds the
    // draft already complete.
    save_draft();
    window_visible_ = false;
    Q_EMIT hideRequested();
}

void FeedbackModel::chooseImage() {
    std::vector<fs::path> candidates;
    if (const auto& last = feedback_images().last_folder) candidates.push_back(*last);
    const auto home = home_from_environment();
    if (home) candidates.insert(candidates.end(), {*home / "Pictures" / "Screenshots", *home / "Pictures"});
    // The first that is a folder, looked up on a worker: a folder may lie on a drive that hangs.
    const QPointer<QObject> owner(this);
    const bool started = start_detached_thread("image-folder", [owner, candidates = std::move(candidates), home] {
        // Home is the answer when no candidate is a folder. If the last folder was deleted and
        // there is no Screenshots folder, the chooser starts in Pictures. The error_code form of
        // is_directory does not throw for a path it cannot examine, so such a candidate is just
        // skipped.
        std::optional<fs::path> start = home;
        for (const auto& candidate : candidates) {
            std::error_code error;
            if (fs::is_directory(candidate, error)) {
                start = candidate;
                break;
            }
        }
        post_to(owner, [owner, folder = start ? qt(start->string()) : QString()] {
            Q_EMIT static_cast<FeedbackModel*>(owner.data())->chooseImageRequested(folder);
        });
    });
    if (!started) Q_EMIT chooseImageRequested(home ? qt(home->string()) : QString());
}

void FeedbackModel::addImage(const QString& path_text) { add_image(fs::path(path_text.toStdString())); }

void FeedbackModel::add_image(const fs::path& path) {
    if (sending_) return;
    FeedbackImages& list = feedback_images();
    // Pictures still being read count as well. With one place left and one picture pending, the
    // next is refused as Full; counting only the attached ones would let several quick drops
    // exceed the limit.
    if (list.attachments.size() + list.pending >= feedback_max_images) {
        attach_state_ = AttachmentState::Full;
        Q_EMIT changed();
        return;
    }
    // The ticket stands for this one wait. The worker's result and the timeout below both try to
    // end it, and each stores something only if end_feedback_image_wait returns true for it.
    const std::uint64_t ticket = await_feedback_image(list);
    // For /home/u/shot.png the next chooser starts in /home/u. A bare shot.png has no parent, so
    // the remembered folder is dropped.
    if (path.has_parent_path()) {
        list.last_folder = path.parent_path();
    } else {
        list.last_folder.reset();
    }
    attach_state_ = AttachmentState::None;
    chooser_notice_.reset();
    refresh_images();
    // Stored even when the window is gone: the list outlives it.
    const auto store = [](PictureResult result) {
        // Looked up when the result arrives, not when the picture was added. Without a model the
        // list is filled directly, and the next model reads it in its constructor.
        if (FeedbackModel* model = latest_model()) {
            model->store_picture(std::move(result));
        } else {
            store_feedback_image(feedback_images(), std::move(result));
        }
    };
    const bool started = start_detached_thread("feedback-image", [store, path, ticket] {
        PictureResult result = encode_feedback_images(path);
        post_timed_to_main_thread([store, ticket, result = std::move(result)]() mutable {
            if (end_feedback_image_wait(feedback_images(), ticket)) store(std::move(result));
        });
    });
    if (!started) {
        // The wait ends before store_picture publishes, since the published values include the
        // number of pending pictures.
        end_feedback_image_wait(list, ticket);
        store_picture(AttachmentState::Unreadable);
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The timer hangs on the application and not on the model, whose destruction would cancel
        // it and leave the wait open. The reading thread is not stopped; its late result is
        // dropped because its wait is over.
        QTimer::singleShot(feedback_picture_wait, app, [store, path, ticket] {
            const TimedStep step = open_timed_step();
            if (!end_feedback_image_wait(feedback_images(), ticket)) return;
            log_line("Bild nach {} s nicht gelesen, aufgegeben: {}", feedback_picture_wait.count(), path.string());
            store(AttachmentState::Unreadable);
        });
    }
}

void FeedbackModel::store_picture(PictureResult result) {
    // A state comes back only when the picture was not taken. A success leaves attach_state_ as it
    // is: of two files added together, if the first is unreadable and the second fits, the notice
    // about the first stays.
    if (auto state = store_feedback_image(feedback_images(), std::move(result))) {
        log_line("Bild nicht angehängt: {}", feedback_attachment_state_debug(*state));
        attach_state_ = *state;
    }
    refresh_images();
}

void FeedbackModel::removeImage(int index) {
    auto& attachments = feedback_images().attachments;
    // An index outside the list removes nothing, but the notice is still cleared and the list
    // published again.
    if (index >= 0 && static_cast<std::size_t>(index) < attachments.size()) {
        attachments.erase(attachments.begin() + index);
    }
    attach_state_ = AttachmentState::None;
    refresh_images();
}

void FeedbackModel::refresh_images() {
    // Rebuilt in the order of the attachments, which is what lets removeImage use the index of a
    // shown preview directly.
    images_.clear();
    for (const auto& attachment : feedback_images().attachments) images_.push_back(preview_address(attachment.preview));
    Q_EMIT changed();
}

void FeedbackModel::show_chooser_notice() {
    chooser_notice_ = ShownText{txt::file_chooser_missing, {}};
    Q_EMIT changed();
}

void FeedbackModel::requestDetails() {
    // The log is asked for whatever the tick says, so it can be read before deciding to attach it.
    const FeedbackPayload payload = collect(true);
    details_version_ = QStringLiteral("KVN " KVN_VERSION);
    details_language_ = qt(payload.language);
    Q_EMIT changed();
    // The log and the system's file are read on a worker, as what would be sent.
    const QPointer<QObject> owner(this);
    const std::uint64_t seq = ++details_seq_;
    start_detached_thread("feedback-details", [owner, log = payload.log_file, seq] {
        std::string system = system_description(read_os_release());
        std::string text = log ? scrub_log_tail(read_log_tail(*log), report_home_folder()) : std::string();
        post_to(owner, [owner, system = std::move(system), text = std::move(text), seq] {
            auto* model = static_cast<FeedbackModel*>(owner.data());
            // If request 1 answers after request 2 was made, its seq of 1 differs from
            // details_seq_ 2 and the answer is dropped, whichever of the two finishes first.
            if (seq != model->details_seq_) return;
            model->details_system_ = qt(system);
            model->details_log_ = qt(text);
            Q_EMIT model->changed();
        });
    });
}

void FeedbackModel::openMailLink() {
    std::vector<std::string> questions;
    for (const TextId id : {txt::feedback_prompt_what, txt::feedback_prompt_reproduce, txt::feedback_prompt_always,
                            txt::feedback_prompt_screenshot}) {
        // Translated here, on the UI thread, so the worker gets finished strings and does not
        // touch the language context.
        questions.push_back(kvn::tr(ui_context(), id).toStdString());
    }
    const QPointer<QObject> owner(this);
    start_detached_thread("support-mail", [owner, questions = std::move(questions), address = context_.support_mail] {
        std::string link = support_mail_link(address, questions, read_os_release());
        post_to(owner, [owner, link = std::move(link)] {
            Q_EMIT static_cast<FeedbackModel*>(owner.data())->openRequested(qt(link));
        });
    });
}

std::optional<UpdateTarget> FeedbackModel::update_target() const {
    if (!context_.program_file) return std::nullopt;
    return detect_update_target(*context_.program_file);
}

bool FeedbackModel::prereleases() const {
    const std::shared_ptr<const Config> config = this->config();
    // The beta setting counts only while automatic updates are on; without a configuration the
    // answer is no.
    return config && config->auto_update == AutoUpdate::on && config->beta_updates;
}

void FeedbackModel::update() {
    // The button has two roles. The first press checks and installs; once that has set
    // update_ready_, the next press closes the window and ends the event loop for the restart.
    if (update_ready_) {
        close();
        end_event_loop_for_restart();
        return;
    }
    const auto target = update_target();
    if (!target) {
        checking_update_ = false;
        update_status_ = ShownText{txt::cannot_update_itself, {}};
        Q_EMIT changed();
        return;
    }
    const QPointer<QObject> owner(this);
    UpdateInstall install{context_.feeds, context_.update_record, context_.restart_when_idle};
    const bool started = start_detached_thread("update-check", [owner, target = *target, wanted = prereleases(),
                                                                install = std::move(install)] {
        UpdateCheckResult result = check_and_install_update(target, wanted, install);
        // This closure runs on the UI thread, which is busy in update() until it returns. Even a
        // very fast check therefore cannot clear checking_update_ before it is set below.
        post_to(owner, [owner, result = std::move(result)] {
            static_cast<FeedbackModel*>(owner.data())->apply_update_check(result);
        });
    });
    // A check that never runs would leave the button disabled for good.
    checking_update_ = started;
    update_status_ = started ? ShownText{txt::checking_for_updates, {}}
                             : ShownText{txt::update_check_failed, {QStringLiteral("Thread nicht gestartet")}};
    Q_EMIT changed();
}

QString FeedbackModel::outlinePath(double windowWidth, double zoneHeight) const {
    return qt(rounded_outline_path(windowWidth, zoneHeight));
}

void FeedbackModel::apply_update_check(const UpdateCheckResult& result) {
    checking_update_ = false;
    // Two layers: a missing result means that the check failed, an empty optional inside it that
    // nothing newer exists, hence the double star. A failure leaves newest_version_ and
    // update_ready_ as they were.
    if (!result) {
        update_status_ = ShownText{txt::update_check_failed, {qt(result.error())}};
    } else {
        update_ready_ = result->has_value();
        newest_version_ = result->has_value() ? qt(**result) : QString();
        update_status_.reset();
    }
    Q_EMIT changed();
}

void FeedbackModel::look_up_newest_version() {
    if (const auto ready = ready_update_version()) {
        newest_version_ = qt(*ready);
        update_ready_ = true;
        Q_EMIT changed();
        return;
    }
    // A version refused in this run is not offered before a restart: its button could only fail.
    // Nor is one a later check found withdrawn; a newer one found since is looked up afresh.
    if (!newest_version_.isEmpty() && (newest_version_.toStdString() == update_status() ||
                                       newest_version_.toStdString() != known_newer_version())) {
        newest_version_.clear();
    }
    // If 2.1 was found before and is still the known newer version, it stays and no thread starts.
    // If 2.2 is known by now, 2.1 was cleared above and the lookup goes on, unless a check is
    // already running.
    if (!newest_version_.isEmpty() || checking_update_) return;
    const auto target = update_target();
    if (!target) {
        checking_update_ = false;
        Q_EMIT changed();
        return;
    }
    const QPointer<QObject> owner(this);
    const bool started = start_detached_thread("update-lookup", [owner, target = *target, wanted = prereleases(),
                                                                 feeds = context_.feeds] {
        std::optional<std::string> newer = lookup_newer_version(target, wanted, feeds);
        // The lookup can find the refused version again, so the test made before it is repeated on
        // its result.
        if (newer && newer == update_status()) newer.reset();
        post_to(owner, [owner, newer = std::move(newer)] {
            auto* model = static_cast<FeedbackModel*>(owner.data());
            model->checking_update_ = false;
            model->newest_version_ = newer ? qt(*newer) : QString();
            Q_EMIT model->changed();
        });
    });
    checking_update_ = started;
    if (!started) update_status_ = ShownText{txt::update_check_failed, {QStringLiteral("Thread nicht gestartet")}};
    Q_EMIT changed();
}

void FeedbackModel::prepare_opening() {
    // The message, the ticks and sending_ are not reset: an opening may follow a close in the
    // middle of a send.
    send_failed_ = false;
    sent_without_images_ = false;
    attach_state_ = AttachmentState::None;
    drag_over_ = false;
    window_visible_ = true;
    Q_EMIT changed();
    if (email_text_.isEmpty()) {
        const QPointer<QObject> owner(this);
        start_detached_thread("feedback-address", [owner, path = context_.places_path] {
            auto places = load_places(path);
            std::string address = places ? places->feedback_email : std::string();
            if (address.empty()) return;
            post_to(owner, [owner, address = std::move(address)] {
                auto* model = static_cast<FeedbackModel*>(owner.data());
                // Tested again because the user may have typed an address while the file was being
                // read; the typed one wins.
                if (!model->email_text_.isEmpty()) return;
                model->set_email_text(qt(address));
                // The tick goes with the remembered address. Without it, the next successful send
                // would overwrite that address with an empty one.
                model->set_remember_address(true);
            });
        });
    }
    look_up_newest_version();
}

}  // namespace kvn
