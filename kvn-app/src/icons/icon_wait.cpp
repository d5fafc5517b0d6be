/*
 * Makes a picture on a detached thread and hands it to a callback on the thread of a context
 * object. start_icon_wait does the common work: it ties the answer to a receiver object owned by
 * the context, so nothing is delivered once the context is gone. The other loaders choose what the
 * thread runs, a theme lookup for a folder or a custom picture file. When a loader returns false
 * no wait is under way and `done` is not called.
 */
#include "icons/icon_wait.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QObject>
#include <QTimer>

#include <memory>
#include <mutex>
#include <utility>

#include "lib/thread.h"
#include "desktop/icon_lookup.h"
#include "log/log.h"

namespace kvn {

namespace {

// The receiver of one worker's answer: cleared when its object goes, under the lock the worker
// posts under, so an answer never reaches a destroyed object.
struct IconWaitMailbox {
    std::mutex lock;
    // Read and cleared only under `lock`, except for the first set before the thread exists.
    QObject* target = nullptr;
};

// Runs on the worker. A folder without a theme icon gives an empty answer, and the error text of a
// failed load is dropped.
IconAnswer icon_wait_theme(const std::filesystem::path& folder, std::uint32_t edge) {
    const auto file = find_icon_for_path(folder, true, edge);
    if (!file) return {};
    std::string error;
    return load_icon_file(*file, edge, error);
}

// The toolkit hands a menu row's icon to a panel's tray host as PNG, and its first PNG write
// loads every picture plugin of the system for good: that loading happens here, on a worker,
// before the row's icon reaches the UI thread; without such a host it does not happen at all.
void warm_png_writer() {
    static std::once_flag warmed;
    // Later calls return at once; a call during the first one waits until the plugins are loaded,
    // so each caller may rely on it afterwards.
    std::call_once(warmed, [] {
        QImage dot(1, 1, QImage::Format_ARGB32);
        dot.fill(Qt::transparent);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        (void)QImageWriter(&buffer, "PNG").write(dot);
    });
}

}  // namespace

// Must be called on the context's thread, as the receiver becomes its child. `body` runs on the
// worker, `done` on the context's thread.
bool start_icon_wait(QObject* context, std::function<IconAnswer()> body, IconWaitOptions options, IconWaitDone done) {
    if (context == nullptr) return false;
    // Dies with the context, which takes along the patience timer and an answer already posted but
    // not yet run.
    auto* receiver = new QObject(context);
    auto mailbox = std::make_shared<IconWaitMailbox>();
    mailbox->target = receiver;
    QObject::connect(receiver, &QObject::destroyed, [mailbox] {
        const std::lock_guard guard(mailbox->lock);
        mailbox->target = nullptr;
    });
    // Touched only on the receiver's thread, by the delivery and by the timer, so a plain bool is
    // enough.
    auto answered = std::make_shared<bool>(false);
    auto deliver = [receiver, answered, options, done = std::move(done)](const IconAnswer& answer) {
        *answered = true;
        // options.edge sizes only an SVG drawing; a finished picture keeps the size that `body`
        // loaded it in.
        QImage picture = answer.svg_on_ui ? render_svg_icon(*answer.svg_on_ui, options.edge) : answer.image;
        if (!picture.isNull() && options.square) picture = square_icon_64(picture);
        // Deleted later rather than now, because this code runs in a call posted to the receiver
        // itself.
        receiver->deleteLater();
        if ((!picture.isNull() || options.tell_none) && done) done(picture);
    };
    const bool started = start_detached_thread("icon-wait", [mailbox, body = std::move(body), deliver]() mutable {
        // The start loads several of these beside the first opening's preparation; the theme's
        // lookup and its gsettings child must not take the processor from the UI thread.
        lower_current_thread_priority(10);
        IconAnswer answer;
        // An exception leaving the thread would end the program. Turned into an empty answer, it
        // still reaches the delivery, which removes the receiver.
        try {
            answer = body();
        } catch (const std::exception&) {
            answer = {};
        }
        // Taken only after `body` has returned, so a lookup that hangs does not block the
        // destruction of the context. While it is held the receiver's destructor waits in its
        // `destroyed` handler, so the target stays valid for the post.
        const std::lock_guard guard(mailbox->lock);
        if (mailbox->target == nullptr) return;
        QMetaObject::invokeMethod(
            mailbox->target, [deliver = std::move(deliver), answer = std::move(answer)] { deliver(answer); },
            Qt::QueuedConnection);
    });
    if (!started) {
        // No thread will answer, so the receiver is removed here and not left until the context
        // ends.
        delete receiver;
        return false;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options.patience).count();
    // Running out of patience cancels nothing: it is only logged, and a later answer is still
    // delivered.
    QTimer::singleShot(options.patience, receiver, [answered, seconds] {
        if (!*answered) log_line("Kein Symbol nach {} s, das eingebaute bleibt", seconds);
    });
    return true;
}

// Matches the name without its last extension. The folder's order is not fixed, so the smallest
// file name wins: app-symbol.png before app-symbol.svg. A folder that cannot be opened gives no
// result.
std::optional<std::filesystem::path> find_app_symbol(const std::filesystem::path& folder) {
    std::error_code error;
    std::optional<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto& path = it->path();
        if (path.stem() != "app-symbol") continue;
        // Kept apart from `error`, so that an entry whose kind cannot be read is skipped and does
        // not end the walk.
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        if (!found || path.filename() < found->filename()) found = path;
    }
    return found;
}

