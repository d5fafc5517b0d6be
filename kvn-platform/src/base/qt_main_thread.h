#pragma once

class QObject;

namespace kvn {

// Hands posted tasks to the Qt event loop that owns `context` (queued, run on its thread)
// until uninstall_qt_main_thread_poster() is called.
void install_qt_main_thread_poster(QObject* context);
void uninstall_qt_main_thread_poster();

}  // namespace kvn
