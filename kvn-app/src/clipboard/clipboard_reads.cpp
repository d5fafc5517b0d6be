#include "clipboard/clipboard_reads.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

#include <memory>

#include "clipboard/paste_check.h"
#include "lib/thread.h"
#include "linux/x11_clipboard.h"
#include "log/timed_step.h"

namespace kvn {

bool read_clipboard_files_later(std::function<void(std::optional<ClipboardFiles>)> done) {
    return start_detached_thread("clipboard-read", [done = std::move(done)]() mutable {
        std::optional<ClipboardFiles> files;
        if (clipboard_service_running()) files = read_clipboard_files();
        post_timed_to_main_thread([done = std::move(done), files = std::move(files)]() mutable { done(std::move(files)); });
    });
}

PasteCheck::PasteCheck(QQuickWindow& window) : QObject(&window), window_(&window) {}

bool PasteCheck::can_paste_files() {
    refresh(window_, reads_);
    return window_ && window_->property("paste_offered").toBool();
}

void PasteCheck::refresh(QPointer<QQuickWindow> window, const std::shared_ptr<Reads>& reads) {
    if (reads->reading) {
        reads->asked_again = true;
        return;
    }
    reads->reading = true;
    reads->asked_again = false;
    reads->reading = read_clipboard_files_later([window, reads](std::optional<ClipboardFiles> files) {
        reads->reading = false;
        if (!window) return;
        window->setProperty("paste_offered", files.has_value());
        if (reads->asked_again) refresh(window, reads);
    });
}

void install_paste_check(QQuickWindow& window) {
    QJSEngine* engine = qmlEngine(&window);
    if (!engine) return;
    auto* check = new PasteCheck(window);
    QJSEngine::setObjectOwnership(check, QJSEngine::CppOwnership);
    QJSValue make = engine->evaluate(
        QStringLiteral("(function (check) { return function () { return check.can_paste_files() } })"));
    window.setProperty("can_paste", QVariant::fromValue(make.call({engine->newQObject(check)})));
}

}  // namespace kvn
