#include "icons/icon_loader.h"

#include <QBuffer>
#include <QImageReader>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <variant>

#include "weblink/link_file.h"
#include "weblink/site_icon_store.h"
#include "weblink/url_file_write.h"
#include "icons/icon_files.h"
#include "icons/site_icon_cache.h"
#include "icons/site_icons.h"
#include "io/whole_file.h"
#include "lib/thread.h"
#include "desktop/icon_lookup.h"
#include "desktop/mime_data.h"
#include "entry/menu_entry.h"
#include "probe/probe_thread.h"
#include "xdg/desktop_entry.h"
#include "desktop/picture_scaling.h"
#include "desktop/thumbnails.h"
#include "icons/link_icon_roots.h"
#include "log/log.h"

namespace kvn {

namespace {

constexpr int icon_poll_interval_ms = 5000;
constexpr std::size_t icon_file_most_bytes = 64 * 1024 * 1024;
constexpr std::chrono::milliseconds icon_worker_grace{2000};
constexpr std::chrono::milliseconds icon_picture_wait{1000};

// Whether the picture a launcher names by its full path answers, asked on a probe thread with a
// short wait: a drive that stopped answering holds up that probe alone, not the workers of the
// launcher's whole folder. Not asked again while an earlier probe of its drive still waits.
bool icon_picture_answers(const std::filesystem::path& picture) {
    static std::mutex lock;
    // One flag a drive; a node stays where it is as others join. Never freed: a probe still
    // blocked at the program's end sets its flag when the drive answers.
    static auto& hanging = *new std::map<std::string, std::atomic<bool>>;
    std::atomic<bool>* drive_hangs = nullptr;
    {
        const std::lock_guard guard(lock);
        drive_hangs = &hanging[drive_prefix(picture).native()];
    }
    const auto answered = run_guarded_lookup(
        [picture]() -> std::optional<std::string> {
            struct stat info {};
            ::stat(picture.c_str(), &info);
            return std::string{};
        },
        *drive_hangs, icon_picture_wait);
    return answered.has_value();
}

// A launcher whose Icon names a picture by its full path on a drive that does not answer.
bool launcher_picture_silent(const std::filesystem::path& path, bool as_folder) {
    if (as_folder || file_name_extension(path.filename().native()) != "desktop") return false;
    const auto text = read_regular_file(path);
    if (!text) return false;
    static const std::string keys[] = {"Icon"};
    const auto icon = std::move(parse_desktop_lines(*text, keys)[0]);
    return icon && icon->starts_with('/') && !icon_picture_answers(*icon);
}

IconAnswer theme_icon_for(const IconRequest& request, bool as_folder, std::string& error, IconDecodeGate& gate) {
    if (launcher_picture_silent(request.load_path, as_folder)) {
        // The program's stand-in meanwhile, as for a launcher whose picture cannot be read; the
        // picture is looked for again at the next showing.
        const auto file = find_icon_file(std::vector<std::string>{"application-x-executable"}, request.edge);
        IconAnswer answer = file ? load_icon_file(*file, request.edge, error, &gate) : IconAnswer{};
        if (!file) error = "Bild auf einem Laufwerk, das nicht antwortet";
        answer.read_file.reset();
        answer.failed_file.reset();
        answer.picture_unanswered = true;
        return answer;
    }
    IconCandidates candidates = icon_names_for_path(request.load_path, as_folder);
    // A desktop entry's own picture is looked at again once a showing; the theme's are not.
    const bool own_picture = std::holds_alternative<std::filesystem::path>(candidates);
    const auto file = find_icon_file(std::move(candidates), request.edge);
    if (!file) {
        error = "kein Symbol im Symbolthema";
        return {};
    }
    IconAnswer answer = load_icon_file(*file, request.edge, error, &gate);
    if (!own_picture) answer.read_file.reset();
    return answer;
}

// A web link's site icon from the cache; a missing or stale one is fetched on a "site-icon"
// thread (once per run and site) while the row shows the stand-in or the old icon.
IconAnswer web_link_icon(const IconRequest& request, std::string& error, IconDecodeGate& gate,
                         const std::shared_ptr<const SiteIconWork>& site) {
    const auto url = read_web_link(request.load_path);
    const auto cache = url ? site_icon_path(*url) : std::nullopt;
    if (!cache) return theme_icon_for(request, request.is_folder, error, gate);
    if (const auto held = unstored_site_icon(*cache)) {
        const IconDecodeTurn turn(&gate);
        if (!turn.open()) return {};
        IconAnswer answer = decode_icon_bytes(QByteArray(held->data(), static_cast<qsizetype>(held->size())),
                                              request.edge, error, "ico");
        if (!answer.image.isNull()) return answer;
        error.clear();
    }
    const auto menu = link_icon_menu_folder(link_icon_roots(), request.load_path.parent_path());
    const bool exists = site_icon_at_hand(
        *cache, menu ? std::optional(*menu / link_icon_folder_name / cache->filename()) : std::nullopt, *url);
    if (exists && !icon_is_stale(*cache)) {
        IconAnswer answer = load_icon_file(*cache, request.edge, error, &gate);
        // A site icon that changes comes with its own news.
        answer.read_file.reset();
        if (!answer.image.isNull() || answer.svg_on_ui) return answer;
        // A kept icon that cannot be read (cut short on its way from another computer) would
        // stand for the site's icon for 30 days: it is fetched anew.
        const bool unreadable = !error.empty();
        if (unreadable && site && claim_site_icon_fetch(*cache)) {
            log_line("Linksymbol nicht lesbar, wird neu geladen ({}): {}", cache->native(), error);
            spawn_site_icon_thread(*url, request.load_path, true, site);
        }
        error.clear();
        answer = theme_icon_for(request, request.is_folder, error, gate);
        answer.waits_for_site_icon = unreadable;
        return answer;
    }
    if (site && claim_site_icon_fetch(*cache)) spawn_site_icon_thread(*url, request.load_path, exists, site);
    IconAnswer answer = exists ? load_icon_file(*cache, request.edge, error, &gate) : IconAnswer{};
    answer.read_file.reset();
    if (answer.image.isNull()) {
        error.clear();
        answer = theme_icon_for(request, request.is_folder, error, gate);
    }
    answer.waits_for_site_icon = true;
    return answer;
}

// The "path:" keys of web-link files, whose icon is their site's.
bool web_link_icon_key(std::string_view key) {
    const auto ends_with = [key](std::string_view end) {
        return key.size() >= end.size() &&
               std::ranges::equal(key.substr(key.size() - end.size()), end, [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
               });
    };
    return ends_with(".url") || ends_with(".webloc");
}

// Counts a worker out when its answer is posted (or dropped).
class IconWorkerEnd {
public:
    explicit IconWorkerEnd(IconDecodeGate& gate) : gate_(gate) {}
    ~IconWorkerEnd() { gate_.worker_ended(); }
    IconWorkerEnd(const IconWorkerEnd&) = delete;
    IconWorkerEnd& operator=(const IconWorkerEnd&) = delete;

private:
    IconDecodeGate& gate_;
};

}  // namespace

bool IconDecodeGate::enter() {
    const std::lock_guard guard(lock_);
    if (closed_) return false;
    ++decoding_;
    return true;
}

void IconDecodeGate::leave() {
    const std::lock_guard guard(lock_);
    if (--decoding_ == 0) idle_.notify_all();
}

void IconDecodeGate::worker_started() {
    const std::lock_guard guard(lock_);
    ++workers_;
}

void IconDecodeGate::worker_ended() {
    const std::lock_guard guard(lock_);
    if (--workers_ == 0) idle_.notify_all();
}

void IconDecodeGate::close(std::chrono::milliseconds grace) {
    std::unique_lock guard(lock_);
    closed_ = true;
    idle_.wait_for(guard, grace, [this] { return workers_ == 0; });
    idle_.wait(guard, [this] { return decoding_ == 0; });
}

namespace {

QImage icon_loader_read(QImageReader& reader, std::uint32_t edge) {
    reader.setAllocationLimit(static_cast<int>(thumbnail_decode_limit_bytes / (1024 * 1024)));
    const QSize size = reader.size();
    const bool larger = size.isValid() && edge > 0 &&
                        (static_cast<std::uint32_t>(size.width()) > edge || static_cast<std::uint32_t>(size.height()) > edge);
    if (larger && !reader_scales_in_colour(reader)) {
        QImage image = reader.read();
        if (image.isNull()) return image;
        const QSize fitted = size.scaled(static_cast<int>(edge), static_cast<int>(edge), Qt::KeepAspectRatio);
        return scaled_in_colour(std::move(image), fitted);
    }
    if (larger) {
        reader.setScaledSize(size.scaled(static_cast<int>(edge), static_cast<int>(edge), Qt::KeepAspectRatio));
    } else if (!size.isValid() && edge > 0) {
        // A drawing without its own size is rendered at the edge.
        reader.setScaledSize(QSize(static_cast<int>(edge), static_cast<int>(edge)));
    }
    return reader.read();
}

}  // namespace

QImage decode_icon_bytes(const QByteArray& bytes, std::uint32_t edge, std::string& error, const QByteArray& format) {
    // Under any name the content may be an SVG, which the picture reader draws as such.
    if (bytes.startsWith("\x1f\x8b")) {
        error = "komprimiertes SVG";
        return {};
    }
    if (svg_names_outside_image(bytes)) {
        error = svg_outside_image_refusal;
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage image;
    // An ICO file holds its sizes side by side; the reader's first is often the smallest.
    if (edge > 0 && bytes.startsWith(QByteArray("\0\0\1\0", 4))) {
        const auto index = ico_image_for_edge(buffer, edge);
        // A site's icon may be a PNG of thousands of pixels a side: read into the edge as it comes.
        if (index) {
            if (auto scaled = ico_png_at_edge(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                              *index, edge, error)) {
                if (scaled->isNull()) return {};
                return std::move(*scaled);
            }
        }
        if (index && *index > 0) {
            buffer.seek(0);
            QImageReader ico(&buffer, "ico");
            ico.setAutoDetectImageFormat(false);
            if (ico.jumpToImage(*index)) image = icon_loader_read(ico, edge);
        }
        buffer.seek(0);
    }
    if (image.isNull() && !format.isEmpty()) {
        // Told the format, the reader asks only its handler; guessing from the content loads
        // every picture plugin of the system (and the libraries behind them) for good.
        QImageReader told(&buffer, format);
        told.setAutoDetectImageFormat(false);
        image = icon_loader_read(told, edge);
        buffer.seek(0);
    }
    if (image.isNull()) {
        // No format, or the name's was wrong: the content decides.
        QImageReader reader(&buffer);
        image = icon_loader_read(reader, edge);
        if (image.isNull()) {
            error = reader.errorString().toStdString();
            return {};
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage decode_icon_file(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                        IconDecodeGate* gate) {
    auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = icon_file_most_bytes, .log_refusal = false});
    if (!bytes) {
        error = bytes.error().message;
        return {};
    }
    const IconDecodeTurn turn(gate);
    if (!turn.open()) return {};
    // The format the name says, lower case without the dot.
    QByteArray format = QByteArray::fromStdString(path.extension().string()).toLower();
    if (!format.isEmpty()) format.remove(0, 1);
    return decode_icon_bytes(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())), edge, error, format);
}

IconAnswer load_entry_icon(const IconRequest& request, std::string& error, IconDecodeGate& gate,
                           const std::shared_ptr<const SiteIconWork>& site) {
    if ((request.recheck && request.failed_file && icon_file_state(request.failed_file->path) == request.failed_file) ||
        (request.shown_file && icon_file_state(request.shown_file->path) == request.shown_file)) {
        IconAnswer unchanged;
        unchanged.unchanged = true;
        return unchanged;
    }
    const IconFileState* failed_before = request.failed_file ? &*request.failed_file : nullptr;
    if (request.custom) return load_custom_icon(request.load_path, request.edge, error, &gate, failed_before);
    if (request.folder_unknown) {
        IconRequest asked = request;
        asked.folder_unknown = false;
        std::error_code ignored;
        asked.is_folder = std::filesystem::is_directory(request.load_path, ignored);
        return load_entry_icon(asked, error, gate, site);
    }
    // Members of archives and entries whose drive did not answer are never opened.
    if (request.in_archive || request.hold) return theme_icon_for(request, request.is_folder, error, gate);
    if (request.thumbnail) {
        // The picture's drive answers before the thumbnail (decoded in the cache) is looked up.
        std::error_code missing;
        if (std::filesystem::exists(request.load_path, missing)) {
            // Read before the turn: a cache on a drive that stops answering must not hold up the exit.
            if (const auto png = cached_thumbnail_bytes(request.load_path, request.edge)) {
                const IconDecodeTurn turn(&gate);
                if (!turn.open()) return {};
                if (auto thumbnail = thumbnail_picture(*png, request.edge)) return *thumbnail;
            }
        }
        if (request.thumbnail_only) {
            IconAnswer unchanged;
            unchanged.unchanged = true;
            return unchanged;
        }
        IconAnswer answer = theme_icon_for(request, false, error, gate);
        answer.thumbnail_missing = !answer.image.isNull() || answer.svg_on_ui.has_value();
        return answer;
    }
    if (request.bare_shortcut) return theme_icon_for(request, false, error, gate);
    const std::string extension = link_file_extension(request.load_path);
    if (extension == "url") {
        const auto text = read_link_file_text(request.load_path);
        if (const auto own = text ? url_file_icon_path(*text, request.load_path, site_icon_cache_folder()) : std::nullopt) {
            std::string why;
            IconAnswer answer = load_icon_file(*own, request.edge, why, &gate);
            answer.read_file.reset();
            if (!answer.image.isNull() || answer.svg_on_ui) return answer;
        }
    }
    if (extension == "url" || extension == "webloc") return web_link_icon(request, error, gate, site);
    return theme_icon_for(request, request.is_folder, error, gate);
}

struct IconLoader::Mailbox {
    std::mutex lock;
    IconLoader* target = nullptr;
};

IconLoader::IconLoader(QObject* parent) : QObject(parent), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->target = this;
    load = [site = std::shared_ptr<const SiteIconWork>(site_work_)](const IconRequest& request, std::string& error,
                                                                     IconDecodeGate& gate) {
        return load_entry_icon(request, error, gate, site);
    };
    site_work_->loader = this;
    state_.worker_limit = icon_worker_limit();
    apply_timer_.setSingleShot(true);
    apply_timer_.setInterval(16);
    connect(&apply_timer_, &QTimer::timeout, this, &IconLoader::apply_arrived);
    poll_timer_.setInterval(icon_poll_interval_ms);
    connect(&poll_timer_, &QTimer::timeout, this, &IconLoader::poll);
}

