#include "settings_window/file_picker.h"

#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "run/post_to.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

PickLabels current_pick_labels() {
    return PickLabels{tr(ui_context(), txt::images).toStdString(), tr(ui_context(), txt::all_files).toStdString(),
                      tr(ui_context(), txt::settings).toStdString()};
}

void start_file_picker(QPointer<QObject> owner, PickRequest request, PickResultStep result,
                       std::function<void()> no_chooser) {
    start_detached_thread("file-picker", [owner = std::move(owner), request = std::move(request),
                                          result = std::move(result), no_chooser = std::move(no_chooser)] {
        const PickOutcome outcome = run_file_dialog(request.dialog);
        if (const auto* picked = std::get_if<PickedPath>(&outcome)) {
            post_to(owner, [result, path = picked->path, extra = request.extra] { result(path, extra); });
        } else if (std::holds_alternative<NoChooser>(outcome)) {
            log_line("Keine Dateiauswahl: weder Portal noch zenity, kdialog, yad oder qarma");
            post_to(owner, no_chooser);
        }
    });
}

void DesktopFileChooser::pick(PickDialog dialog, std::function<void(const std::filesystem::path&)> chosen,
                              std::function<void()> no_chooser) {
    PickRequest request;
    request.dialog = std::move(dialog);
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
