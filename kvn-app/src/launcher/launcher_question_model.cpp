/*
 * Each setter stores a new value before emitting its change signal, so handlers read the new
 * state; setting the value already held emits nothing, which keeps bindings that write back from
 * looping.
 */
#include "launcher/launcher_question_model.h"

namespace kvn {

void LauncherQuestionModel::set_launcher_name(const QString& name) {
    if (launcher_name_ == name) return;
    launcher_name_ = name;
    Q_EMIT launcher_name_changed();
}

void LauncherQuestionModel::set_launcher_command(const QString& command) {
    if (launcher_command_ == command) return;
    launcher_command_ = command;
    Q_EMIT launcher_command_changed();
}

void LauncherQuestionModel::set_has_dropped_files(bool dropped) {
    if (has_dropped_files_ == dropped) return;
    has_dropped_files_ = dropped;
    Q_EMIT has_dropped_files_changed();
}

}  // namespace kvn