bool IconLoader::start_worker(IconRequest request, std::string location, std::uint64_t job, std::string& error) {
    gate_->worker_started();
    const bool started = start_detached_thread(
        "icons", [mailbox = mailbox_, gate = gate_, load = load, request = std::move(request),
                  location = std::move(location), job, arrivals = site_arrivals_]() {
            std::string why;
            IconAnswer answer;
            try {
                answer = load(request, why, *gate);
            } catch (const std::exception& e) {
                why = e.what();
            }
            const IconWorkerEnd end(*gate);
            const std::lock_guard guard(mailbox->lock);
            if (mailbox->target == nullptr) return;
            QMetaObject::invokeMethod(
                mailbox->target,
                [target = mailbox->target, location, job, key = request.key, edge = request.edge, answer, why,
                 arrivals]() {
                    target->deliver(location, job, key, edge, answer, why, arrivals);
                },
                Qt::QueuedConnection);
        });
    if (!started) gate_->worker_ended();
    // A refused thread is reported where it is started.
    error.clear();
    if (started && !poll_timer_.isActive()) poll_timer_.start();
    return started;
}

IconLoader::~IconLoader() {
    {
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->target = nullptr;
    }
    gate_->close(icon_worker_grace);
}

bool IconLoader::cached_or_loading(const std::string& key) {
    const bool cached = icon_cache_touch(state_, key);
    if (state_.icons_in_flight.contains(key)) return true;
    return cached && !icon_recheck_due(state_, key);
}

