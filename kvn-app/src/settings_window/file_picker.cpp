/*
 * Runs a file dialog on a detached worker thread and posts the chosen path back to the UI thread,
 * or a notice when no dialog program was found. A counting token is shared between the worker and
 * its posted answer, which keeps file_chooser_open() true until the last holder is gone.
 * DesktopFileChooser takes the same route for other windows and adds the labels and a timed step
 * around each answer.
 */
#include "settings_window/file_picker.h"

#include <atomic>
#include <memory>

#include "config/locations.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/safe_text.h"
#include "text/utf8.h"
#include "log/timed_step.h"
#include "run/post_to.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

std::atomic<int> open_choosers{0};

// Counts one chooser from its start until its answer ran on the UI thread or was dropped.
struct OpenChooser {
    OpenChooser() { open_choosers.fetch_add(1); }
    ~OpenChooser() { open_choosers.fetch_sub(1); }
    OpenChooser(const OpenChooser&) = delete;
    OpenChooser& operator=(const OpenChooser&) = delete;
};

}  // namespace

bool file_chooser_open() { return open_choosers.load() > 0; }

PickLabels current_pick_labels() {
    return PickLabels{tr(ui_context(), txt::images).toStdString(), tr(ui_context(), txt::all_files).toStdString(),
                      tr(ui_context(), txt::settings).toStdString()};
}

void start_file_picker(QPointer<QObject> owner, PickRequest request, PickResultStep result,
                       std::function<void()> no_chooser) {
    // Made before the thread starts, so the count is already raised when this function returns.
    // The worker and the posted closure hold copies, and the count falls when the last copy is
    // destroyed, even if the closure never ran.
    auto open = std::make_shared<OpenChooser>();
    start_detached_thread("file-picker", [owner = std::move(owner), request = std::move(request),
                                          result = std::move(result), no_chooser = std::move(no_chooser), open] {
        const PickOutcome outcome = run_file_dialog(request.dialog);
        if (const auto* picked = std::get_if<PickedPath>(&outcome)) {
            // A refusal ends the worker without running either callback. A picture that is copied
            // elsewhere leaves `kept_in_config` false and skips this check and the next.
            if (request.kept_in_config && !is_valid_utf8(picked->path.native())) {
                log_line("Pfad nicht übernommen, sein Name ist kein UTF-8: {}", escaped_for_log(picked->path.native()));
                return;
            }
            // A chosen folder is read back through the variables of its stored text.
            if (request.kept_in_config && request.dialog.kind == PickKind::folder &&
                refused_as_variable_path(picked->path))
                return;
            post_to(owner, [result, path = picked->path, extra = request.extra, open] { result(path, extra); });
        } else if (std::holds_alternative<NoChooser>(outcome)) {
            log_line("Keine Dateiauswahl: weder Portal noch zenity, kdialog, yad oder qarma");
            post_to(owner, [no_chooser, open] { no_chooser(); });
        }
    });
}

void DesktopFileChooser::pick(PickDialog dialog, std::function<void(const std::filesystem::path&)> chosen,
                              std::function<void()> no_chooser) {
    PickRequest request;
    request.dialog = std::move(dialog);
    // Replaces whatever labels the caller set and reads the translations here, on the calling
    // thread, before the worker takes the request.
    request.dialog.labels = current_pick_labels();
    start_file_picker(
        &owner_, std::move(request),
        [chosen = std::move(chosen)](const std::filesystem::path& path, const std::string&) {
            const TimedStep step = open_timed_step();
            chosen(path);
        },
        [no_chooser = std::move(no_chooser)] {
            const TimedStep step = open_timed_step();
            no_chooser();
        });
}

}  // namespace kvn
