#include "start/snapshot.h"

#include <QBuffer>
#include <QImageWriter>
#include <QQuickWindow>

#include "app/app_state.h"
#include "io/atomic_write.h"
#include "menu_window/menu_window.h"
#include "log/log.h"

namespace kvn {

QQuickWindow* snapshot_target(const App& app) {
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
    if (auto written = write_file_atomic(path, *png, false); !written) {
        log_line("Bild nicht gespeichert: {}", written.error().message);
        return;
    }
    log_line("Bild gespeichert: {}", path.string());
}

}  // namespace kvn