bool load_app_icon(const Config& config, const std::filesystem::path& config_folder, QObject* context,
                   IconWaitDone done, IconWaitOptions options) {
    switch (config.app_icon) {
    case AppIcon::folder:
        // The path is copied into the body, which may still run after the caller's config has
        // changed or gone.
        return start_icon_wait(context, [root = config.root] { return icon_wait_theme(root, 64); }, options,
                               std::move(done));
    case AppIcon::custom:
        return start_icon_wait(
            context,
            [config_folder]() -> IconAnswer {
                // The folder is searched on the worker, so a slow drive does not hold up the
                // caller.
                const auto file = find_app_symbol(config_folder);
                if (!file) return {};
                std::string error;
                return load_custom_icon(*file, 64, error);
            },
            options, std::move(done));
    case AppIcon::standard:
    case AppIcon::v1:
        break;
    }
    return false;
}

bool load_root_icon(const OtherRoot& menu, QObject* context, IconWaitDone done, IconWaitOptions options) {
    switch (menu.icon) {
    case MenuIcon::folder:
        return start_icon_wait(context, [root = menu.path] { return icon_wait_theme(root, 64); }, options,
                               std::move(done));
    case MenuIcon::custom:
        // A custom icon without a file starts nothing, the same result as for the app's own icon.
        if (!menu.icon_file) return false;
        return start_icon_wait(
            context,
            [file = *menu.icon_file] {
                std::string error;
                return load_custom_icon(file, 64, error);
            },
            options, std::move(done));
    case MenuIcon::app:
        break;
    }
    return false;
}

bool load_icon_with_timeout(const std::filesystem::path& folder, std::uint32_t edge, QObject* context,
                            IconWaitDone done, std::function<bool()> takes_png) {
    return start_icon_wait(context,
                           [folder, edge, takes_png = std::move(takes_png)] {
                               IconAnswer answer = icon_wait_theme(folder, edge);
                               // `takes_png` is called on the worker and only when there is an
                               // icon to show; an SVG counts, as it becomes a picture on delivery.
                               // The warming ends before the answer is posted.
                               if ((!answer.image.isNull() || answer.svg_on_ui) && takes_png && takes_png())
                                   warm_png_writer();
                               return answer;
                           },
                           {.edge = edge, .square = false}, std::move(done));
}

}  // namespace kvn
