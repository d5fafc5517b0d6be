#pragma once

#include <functional>

namespace kvn {

using MainThreadTask = std::function<void()>;
// Hands a task to the main thread's event loop; set by the application.
using MainThreadPoster = std::function<void(MainThreadTask)>;

// Installs the poster while the event loop runs; an empty poster uninstalls it.
void set_main_thread_poster(MainThreadPoster poster);

// Runs `task` later on the main thread. While no event loop runs, the task and what it
// holds are dropped (on the calling thread). Returns whether it was handed on.
bool post_to_main_thread(MainThreadTask task);

}  // namespace kvn
