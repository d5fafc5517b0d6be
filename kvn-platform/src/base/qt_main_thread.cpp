#include "base/qt_main_thread.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "lib/main_thread.h"

namespace kvn {

void install_qt_main_thread_poster(QObject* context) {
    QPointer<QObject> guard(context);
    set_main_thread_poster([guard](MainThreadTask task) {
        // A context gone meanwhile drops the task, like a loop that no longer runs.
        if (QObject* target = guard.data()) {
            QMetaObject::invokeMethod(target, std::move(task), Qt::QueuedConnection);
        }
    });
}

void uninstall_qt_main_thread_poster() {
    set_main_thread_poster({});
}

}  // namespace kvn
