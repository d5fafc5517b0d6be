#pragma once

// Work handed to an owner on the UI thread: from a worker thread, from a timer. The owner is
// held weakly and looked at on the UI thread, so an owner destroyed meanwhile drops the work.

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

#include "log/timed_step.h"

namespace kvn {

// Runs `task` later on the UI thread while `owner` still exists, inside a step named after the
// posting place (see post_timed_to_main_thread). Take the QPointer on the UI thread; a worker
// only copies it. False when no event loop takes the task.
inline bool post_to(QPointer<QObject> owner, std::function<void()> task, CallSite site = CallSite::current()) {
    return post_timed_to_main_thread(
        [owner = std::move(owner), task = std::move(task)] {
            if (owner) task();
        },
        site);
}

}  // namespace kvn
