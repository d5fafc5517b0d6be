/*
 * Builds a preview's content on a separate thread and brings it to the sink on the UI thread.
 * launch gives the request a new generation and hands a job to the path table; the job runs
 * preview_content_worker and leaves the result in a ContentReplySlot. finish waits briefly for it,
 * otherwise lets it arrive later through a posted call, and sets timers that report loading or
 * silence. The generation counter ties this together: raising it makes older results and timers
 * harmless to the display. Tickets and the probe registry keep account of threads that hang on a
 * drive that does not answer.
 */
#include "preview_window/content_worker.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "xdg/desktop_entry.h"
#include "entry/menu_entry.h"
#include "desktop/icon_lookup.h"
#include "desktop/mime_data.h"
#include "log/log.h"
#include "preview/preview_format.h"
#include "preview/read_watch.h"
#include "probe/guarded_job.h"
#include "probe/probe_registry.h"
#include "probe/stuck_probes.h"
#include "run/post_to.h"
#include "texts/ui_language.h"
#include "zip/zip_reader.h"
#include "zip/zip_unpack.h"

namespace kvn {

// Between the UI thread's short wait and the probe thread: the result goes either into the
// slot while the UI thread still looks, or to the late callback, never both and never lost.
struct ContentReplySlot {
    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<ContentResult> result;
    std::function<void(ContentResult)> late;

