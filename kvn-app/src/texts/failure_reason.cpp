/*
 * Words a failure for the user: a write-protected file and a file without settings get catalogue
 * texts, and anything else keeps the error's own message.
 */
#include "texts/failure_reason.h"

#include "config/settings_file_write.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "v1import/v1_settings.h"

namespace kvn {

QString failure_reason(const IoError& error) {
    if (const auto file = write_protected_file(error))
        return tr(ui_context(), txt::no_permission, {isolated_path(QString::fromStdString(file->string()))});
    if (holds_no_settings(error)) return tr(ui_context(), txt::file_without_settings);
    return QString::fromStdString(error.message);
}

}  // namespace kvn