bool IconLoader::request(IconRequest request) {
    if (cached_or_loading(request.key)) return false;
    if (state_.icon_cache.contains(request.key)) {
        // A look that a dead drive held up waits out its back-off.
        if (!icon_retry_due(state_, request.key, IconClock::now())) return false;
        // The cached icon stays in the rows while it is looked at again once this showing.
        IconRecheck& recheck = state_.icon_rechecks[request.key];
        recheck.showing = state_.showings;
        request.shown_file = recheck.file;
        request.thumbnail_only = !recheck.file;
        state_.icons_in_flight.insert(request.key);
        queue_icon_request(state_, std::move(request));
        return true;
    }
    const auto now = IconClock::now();
    if (!icon_retry_due(state_, request.key, now)) {
        retry_pending_ = true;
        if (!poll_timer_.isActive()) poll_timer_.start();
    }
    if (!prepare_icon_request(state_, request, now)) return false;
    state_.icons_in_flight.insert(request.key);
    queue_icon_request(state_, std::move(request));
    return true;
}

void IconLoader::deliver(const std::string& location, std::uint64_t job, const std::string& key, std::uint32_t edge,
                         const IconAnswer& answer, std::string error, std::uint64_t site_arrivals_at_start) {
    if (state_.icon_edge != 0 && edge != state_.icon_edge) {
        drop_icon_job(state_, location, job, key);
        Q_EMIT retry_due();
        return;
    }
    if (answer.unchanged) {
        drop_icon_job(state_, location, job, key);
        return;
    }
    QImage image = answer.image;
    // A small drawing with text is drawn here, where the fonts live.
    if (answer.svg_on_ui) {
        image = render_svg_icon(*answer.svg_on_ui, edge);
        if (image.isNull()) error = "Bild nicht lesbar";
    }
    finish_icon_job(state_, location, job, key, image, error, answer.failed_file);
    if (!image.isNull()) {
        if (answer.thumbnail_missing || answer.picture_unanswered || answer.read_file) {
            state_.icon_rechecks[key] = IconRecheck{state_.showings, answer.read_file};
        } else {
            state_.icon_rechecks.erase(key);
        }
    }
    if (answer.waits_for_site_icon) {
        site_waiting_keys_.insert(key);
        // The icon it waits for may have come while this load ran: ask again at once.
        if (site_arrivals_at_start != site_arrivals_) {
            site_icon_arrived();
            return;
        }
    }
    if (image.isNull()) {
        Q_EMIT icon_failed(key);
        return;
    }
    keys_to_apply_.insert(key);
    if (!apply_timer_.isActive()) apply_timer_.start();
}