    // Runs on the job's thread. Holding the mutex while choosing between late and result matches
    // finish, which installs late under the same mutex only after finding no result.
    void hand_over(ContentResult value) {
        std::unique_lock lock(mutex);
        if (late) {
            auto callback = std::move(late);
            late = nullptr;
            // The callback runs unlocked, so nothing it does can block on this slot's mutex.
            lock.unlock();
            callback(std::move(value));
            return;
        }
        result = std::move(value);
        arrived.notify_all();
    }
};

namespace {

namespace fs = std::filesystem;

// Shows a member from its unpacked copy where possible, otherwise only from what the archive's
// listing tells: size, date, type description and icon.
ContentResult zip_member_content(const fs::path& path, const fs::path& archive, const std::string& inner,
                                 const ContentHandles& handles, const ContentSizes& sizes,
                                 KnownModified known_modified, bool quick_switch, const std::string& kind_locale) {
    PreviewContent content;
    // "docs/img/a.png" gives folder "docs/img" and name "a.png"; "a.png" gives an empty folder,
    // the archive's top level.
    const auto slash = inner.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : inner.substr(0, slash);
    const std::string name = slash == std::string::npos ? inner : inner.substr(slash + 1);
    const std::string extension = preview_extension(fs::path(name));
    content.kind = preview_kind_of_extension(extension, std::nullopt);
    content.in_archive = true;
    auto listing = read_zip_listing(archive, folder);
    // Comes after the listing, because reading the archive is the step that can hang here.
    handles.answer();
    const ZipListingRow* row = nullptr;
    if (listing) {
        // The loop does not stop at a match, so of several members with the same name the last one
        // wins. The pointer stays valid as long as listing does.
        for (const ZipListingRow& candidate : *listing)
            if (candidate.name == name) row = &candidate;
    }
    // An unreadable archive and a missing member end alike, with the Gone notice.
    if (!row) {
        content.notice = PreviewNotice::Gone;
        return {path, sizes.media_width, sizes.media_height, std::move(content), {}, {}, {}};
    }
    // Unpacking is the expensive step, so a superseded request stops before it.
    if (!handles.current()) return {path, sizes.media_width, sizes.media_height, std::move(content), {}, {}, {}};
    if (!row->is_folder && row->size <= preview_zip_member_limit) {
        // The core's unpack writes under a generated name in the private folder, never
        // through a link planted there.
        auto unpacked = unpack_zip_entry(path);
        if (unpacked) {
            PreviewContent inside =
                build_preview_content(*unpacked, handles, sizes, known_modified, quick_switch, kind_locale);
            inside.unpacked_path = *unpacked;
            inside.in_archive = true;
            return {path, sizes.media_width, sizes.media_height, std::move(inside), {}, {}, {}};
        }
        log_line("Vorschau: Entpacken fehlgeschlagen ({}): {}", path.string(), unpacked.error().text());
    }
    // Reached by folders, by members above the size limit and by those whose unpacking failed.
    if (row->is_folder) {
        content.kind = PreviewKind::Folder;
        auto inner_listing = read_zip_listing(archive, inner);
        content.entry_count = inner_listing ? inner_listing->size() : 0;
        // If the inner listing fails, the count of 0 is marked incomplete, so it can be told from
        // an empty folder.
        content.entry_count_complete = static_cast<bool>(inner_listing);
    } else {
        content.size = row->size;
        if (opens_with_default_app(extension)) content.default_app_extension = extension;
    }
    if (row->modified.known()) content.modified = FileStamp{row->modified.seconds, row->modified.nanos};
    content.mime_description = guarded_mime_description(path, row->is_folder, kind_locale);
    content.picture = PictureIcons{icon_names_for_path(path, row->is_folder), sizes.icon_size};
    return {path, sizes.media_width, sizes.media_height, std::move(content), {}, {}, {}};
}

// Where a symbolic link points, resolved against its folder; none when it cannot be read.
std::optional<fs::path> link_destination(const fs::path& path) {
    std::array<char, 4096> buffer{};
    const ssize_t got = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (got <= 0) return std::nullopt;
    // readlink writes no terminating zero, so the string is built from the returned length.
    const fs::path target(std::string(buffer.data(), static_cast<std::size_t>(got)));
    if (target.is_absolute()) return target;
    // Joined but not normalized: "../c" read from "/a/b/link" becomes "/a/b/../c".
    return (path.has_parent_path() ? path.parent_path() : path) / target;
}

// Chooses among three sources: a member of an archive, the target of a desktop entry that links to
// an absolute path, or the path itself. The result carries the requested path in each case, even
// when the content comes from a target.
ContentResult content_of(const fs::path& path, const ContentHandles& handles, const ContentSizes& sizes,
                         KnownModified known_modified, bool quick_switch, const std::string& kind_locale) {
    // A path into an archive names a member; the archive's own path is a file like any other.
    if (auto split = split_zip_path(path); split && !split->second.empty())
        return zip_member_content(path, split->first, split->second, handles, sizes, known_modified, quick_switch,
                                  kind_locale);
    struct stat own {};
    // lstat looks at the link itself, so a link to a silent drive can be recognised without
    // touching its target.
    const bool known = ::lstat(path.c_str(), &own) == 0;
    // A link has answered only once its target has: the content's own look-up follows it.
    if (const auto target = known && S_ISLNK(own.st_mode) ? link_destination(path) : std::nullopt)
        handles.answer_as_link(*target);
    else
        handles.answer();
    if (known && !S_ISDIR(own.st_mode) && !S_ISLNK(own.st_mode) && preview_extension(path) == "desktop") {
        if (auto entry = load_desktop_entry(path); entry && entry->link_target && entry->link_target->is_absolute()) {
            // Reported before the stat below, which may block on the target's drive; the timer in
            // finish can then blame the target instead of the entry.
            handles.answer_as_link(*entry->link_target);
            struct stat target {};
            // If the target cannot be reached, the desktop file itself is shown by the general
            // case below.
            if (::stat(entry->link_target->c_str(), &target) == 0) {
                PreviewContent content =
                    build_preview_content(*entry->link_target, handles, sizes, known_modified, quick_switch, kind_locale);
                content.link_target = entry->link_target->string();
                content.is_web_link = false;
                content.followed_target = *entry->link_target;
                return {path, sizes.media_width, sizes.media_height, std::move(content), {}, {}, {}};
            }
        }
    }
    return {path, sizes.media_width, sizes.media_height,
            build_preview_content(path, handles, sizes, known_modified, quick_switch, kind_locale), {}, {}, {}};
}

}  // namespace

std::vector<QVariantList> preview_text_rows(const std::vector<std::string>& lines) {
    std::vector<QVariantList> rows;
    rows.reserve(lines.size());
    for (const std::string& line : lines) rows.push_back(QVariantList{QString::fromStdString(line)});
    return rows;
}

// The values are positional: a model such as PreviewRows finds a cell by its index, so reordering
// them here shifts every field after the change.
std::vector<QVariantList> preview_line_rows(const std::vector<PreviewLine>& lines) {
    std::vector<QVariantList> rows;
    rows.reserve(lines.size());
    for (const PreviewLine& line : lines) {
        rows.push_back(QVariantList{
            QString::fromStdString(line.marker),
            QString::fromStdString(line.text),
            line.kind,
            line.level,
            line.gap_before,
            line.bold,
            line.plain,
        });
    }
    return rows;
}

// A folder "src" becomes "src/" with an empty size; a file keeps its name and gets a size
// formatted for the language.
std::vector<QVariantList> preview_listing_rows(const std::vector<ArchiveSummaryRow>& rows, std::string_view language) {
    std::vector<QVariantList> made;
    made.reserve(rows.size());
    for (const ArchiveSummaryRow& row : rows) {
        made.push_back(QVariantList{
            QString::fromStdString(row.is_folder ? row.name + "/" : row.name),
            row.is_folder ? QString() : QString::fromStdString(format_byte_size(row.size, language)),
        });
    }
    return made;
}

// Does the job's whole work off the UI thread: the content first, then the listing, text rows and
// picture made from it. Each later step asks again whether the request is current, so a superseded
// one returns early with those parts left empty.
ContentResult preview_content_worker(const fs::path& path, const ContentHandles& handles, const ContentSizes& sizes,
                                     KnownModified known_modified, bool quick_switch, const std::string& language) {
    ContentResult result = content_of(path, handles, sizes, known_modified, quick_switch, ui_locale(language));
    // An empty language means that no listing rows are prepared.
    if (!language.empty() && result.content.archive.state != ArchiveState::Absent && handles.current())
        result.listing = std::make_shared<ShownListing>(
            ShownListing{language, preview_listing_rows(result.content.archive.rows, language)});
    // A large text's rows cost the UI thread tens of milliseconds to make.
    if (result.content.text && handles.current()) {
        auto rows = std::make_shared<ShownTextRows>();
        rows->text_rows = preview_text_rows(result.content.text->text_lines);
        rows->lines = preview_line_rows(result.content.text->rich_lines);
        result.text_rows = std::move(rows);
    }
    // Icons are looked up and drawings drawn here, so the window reads no file.
    if (handles.current()) result.picture = prepare_shown_picture(result.content.picture, sizes.media_width, sizes.media_height);
    // A drawing refused as it is read (one that takes its images from other files) shows the
    // file's icon, as a picture refused before it is read does.
    if (const auto* svg = std::get_if<PictureSvgFile>(&result.content.picture);
        svg && result.picture.empty() && handles.current()) {
        result.content.picture_resolved = false;
        result.picture = prepare_icon_picture(svg->path, false, sizes.icon_size);
    }
    return result;
}

PreviewContentWorker::PreviewContentWorker(std::shared_ptr<std::atomic<std::uint64_t>> generation,
                                           std::shared_ptr<ProbeRegistry> registry, PreviewContentSink& sink, ContentTimings timings,
                                           QObject* parent)
    : QObject(parent),
      generation_(std::move(generation)),
      registry_(std::move(registry)),
      paths_(BusyPathTable::create()),
      sink_(sink),
      timings_(timings) {}

PreviewContentWorker::~PreviewContentWorker() = default;

std::size_t PreviewContentWorker::busy_paths() const {
    return paths_->busy_paths();
}

// The single way to content_arrived, for a prompt and for a late result. A newer launch has raised
// the counter, so an older generation's result is dropped here.
void PreviewContentWorker::deliver(std::uint64_t generation, ContentResult result) {
    if (generation != generation_->load(std::memory_order_acquire)) return;
    sink_.content_arrived(generation, std::move(result));
}

// Blocks the caller for at most timings_.wait, except in test mode, where the wait has no limit.
void PreviewContentWorker::start(const fs::path& path, ContentSizes sizes, KnownModified known_modified,
                                 bool quick_switch, bool test_mode, std::string language) {
    finish(launch(path, sizes, known_modified, quick_switch, test_mode, std::move(language)));
}

// Starts or queues the job without waiting, and returns what finish needs to follow it: the slot,
// the flags shared with the job and the ticket.
PreviewContentWorker::Launch PreviewContentWorker::launch(const fs::path& path, ContentSizes sizes,
                                                          KnownModified known_modified, bool quick_switch,
                                                          bool test_mode, std::string language) {
    Launch started;
    // fetch_add returns the old value, hence the + 1. The counter rises even if the request is
    // refused below, so an earlier request's content cannot appear over the refusal.
    started.generation = generation_->fetch_add(1, std::memory_order_acq_rel) + 1;
    started.normalized = PathKey(path.lexically_normal()).path();
    started.test_mode = test_mode;
    const fs::path& normalized = started.normalized;
    const PathKey drive(drive_prefix(normalized));
    // A path the hang guard re-checks, or a drive that already holds too many blocked
    // threads, is refused without another thread. While the path's own thread still hangs,
    // the request waits as its queued job, so that it shows once the drive answers; once
    // that thread came back, the path answered, and the request goes ahead.
    const bool pending = registry_ && registry_->is_pending(normalized);
    const bool running = paths_->started(normalized).has_value();
    // With no re-check pending and no thread running, the path's earlier silence is over, and the
    // note that its link's target was silent must not colour this request.
    if (!pending && !running) silent_links_.erase(normalized.native());
    const bool behind_hung = pending && running;
    // Two refusals differ: a request behind its own hung thread is refused for display but still
    // queued, while one refused because its drive has reached the limit returns without a slot.
    if (behind_hung ||
        (registry_ && registry_->stuck_probes(drive.path()) >= registry_->timings().max_stuck_per_prefix)) {
        started.refused = true;
        started.refused_as_silent = pending && silent_links_.contains(normalized.native());
        if (!behind_hung) return started;
    }

    auto slot = std::make_shared<ContentReplySlot>();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<StuckProbes::Ticket> ticket = registry_ ? registry_->stuck()->begin(drive) : nullptr;
    // The job's end, or its loss unrun (replaced while queued, or no thread), finishes the ticket.
    auto release = std::make_shared<StuckProbes::Release>(ticket);
    auto link_answered = std::make_shared<std::atomic<bool>>(false);
    // Holds 0 while no read is waiting, otherwise the steady clock's tick count at which the wait
    // began; watch_read_silence reads it that way.
    auto read_waiting = std::make_shared<std::atomic<std::int64_t>>(0);
    // The closure owns a share of everything it touches, so a thread that returns much later still
    // finds the slot and flags alive, even if the worker object is gone.
    PathJob job = [path, sizes, known_modified, quick_switch, language = std::move(language), slot, answered,
                   link_answered, read_waiting, release, ticket,
                   check = GenerationCheck{generation_, started.generation}](PathJobGuard guard) mutable {
        auto registration = std::make_shared<PathRegistration>();
        registration->guard.emplace(std::move(guard));
        const ContentHandles handles{check, answered, registration, link_answered, ticket};
        // Gets a bare pointer; the job's own share of read_waiting keeps the number alive while
        // the watch exists.
        const ReadWatch watch(read_waiting.get());
        ContentResult result = preview_content_worker(path, handles, sizes, known_modified, quick_switch, language);
        // Comes before the hand-over, so whoever receives the result finds the path's registration
        // already released.
        registration->release();
        slot->hand_over(std::move(result));
        release.reset();
    };
    // Must be asked before start below, or this job's own run could be taken for an earlier one
    // that it has to wait behind.
    started.queued = paths_->started(normalized).has_value();
    started.launched = std::chrono::steady_clock::now();
    paths_->start(normalized, std::move(job));
    started.slot = std::move(slot);
    started.answered = std::move(answered);
    started.link_answered = std::move(link_answered);
    started.read_waiting = std::move(read_waiting);
    started.ticket = std::move(ticket);
    return started;
}

void PreviewContentWorker::finish(Launch launch) {
    const std::uint64_t generation = launch.generation;
    const fs::path& normalized = launch.normalized;
    // The refusal is shown at once. A refused request that was queued has a slot and goes on, so
    // that its late result can still replace the message.
    if (launch.refused) {
        if (launch.refused_as_silent)
            sink_.target_silent();
        else
            sink_.no_access();
        if (!launch.slot) return;
    }
    const auto& slot = launch.slot;
    std::optional<ContentResult> now;
    {
        std::unique_lock lock(slot->mutex);
        // A queued job cannot begin until the path's earlier one returns, so waiting for it would
        // only hold up the UI thread.
        if (!launch.queued && launch.wait) {
            // Checked before sleeping and after each wake-up, so a result that arrived earlier or
            // a spurious wake-up does no harm.
            const auto ready = [&] { return slot->result.has_value(); };
            if (launch.test_mode)
                slot->arrived.wait(lock, ready);
            else
                slot->arrived.wait_until(lock, launch.launched + timings_.wait, ready);
        }
        // Still under the wait's lock: a result is either taken here, or the callback is in place
        // before hand_over can look. Released in between, the result could be stored with nobody
        // left to fetch it.
        if (slot->result) {
            now = std::move(slot->result);
        } else {
            // Called on the job's thread, so it only posts. The QPointer is checked again in the
            // posted step, because the worker may be destroyed before that runs.
            slot->late = [target = QPointer<QObject>(this), owner = QPointer<PreviewContentWorker>(this),
                          generation](ContentResult result) {
                auto parcel = std::make_shared<ContentResult>(std::move(result));
                post_to(target, [owner, generation, parcel] {
                    if (owner) owner->deliver(generation, std::move(*parcel));
                });
            };
        }
    }
    // Delivered after the lock's scope, so the sink never runs with the slot's mutex held.
    if (now) deliver(generation, std::move(*now));
    // A refused request has already shown its message and needs no loading or silence timers.
    if (launch.refused) return;

    QTimer::singleShot(timings_.loading, this, [this, generation, answered = launch.answered, ticket = launch.ticket] {
        // Silent this long: the thread counts against its drive's limit until it returns.
        if (ticket && !answered->load()) ticket->abandon();
        // Only the display depends on the generation; the ticket above is abandoned for superseded
        // requests too, since their thread still blocks.
        if (generation == generation_->load()) sink_.loading_visible();
    });
    // Keeps the books before it looks at the generation: the silent link is noted, the ticket
    // abandoned and the re-check started even if the user has moved on, so that the next launch of
    // this path knows of them.
    QTimer::singleShot(timings_.no_answer, this, [this, normalized, answered = launch.answered,
                                                  link_answered = launch.link_answered, ticket = launch.ticket,
                                                  read_waiting = launch.read_waiting, generation] {
        const auto started = paths_->started(normalized);
        // A request queued behind the link's blocked thread has not read the link itself.
        const bool silent_link =
            !answered->load() && (link_answered->load() || silent_links_.contains(normalized.native()));
        if (silent_link) silent_links_.insert(normalized.native());
        // Measures the job running on the path now, not this request. If a queued job began only a
        // moment ago, its time is short and neither the ticket nor the re-check is touched.
        if (started && std::chrono::steady_clock::now() - *started >= timings_.no_answer) {
            if (ticket) ticket->abandon();
            if (registry_) probe_again(registry_, normalized);
        }
        if (generation != generation_->load() || !sink_.still_loading()) return;
        // The path answered but the content is still missing, so from here the reads are watched
        // instead of the opening.
        if (answered->load()) {
            watch_read_silence(generation, read_waiting, ticket);
            return;
        }
        if (silent_link)
            sink_.target_silent();
        else
            sink_.no_access();
    });
}

// Reschedules itself until the request is superseded, the content has arrived, or one read has
// waited for the full no_answer time. Slow but steady reading is therefore never reported as
// silence.
void PreviewContentWorker::watch_read_silence(std::uint64_t generation,
                                              std::shared_ptr<std::atomic<std::int64_t>> read_waiting,
                                              std::shared_ptr<StuckProbes::Ticket> ticket) {
    if (generation != generation_->load() || !sink_.still_loading()) return;
    const std::int64_t since = read_waiting->load(std::memory_order_acquire);
    if (since == 0) {
        // Reading goes on; the next read that stalls is seen when it has.
        QTimer::singleShot(timings_.no_answer / 4, this, [this, generation, read_waiting, ticket] {
            watch_read_silence(generation, read_waiting, ticket);
        });
        return;
    }
    // Measured from the start of the current wait; if a newer read has begun since the last look,
    // the time starts over.
    const auto waited = std::chrono::steady_clock::now().time_since_epoch() - std::chrono::steady_clock::duration(since);
    if (waited < timings_.no_answer) {
        // duration_cast rounds down, so the extra millisecond keeps the timer from being set too
        // early. With no_answer at 4 s and a read that has waited 0.6 s, the next look comes after
        // 3401 ms.
        QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(timings_.no_answer - waited) +
                               std::chrono::milliseconds(1),
                           this, [this, generation, read_waiting, ticket] {
                               watch_read_silence(generation, read_waiting, ticket);
                           });
        return;
    }
    // The file answered its opening, then stopped in the middle: as silent as a path that
    // never answered.
    if (ticket) ticket->abandon();
    sink_.no_access();
}

}  // namespace kvn
