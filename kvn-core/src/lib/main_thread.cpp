/*
 * Holds one process-wide poster behind a mutex and passes tasks to it.
 */
#include "lib/main_thread.h"

#include <memory>
#include <mutex>

namespace kvn {

namespace {
std::mutex poster_mutex;
// Leaked on purpose: workers may post while static destructors run at exit.
std::shared_ptr<const MainThreadPoster>* poster_slot = new std::shared_ptr<const MainThreadPoster>();
}  // namespace

void set_main_thread_poster(MainThreadPoster poster) {
    std::shared_ptr<const MainThreadPoster> next;
    if (poster) next = std::make_shared<const MainThreadPoster>(std::move(poster));
    std::lock_guard lock(poster_mutex);
    // The old poster moves into `next`, declared before the lock, so it is destroyed after the
    // mutex is released.
    poster_slot->swap(next);
}

bool post_to_main_thread(MainThreadTask task) {
    std::shared_ptr<const MainThreadPoster> poster;
    {
        std::lock_guard lock(poster_mutex);
        // Calling through a copy outside the lock lets the poster post again, and keeps it alive
        // if it is replaced meanwhile.
        poster = *poster_slot;
    }
    if (!poster) return false;
    (*poster)(std::move(task));
    return true;
}

}  // namespace kvn