void IconLoader::apply_arrived() {
    const auto keys = std::exchange(keys_to_apply_, {});
    for (const auto& key : keys)
        if (const auto image = icon_cache_get(state_, key)) Q_EMIT icon_arrived(key, *image);
}

void IconLoader::site_icon_arrived() {
    ++site_arrivals_;
    const auto keys = std::exchange(site_waiting_keys_, {});
    // The stand-in may have failed to load; the site's icon is new and must not wait out a back-off.
    for (const auto& key : keys) {
        state_.icon_cache.erase(key);
        state_.icon_failures.erase(key);
    }
    // A site's icon that changed is new for its links that show the old one too.
    const auto dropped = std::erase_if(state_.icon_cache, [](const auto& item) { return web_link_icon_key(item.first); });
    if (!keys.empty() || dropped != 0) Q_EMIT retry_due();
}

void IconLoader::reset_cache() {
    state_.icon_cache.clear();
    state_.icon_rechecks.clear();
    state_.icons_in_flight.clear();
    keys_to_apply_.clear();
}

bool IconLoader::start_link_overlay(std::uint32_t generation) {
    // Links are marked by the badge the rows draw themselves: the worker makes no picture.
    return start_detached_thread("link-overlay", [mailbox = mailbox_, generation] {
        const std::lock_guard guard(mailbox->lock);
        if (mailbox->target == nullptr) return;
        QMetaObject::invokeMethod(
            mailbox->target,
            [target = mailbox->target, generation] { Q_EMIT target->link_overlay_made(generation, QImage()); },
            Qt::QueuedConnection);
    });
}

void IconLoader::poll() {
    const bool running = give_up_stuck_icon_jobs(state_, IconClock::now());
    // A request still held back sets the flag again.
    const bool retry = std::exchange(retry_pending_, false);
    if (retry) Q_EMIT retry_due();
    if (!running && !retry_pending_ && state_.icon_jobs.empty()) poll_timer_.stop();
}

}  // namespace kvn
