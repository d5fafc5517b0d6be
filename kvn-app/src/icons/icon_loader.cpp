#include "icons/icon_loader.h"

#include <QImageReader>

#include <pthread.h>

#include <mutex>
#include <thread>

#include "linux/icon_lookup.h"
#include "linux/thumbnails.h"
#include "log/log.h"

namespace kvn {

namespace {

constexpr int icon_poll_interval_ms = 5000;

QImage theme_icon_for(const IconRequest& request, bool as_folder, std::string& error) {
    const auto file = find_icon_for_path(request.load_path, as_folder, request.edge);
    if (!file) {
        error = "kein Symbol im Symbolthema";
        return {};
    }
    return decode_icon_file(*file, request.edge, error);
}

}  // namespace

QImage decode_icon_file(const std::filesystem::path& path, std::uint32_t edge, std::string& error) {
    QImageReader reader(QString::fromStdString(path.native()));
    reader.setAllocationLimit(static_cast<int>(thumbnail_decode_limit_bytes / (1024 * 1024)));
    const QSize size = reader.size();
    if (size.isValid() && edge > 0 &&
        (static_cast<std::uint32_t>(size.width()) > edge || static_cast<std::uint32_t>(size.height()) > edge)) {
        reader.setScaledSize(size.scaled(static_cast<int>(edge), static_cast<int>(edge), Qt::KeepAspectRatio));
    } else if (!size.isValid() && edge > 0) {
        // A drawing without its own size is rendered at the edge.
        reader.setScaledSize(QSize(static_cast<int>(edge), static_cast<int>(edge)));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        error = reader.errorString().toStdString();
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage load_entry_icon(const IconRequest& request, std::string& error) {
    if (request.custom) return decode_icon_file(request.load_path, request.edge, error);
    // Members of archives and entries whose drive did not answer are never opened.
    if (request.in_archive || request.hold) return theme_icon_for(request, request.is_folder, error);
    if (request.thumbnail) {
        if (auto thumbnail = thumbnail_path(request.load_path, request.edge)) return *thumbnail;
        return theme_icon_for(request, false, error);
    }
    if (request.bare_shortcut) return theme_icon_for(request, false, error);
    return theme_icon_for(request, request.is_folder, error);
}

struct IconLoader::Mailbox {
    std::mutex lock;
    IconLoader* target = nullptr;
};

IconLoader::IconLoader(QObject* parent) : QObject(parent), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->target = this;
    state_.worker_limit = icon_worker_limit();
    state_.start_worker = [this](IconRequest request, std::string location, std::uint64_t job, std::string& error) {
        try {
            std::thread worker([mailbox = mailbox_, load = load, request = std::move(request),
                                location = std::move(location), job]() {
                pthread_setname_np(pthread_self(), "icons");
                std::string why;
                QImage image;
                try {
                    image = load(request, why);
                } catch (const std::exception& e) {
                    why = e.what();
                }
                const std::lock_guard guard(mailbox->lock);
                if (mailbox->target == nullptr) return;
                QMetaObject::invokeMethod(
                    mailbox->target,
                    [target = mailbox->target, location, job, key = request.key, image, why]() {
                        target->deliver(location, job, key, image, why);
                    },
                    Qt::QueuedConnection);
            });
            worker.detach();
        } catch (const std::system_error& e) {
            error = e.what();
            return false;
        }
        if (!poll_timer_.isActive()) poll_timer_.start();
        return true;
    };
    poll_timer_.setInterval(icon_poll_interval_ms);
    connect(&poll_timer_, &QTimer::timeout, this, &IconLoader::poll);
}

IconLoader::~IconLoader() {
    const std::lock_guard guard(mailbox_->lock);
    mailbox_->target = nullptr;
}

bool IconLoader::request(IconRequest request) {
    if (icon_cache_touch(state_, request.key) || state_.icons_in_flight.contains(request.key)) return false;
    if (!icon_retry_due(state_, request.key, IconClock::now())) {
        if (!poll_timer_.isActive()) poll_timer_.start();
        return false;
    }
    state_.icons_in_flight.insert(request.key);
    queue_icon_request(state_, std::move(request));
    return true;
}

void IconLoader::deliver(const std::string& location, std::uint64_t job, const std::string& key,
                         const QImage& image, const std::string& error) {
    finish_icon_job(state_, location, job, key, image, error);
    if (!image.isNull() && on_icon) on_icon(key, image);
}

void IconLoader::poll() {
    if (!give_up_stuck_icon_jobs(state_, IconClock::now()) && state_.icon_jobs.empty()) poll_timer_.stop();
}

}  // namespace kvn
