#include "start/snapshot.h"

#include <QBuffer>
#include <QImageWriter>
#include <QQuickWindow>
#include <qpa/qwindowsysteminterface.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "io/atomic_write.h"
#include "lib/thread.h"
#include "lib/unique_fd.h"
#include "menu_window/menu_window.h"
#include "log/log.h"

namespace kvn {

namespace {

// A link, a pipe or a device named for the picture is written through, as a shell's
// redirection writes it: a replace would leave the linked file, or the pipe's reader, without
// the picture, and put a file where the link or the device was. A pipe nobody reads fails at
// once instead of holding the run.
IoResult<> write_picture_file(const std::filesystem::path& path, std::string_view png) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return write_file_atomic(path, png, false);
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd) return io_fail_errno(errno);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return io_fail_errno(errno);
    while (!png.empty()) {
        const ssize_t written = ::write(fd.get(), png.data(), png.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return io_fail_errno(errno);
        }
        png.remove_prefix(static_cast<std::size_t>(written));
    }
    if (const int error = fd.close(); error != 0) return io_fail_errno(error);
    return {};
}

void write_and_log(const std::filesystem::path& path, std::string_view png) {
    if (auto written = write_picture_file(path, png); !written) {
        log_line("Bild nicht gespeichert: {}", written.error().message);
        return;
    }
    log_line("Bild gespeichert: {}", path.string());
}

// The pictures still to be written, in the order taken; one writer thread at a time, so that
// a drive that stops answering holds the writer, never the UI thread.
struct PictureWrites {
    std::mutex mutex;
    std::deque<std::pair<std::filesystem::path, std::string>> queue;
    std::vector<std::filesystem::path> unfinished;
    bool writer_running = false;
};

// Never destroyed: a writer held by a dead drive may outlive the program's end.
PictureWrites& picture_writes() {
    static auto* const writes = new PictureWrites;
    return *writes;
}

void write_queued_pictures() {
    PictureWrites& writes = picture_writes();
    std::unique_lock lock(writes.mutex);
    while (!writes.queue.empty()) {
        auto [path, png] = std::move(writes.queue.front());
        writes.queue.pop_front();
        lock.unlock();
        write_and_log(path, png);
        lock.lock();
        writes.unfinished.erase(writes.unfinished.begin());
    }
    writes.writer_running = false;
}

QQuickWindow* shown_settings_window(const App& app) {
    if (!app.windows) return nullptr;
    const SettingsSession* session = app.windows->settings().session();
    QQuickWindow* window = session ? session->window.window() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

}  // namespace

QQuickWindow* snapshot_target(const App& app) {
    if (QQuickWindow* window = shown_settings_window(app)) return window;
    if (QQuickWindow* window = app.app_menu.shown_window()) return window;
    if (QQuickWindow* window = app.menu.shown_preview_window()) return window;
    return app.menu.levels().menu_window() ? app.menu.levels().menu_window()->window() : nullptr;
}

QImage capture_window_picture(const App& app) {
    QQuickWindow* window = snapshot_target(app);
    if (!window) return {};
    // The offscreen platform runs at scale 2, so the picture is twice the logical size. A
    // window drawn only for the picture is shown there, which no screen ever sees.
    if (!window->isVisible()) window->show();
    if (window == shown_settings_window(app)) {
        // The size the window opens at on a screen (SettingsWindow.qml): the headless screen is
        // smaller and would squeeze it.
        const QSize preferred(qRound(window->property("sidebar_width").toReal()) + 864, 640);
        if (window->size() != preferred) {
            window->resize(preferred);
            // The new size reaches the window as a window-system event; the picture waits for it.
            QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    QImage picture = window->grabWindow();
    if (picture.isNull()) return picture;
    return picture.convertToFormat(QImage::Format_RGBA8888);
}

Result<std::string> encode_png(const QImage& picture) {
    if (picture.isNull()) return fail("kein Fenster zum Zeichnen");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture.convertToFormat(QImage::Format_RGBA8888))) {
        return fail(writer.errorString().toStdString());
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void save_window_snapshot(const App& app, const std::filesystem::path& path) {
    auto png = encode_png(capture_window_picture(app));
    if (!png) {
        log_line("Bild nicht gespeichert: {}", png.error());
        return;
    }
    PictureWrites& writes = picture_writes();
    std::unique_lock lock(writes.mutex);
    writes.queue.emplace_back(path, std::move(*png));
    writes.unfinished.push_back(path);
    if (writes.writer_running) return;
    writes.writer_running = true;
    lock.unlock();
    if (start_detached_thread("snapshot-write", write_queued_pictures)) return;
    // Without a thread the picture is still written, here.
    write_queued_pictures();
}

std::vector<std::filesystem::path> unwritten_pictures() {
    PictureWrites& writes = picture_writes();
    const std::lock_guard lock(writes.mutex);
    return writes.unfinished;
}

}  // namespace kvn
