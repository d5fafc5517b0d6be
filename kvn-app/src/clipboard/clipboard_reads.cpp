/*
 * Moves clipboard reads to a detached worker and posts each result back to the main thread. The
 * paste check answers from its last result and signals only when that changes.
 */
#include "clipboard/clipboard_reads.h"

#include <QPointer>

#include "clipboard/paste_check.h"
#include "lib/thread.h"
#include "x11/x11_clipboard.h"
#include "log/timed_step.h"

namespace kvn {

bool read_clipboard_later(std::function<void(ClipboardRead)> done) {
    return start_detached_thread("clipboard-read", [done = std::move(done)]() mutable {
        ClipboardRead read;
        // Without the service the empty read is still delivered, so a caller waiting for `done`
        // gets its answer.
        if (clipboard_service_running()) read = read_clipboard();
        post_timed_to_main_thread([done = std::move(done), read = std::move(read)]() mutable { done(std::move(read)); });
    });
}

bool read_clipboard_files_later(std::function<void(std::optional<ClipboardFiles>)> done) {
    return read_clipboard_later([done = std::move(done)](ClipboardRead read) { done(std::move(read.files)); });
}

PasteCheck::PasteCheck(QObject* parent) : QObject(parent) {}

bool PasteCheck::can_paste_files() {
    refresh();
    return offered_;
}

void PasteCheck::refresh() {
    if (reading_) {
        asked_again_ = true;
        return;
    }
    asked_again_ = false;
    // A worker that could not start leaves this false, so the next question tries again.
    reading_ = read_clipboard_files_later([self = QPointer<PasteCheck>(this)](std::optional<ClipboardFiles> files) {
        if (!self) return;
        self->reading_ = false;
        if (self->offered_ != files.has_value()) {
            self->offered_ = files.has_value();
            Q_EMIT self->offered_changed(self->offered_);
        }
        // However many questions came during the read, one further read answers them.
        if (self->asked_again_) self->refresh();
    });
}

}  // namespace kvn
